/*
 * Connects sign-in to the screens and starts the QML interface. The constructor that takes a
 * session delegates to the general one with a placeholder sign-in, then, if there are settings,
 * replaces the context's sign-in functions with ones built on a single SharedSignIn. load() comes
 * after construction: it fixes the locale, loads the root and starts the navigator once a window
 * exists.
 */
#include "quillmere_app.h"

#include "infrastructures/completion.h"
#include "infrastructures/log_categories.h"
#include "infrastructures/oauth/oauth.h"
#include "infrastructures/web_auth_session.h"
#include "views/welcome_page_state.h"

#include <QGuiApplication>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

// The Navigator's lambda captures this and reads _context when it is called, not here, where
// _context is still being built.
QuillmereApp::QuillmereApp(std::function<std::unique_ptr<SignIn>()> makeSignIn, Settings settings)
    : _context{QNetworkAccessManager(),
               CredentialsFile(),
               Navigator([this] { return new WelcomePageState(_context); }),
               std::move(makeSignIn),
               {},
               {},
               std::move(settings)} {}

namespace {

class UnavailableSignIn final : public SignIn {
public:
    // Fails through the future instead of throwing, so the message reaches callers where they
    // already handle a failed login, in their whenFinished callback.
    QFuture<Authorization> login() override {
        return failedFuture<Authorization>(SignInError(QCoreApplication::translate(
            "QuillmereApp", "Sign-in is not set up: check the settings in quillmere.conf")));
    }
};

} // namespace

QuillmereApp::QuillmereApp(WebAuthSession &session, std::optional<Settings> settings)
    : QuillmereApp([] { return std::make_unique<UnavailableSignIn>(); },
                   settings.value_or(Settings())) {
    // Without settings the placeholder sign-in stays, and _resumeWatcher and _sharedSignIn remain
    // null.
    if (!settings)
        return;
    _resumeWatcher = std::make_unique<ResumeWatcher>(session);
    // The watcher is also the connection's context object, so destroying it ends the connection.
    // The QGuiApplication must exist by now.
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, _resumeWatcher.get(),
                     [watcher = _resumeWatcher.get()](Qt::ApplicationState state) {
                         // Inactive, hidden and suspended all count as having left.
                         if (state == Qt::ApplicationActive)
                             watcher->applicationResumed();
                         else
                             watcher->applicationLeft();
                     });
    // The lambda copies signIn and certificates because the settings parameter is gone once the
    // constructor returns.
    _sharedSignIn = std::make_unique<SharedSignIn>(sharedSignInOptions(
        *settings,
        [this, &session, signIn = settings->signIn,
         certificates = settings->caCertificates]() -> std::unique_ptr<SignIn> {
            return std::make_unique<OAuth>(signIn, certificates, session, *_resumeWatcher);
        },
        [](const QString &line) { qCWarning(lcWindow).noquote() << line; }));
    // Screens get their own SharedLogin, but all of these refer to the one _sharedSignIn.
    _context.makeSignIn = [this] { return std::make_unique<SharedLogin>(*_sharedSignIn); };
    _context.renewSignIn = [this](const Authorization &refused) {
        return _sharedSignIn->signIn(refused);
    };
    _context.forgetSignIn = [this] { _sharedSignIn->forget(); };
}

QQuickWindow *QuillmereApp::load(QQmlApplicationEngine &engine) {
    // en_US is the one supported locale, whatever the system's.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    engine.setUiLanguage(QStringLiteral("en_US"));
    engine.addImportPath(QStringLiteral("qrc:/"));
    // Must precede load(), since the root object receives these properties while it is being
    // created.
    engine.setInitialProperties(
        {{QStringLiteral("navigator"), QVariant::fromValue(&_context.navigator)}});
    engine.load(QUrl(QStringLiteral("qrc:/Quillmere/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return nullptr;
    // A root that is not a window gives nullptr, and the navigator is then not started.
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (window)
        _context.navigator.start();
    return window;
}
