/*
 * Puts the program together: the context the screens share, the sign-in behind it and the QML
 * window. The constructor that takes a session loads the settings and wires the context's sign-in
 * functions, or leaves a sign-in that reports the problem when loading fails. load() then sets
 * locale, texts, theme and initial properties before it loads the QML, and starts the navigator
 * only once there is a window. startCompiling() can run ahead of it on the same engine.
 */
#include "gui/quillmere_app.h"

#include "core/async/completion.h"
#include "core/auth/oauth.h"
#include "core/auth/reachable_first_sign_in.h"
#include "core/auth/unavailable_sign_in.h"
#include "core/auth/web_auth_session.h"
#include "core/diagnostics/log_categories.h"
#include "gui/controls/bundled_pictures.h"
#include "gui/screens/welcome/welcome_page_state.h"

#include <QGuiApplication>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickWindow>

// The module's types, which the build generates; linked statically, the linker would drop the
// file that registers them unless something refers to it.
void qml_register_types_Quillmere();

namespace {

const QUrl &windowUrl() {
    static const QUrl url(QStringLiteral("qrc:/Quillmere/Main.qml"));
    return url;
}

void findModule(QQmlApplicationEngine &engine) {
    engine.addImportPath(QStringLiteral("qrc:/"));
}

} // namespace

// The factory handed to the navigator reads _context only when it is called, from start() or
// logout(), and by then the context is complete.
QuillmereApp::QuillmereApp(std::function<std::unique_ptr<SignIn>()> makeSignIn, Settings settings)
    : _context{nullptr,
               CredentialsFile(),
               Navigator([this] { return new WelcomePageState(_context); }),
               std::move(makeSignIn),
               {},
               {},
               std::move(settings),
               QString()} {}

QuillmereApp::QuillmereApp(WebAuthSession &session, const std::function<Settings()> &loadSettings)
    : QuillmereApp(nullptr, Settings()) {
    std::optional<Settings> settings;
    try {
        settings = loadSettings();
    } catch (const SettingsError &error) {
        _context.settingsProblem = tr("Sign-in is not set up: %1").arg(error.message());
        // The lambda holds its own copy of the message. The return below leaves renewSignIn and
        // forgetSignIn unset, so callers must test them, as ScreenState::logout() does.
        _context.makeSignIn = [problem = _context.settingsProblem] {
            return std::make_unique<UnavailableSignIn>(problem);
        };
        return;
    }
    _context.settings = *settings;
    _context.clipboard.setClearAfter(std::chrono::seconds(settings->clipboardClearSeconds));
    // Made before the shared sign-in, whose factory dereferences it when it builds an OAuth.
    _resumeWatcher = std::make_unique<ResumeWatcher>(session);
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, _resumeWatcher.get(),
                     [watcher = _resumeWatcher.get()](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive)
                             watcher->applicationResumed();
                         else
                             watcher->applicationLeft();
                     });
    _sharedSignIn = std::make_unique<SharedSignIn>(sharedSignInOptions(
        *settings,
        [this, &session, signIn = settings->signIn,
         certificates = settings->caCertificates]() -> std::unique_ptr<SignIn> {
            return std::make_unique<ReachableFirstSignIn>(
                signIn.serverUrl,
                [this, &session, signIn, certificates]() -> std::unique_ptr<SignIn> {
                    return std::make_unique<OAuth>(signIn, certificates, session, *_resumeWatcher);
                });
        },
        [](const QString &line) { qCWarning(lcGui).noquote() << line; }));
    // Each call makes a new ScreenSignIn, but all of them work on the one _sharedSignIn.
    _context.makeSignIn = [this] { return std::make_unique<ScreenSignIn>(*_sharedSignIn); };
    _context.renewSignIn = [this](const Authorization &refused) {
        return _sharedSignIn->signIn(refused);
    };
    _context.forgetSignIn = [this] {
        _sharedSignIn->forget().onFailed([](const SecretServiceError &error) {
            qCWarning(lcGui).noquote()
                << QStringLiteral("the sign-in could not be removed: %1").arg(error.message());
        });
    };
}

std::unique_ptr<QQmlComponent> QuillmereApp::startCompiling(QQmlApplicationEngine &engine) {
    findModule(engine);
    return std::make_unique<QQmlComponent>(&engine, windowUrl(), QQmlComponent::Asynchronous);
}

QQuickWindow *QuillmereApp::load(QQmlApplicationEngine &engine) {
    // Volatile keeps the compiler from dropping this otherwise unused reference, which makes the
    // linker keep the registration.
    volatile auto registerTypes = &qml_register_types_Quillmere;
    Q_UNUSED(registerTypes);
    // en_US is the one supported locale, whatever the system's.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // QLocale() gives the default just set, so the language becomes en_US, and the catalogue below
    // is looked up for that locale too.
    engine.setUiLanguage(QLocale().name());
    if (_translator.load(QLocale(), QStringLiteral("quillmere"), QStringLiteral("_"),
                         QStringLiteral(":/i18n")))
        QCoreApplication::installTranslator(&_translator);
    else
        qCWarning(lcGui) << "no catalogue of the window's texts for" << QLocale().name();
    findModule(engine);
    // The engine takes ownership of the provider.
    engine.addImageProvider(QLatin1String(BundledPictures::providerId), new BundledPictures);
    followColorScheme();
    _theme.lendTo(engine);
    // Initial properties reach only root objects created after this call, so it must precede
    // engine.load().
    engine.setInitialProperties(
        {{QStringLiteral("navigator"), QVariant::fromValue(&_context.navigator)}});
    // Waits for a compilation startCompiling() began.
    engine.load(windowUrl());
    if (engine.rootObjects().isEmpty())
        return nullptr;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    // The window follows the stack through the navigator's signals, so the first push has to wait
    // until the window exists to hear it.
    if (window)
        _context.navigator.start();
    return window;
}

void QuillmereApp::followColorScheme() {
    const ColorSchemeChoice choice = _context.settings.colorScheme;
    if (choice != ColorSchemeChoice::System) {
        // Deleting the watcher also ends its connection, so later desktop changes no longer
        // override a fixed choice.
        _desktopColorScheme.reset();
        _theme.setDark(choice == ColorSchemeChoice::Dark);
        return;
    }
    if (!_desktopColorScheme) {
        _desktopColorScheme = std::make_unique<DesktopColorScheme>();
        QObject::connect(_desktopColorScheme.get(), &DesktopColorScheme::prefersDarkChanged,
                         &_theme, [this] { _theme.setDark(_desktopColorScheme->prefersDark()); });
    }
    // The signal tells only of later changes; the present preference is read here.
    _theme.setDark(_desktopColorScheme->prefersDark());
}
