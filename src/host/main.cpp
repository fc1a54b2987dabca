#include "browser_web_auth_session.h"
#include "infrastructures/http_exchange.h"
#include "instance_channel.h"
#include "plugins/generated_plugin_registrant.h"
#include "plugins/window_to_front.h"
#include "quillmere_app.h"
#include "settings/settings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileOpenEvent>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <cstdio>
#include <optional>
#include <variant>

namespace {

void printLine(const QString &line) {
    std::fprintf(stderr, "quillmere: %s\n", qPrintable(line));
}

struct Arguments {
    std::optional<QUrl> callback;
};

// Parsed before any application object exists, so that a bad argument never needs a display.
std::variant<Arguments, int> parseArguments(int argc, char *argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Temporary AWS credentials through your organisation's sign-in portal."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help."));
    const QCommandLineOption version(QStringLiteral("version"),
                                     QStringLiteral("Show the version."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument(
        QStringLiteral("url"),
        QStringLiteral("A sign-in callback URL, handed to the running Quillmere."),
        QStringLiteral("[url]"));
    const bool parsed = parser.parse(arguments);
    if (!parsed || parser.positionalArguments().size() > 1) {
        std::fprintf(stderr, "%s\n\n%s",
                     qPrintable(parsed ? QStringLiteral("too many arguments") : parser.errorText()),
                     qPrintable(parser.helpText()));
        return 2;
    }
    if (parser.isSet(help)) {
        std::printf("%s", qPrintable(parser.helpText()));
        return 0;
    }
    if (parser.isSet(version)) {
        std::printf("Quillmere %s\n", QUILLMERE_VERSION);
        return 0;
    }
    Arguments result;
    if (!parser.positionalArguments().isEmpty())
        result.callback = QUrl(parser.positionalArguments().constFirst(), QUrl::StrictMode);
    return result;
}

int handOver(int argc, char *argv[], const QUrl &callback) {
    QCoreApplication application(argc, argv);
    if (!callback.isValid()) {
        printLine(QStringLiteral("the URL is not valid"));
        return 1;
    }
    if (InstanceChannel::sendOpen(callback) == InstanceChannel::Outcome::Delivered)
        return 0;
    printLine(QStringLiteral("Quillmere is not running, so there is no sign-in to complete"));
    return 1;
}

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
    QCoreApplication::setApplicationName(QStringLiteral("Quillmere"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILLMERE_VERSION));
    const auto parsed = parseArguments(argc, argv);
    if (const int *status = std::get_if<int>(&parsed))
        return *status;
    const Arguments &arguments = std::get<Arguments>(parsed);
    if (arguments.callback)
        return handOver(argc, argv, *arguments.callback);
    if (!hasDisplay()) {
        printLine(QStringLiteral("no display to open a window on (DISPLAY is not set)"));
        return 1;
    }

    QGuiApplication application(argc, argv);
    useSystemProxySettings();
    if (InstanceChannel::sendRaise() == InstanceChannel::Outcome::Delivered)
        return 0;
    InstanceChannel channel;
    if (!channel.listen())
        printLine(QStringLiteral("cannot listen for sign-in callbacks; Login will not complete"));

    std::optional<Settings> settings;
    try {
        settings = loadSettings(standardConfigFiles(), QProcessEnvironment::systemEnvironment());
    } catch (const SettingsError &error) {
        // Login then yields nothing.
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
    const auto deliver = [session, windowToFront](const QUrl &callback) {
        if (session->deliver(callback))
            windowToFront->raise();
    };
    QObject::connect(&channel, &InstanceChannel::openRequested, session, deliver);
#ifdef Q_OS_MACOS
    OpenUrlEvents openUrlEvents(deliver);
    application.installEventFilter(&openUrlEvents);
#endif
    return QGuiApplication::exec();
}
