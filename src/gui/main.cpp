#include "core/diagnostics/console_line.h"
#include "core/diagnostics/core_dumps.h"
#include "core/diagnostics/log_categories.h"
#include "core/net/http_exchange.h"
#include "core/process/become_program.h"
#include "core/settings/settings.h"
#include "gui/quillmere_app.h"
#include "gui/window_raise.h"
#include "ipc/browser_web_auth_session.h"
#include "ipc/instance_channel.h"

#include <QFileOpenEvent>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickWindow>
#include <cstdlib>
#include <optional>

#ifdef Q_OS_MACOS
#include "ipc/hand_over.h"
#endif

// The window: quillmere becomes this program when it is started without arguments.

namespace {

bool hasDisplay() {
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ||
           qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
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

int main(int argc, char *argv[]) {
    forbidCoreDumps();
#ifndef Q_OS_MACOS
    // The desktop entry starts this program itself, so that a start from the menu waits for no
    // other; what it may be given, a sign-in's redirect to our scheme, is quillmere's to deliver.
    if (argc > 1)
        becomeProgram("program", QUILLMERE_FRONT_FROM_WINDOW, argv);
    // Qt would abort with a page of advice about platform plugins.
    if (!hasDisplay()) {
        printLine(QStringLiteral("no display to open a window on (DISPLAY is not set)"));
        return EXIT_FAILURE;
    }
#endif
    escapeProgramMessages();
    QCoreApplication::setApplicationName(QStringLiteral("Quillmere"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILLMERE_VERSION));
    QGuiApplication application(argc, argv);
    useSystemProxySettings();
    BrowserWebAuthSession session;
    // Declared before the engine, whose window draws it until the engine goes.
    std::optional<QuillmereApp> app;
    QQmlApplicationEngine engine;
    const auto compiling = QuillmereApp::startCompiling(engine);
    if (InstanceChannel::sendRaise() == InstanceChannel::Outcome::Delivered)
        return EXIT_SUCCESS;
    InstanceChannel channel;
    try {
        channel.listen();
    } catch (const Error &error) {
        qCWarning(lcGui).noquote()
            << QStringLiteral("a second start will open a second window: %1").arg(error.message());
    }

    // The Welcome screen then says that sign-in is not set up, and why.
    app.emplace(session, [] {
        try {
            Settings settings =
                loadSettings(standardConfigFiles(), QProcessEnvironment::systemEnvironment());
            for (const QString &notice : settings.notices)
                qCWarning(lcGui).noquote() << notice;
            return settings;
        } catch (const SettingsError &error) {
            qCWarning(lcGui).noquote() << error.message();
            throw;
        }
    });
    QQuickWindow *window = app->load(engine);
    if (!window)
        return EXIT_FAILURE;
    const auto toFront = [window] { bringToFront(window); };
    QObject::connect(&channel, &InstanceChannel::raiseRequested, window, toFront);
    QObject::connect(&session, &BrowserWebAuthSession::handedOver, window, toFront);
#ifdef Q_OS_MACOS
    // The system gives every URL of our scheme to this process; one it did not issue may
    // belong to a command waiting for its own sign-in.
    OpenUrlEvents openUrlEvents([&session](const QUrl &callback) {
        if (!session.deliver(callback))
            handOver(callback);
    });
    application.installEventFilter(&openUrlEvents);
#endif
    return QGuiApplication::exec();
}
