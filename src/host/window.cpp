#include "window.h"

#include "browser_web_auth_session.h"
#include "infrastructures/http_exchange.h"
#include "instance_channel.h"
#include "plugins/generated_plugin_registrant.h"
#include "plugins/window_to_front.h"
#include "quillmere_app.h"
#include "settings/settings.h"

#include <QFileOpenEvent>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <cstdio>
#include <optional>

#ifdef Q_OS_MACOS
#include "hand_over.h"
#endif

namespace {

void printLine(const QString &line) {
    std::fprintf(stderr, "quillmere: %s\n", qPrintable(line));
}

#ifdef Q_OS_MACOS
// macOS hands a URL of our scheme to the running program as an event, not as an argument.
class OpenUrlEvents : public QObject {
public:
    explicit OpenUrlEvents(std::function<void(const QUrl &)> deliver)
        : _deliver(std::move(deliver)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::FileOpen)
            return QObject::eventFilter(watched, event);
        _deliver(static_cast<QFileOpenEvent *>(event)->url());
        return true;
    }

private:
    std::function<void(const QUrl &)> _deliver;
};
#endif

} // namespace

extern "C" Q_DECL_EXPORT int quillmere_window_main(int argc, char *argv[]) {
    QGuiApplication application(argc, argv);
    useSystemProxySettings();
    if (InstanceChannel::sendRaise() == InstanceChannel::Outcome::Delivered)
        return 0;
    InstanceChannel channel;
    try {
        channel.listen();
    } catch (const Error &error) {
        printLine(
            QStringLiteral("a second start will open a second window: %1").arg(error.message()));
    }

    std::optional<Settings> settings;
    try {
        settings = loadSettings(standardConfigFiles(), QProcessEnvironment::systemEnvironment());
    } catch (const SettingsError &error) {
        // Login then says that sign-in is not set up.
        printLine(error.message());
    }

    PluginRegistry registry;
    RegisterGeneratedPlugins(registry);
    auto *session = registry.channel<BrowserWebAuthSession>(channels::webAuthSession);
    auto *windowToFront = registry.channel<WindowToFront>(channels::windowToFront);

    QuillmereApp app(registry, settings);
    QQmlApplicationEngine engine;
    if (!app.load(engine))
        return 1;
    QObject::connect(&channel, &InstanceChannel::raiseRequested, windowToFront,
                     &WindowToFront::raise);
    QObject::connect(session, &BrowserWebAuthSession::handedOver, windowToFront,
                     &WindowToFront::raise);
#ifdef Q_OS_MACOS
    // The system gives every URL of our scheme to this process; one it did not issue may
    // belong to a command waiting for its own sign-in.
    OpenUrlEvents openUrlEvents([session](const QUrl &callback) {
        if (!session->deliver(callback))
            handOver(callback);
    });
    application.installEventFilter(&openUrlEvents);
#endif
    return QGuiApplication::exec();
}
