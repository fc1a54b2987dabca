#include "quillmere_app.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <cstdio>

namespace {

// Until sign-in is wired in, Login yields nothing.
class UnavailableSignIn final : public SignIn {
public:
    QFuture<std::optional<Authorization>> login() override {
        return QtFuture::makeReadyFuture(std::optional<Authorization>());
    }
};

} // namespace

int main(int argc, char *argv[]) {
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Quillmere"));
    QGuiApplication::setApplicationVersion(QStringLiteral(QUILLMERE_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Temporary AWS credentials through your organisation's portal."));
    parser.addHelpOption();
    parser.addVersionOption();
    if (!parser.parse(QGuiApplication::arguments())) {
        std::fprintf(stderr, "%s\n\n%s", qPrintable(parser.errorText()),
                     qPrintable(parser.helpText()));
        return 2;
    }
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();

    QuillmereApp app([] { return std::make_unique<UnavailableSignIn>(); });
    QQmlApplicationEngine engine;
    if (!app.load(engine))
        return 1;
    return QGuiApplication::exec();
}
