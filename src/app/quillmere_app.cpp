#include "quillmere_app.h"

#include "views/welcome_page_state.h"

#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

QuillmereApp::QuillmereApp(std::function<std::unique_ptr<SignIn>()> makeSignIn, Settings settings)
    : _context{Navigator([this] { return new WelcomePageState(_context); }), std::move(makeSignIn),
               std::move(settings)} {}

QQuickWindow *QuillmereApp::load(QQmlApplicationEngine &engine) {
    // en_US is the one supported locale, whatever the system's.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    engine.setUiLanguage(QStringLiteral("en_US"));
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.setInitialProperties(
        {{QStringLiteral("navigator"), QVariant::fromValue(&_context.navigator)}});
    engine.load(QUrl(QStringLiteral("qrc:/Quillmere/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return nullptr;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (window)
        _context.navigator.start();
    return window;
}
