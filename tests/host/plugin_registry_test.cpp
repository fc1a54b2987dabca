/*
 * Runs sign-in through a QuillmereApp built from a PluginRegistry, with a fake browser session and
 * a local HTTPS server standing in for the real ones. The sign-in cases publish a session plugin
 * or leave it out, press login on the welcome page, then look at the fake's recorded starts and at
 * the top screen. Another case checks just the registry that RegisterGeneratedPlugins fills. The
 * server and its certificate authority are shared by the cases and set up once in initTestCase.
 */
#include "fakes/fake_https_server.h"
#include "fakes/fake_web_auth_session.h"
#include "fakes/private_home.h"
#include "plugin_registry.h"
#include "plugins/generated_plugin_registrant.h"
#include "quillmere_app.h"
#include "support/test_ca.h"
#include "views/welcome_page_state.h"

#include <QTest>
#include <QUrlQuery>

namespace {

// The test's browser session, registered as a plugin in place of the real one.
class FakeWebAuthPlugin final : public QObject, public WebAuthSession {
public:
    QFuture<QUrl> start(const QString &url, const QString &callbackScheme,
                        const WebAuthOptions &options) override {
        return fake.start(url, callbackScheme, options);
    }
    QFuture<void> endPendingSessions() override { return fake.endPendingSessions(); }

    // Public so that a test can read the recorded starts and complete them by index while the app
    // sees just a WebAuthSession.
    FakeWebAuthSession fake;
};

} // namespace

class PluginRegistryTest : public QObject {
    Q_OBJECT

    // The sign-in's lock lands in a runtime folder of the test's own.
    PrivateHome _home;
    TestCa _ca;
    FakeHttpsServer _server;

    // Called after initTestCase has started the server, whose one base URL serves as both sign-in
    // server and portal.
    Settings settings() const {
        Settings settings;
        settings.signIn.serverUrl = _server.baseUrl();
        settings.signIn.clientId = QStringLiteral("client");
        settings.signIn.clientSecret = QStringLiteral("secret");
        settings.signIn.redirectUri = QStringLiteral("com.example.quillmere://callback");
        settings.signIn.callbackScheme = QStringLiteral("com.example.quillmere");
        settings.portalUrl = _server.baseUrl();
        settings.caCertificates = _ca.caCertificates();
        settings.keepSignIn = false;
        return settings;
    }

    static QString topPage(QuillmereApp &app) {
        return app.context().navigator.screens().constLast()->page();
    }

    static void pressLogin(QuillmereApp &app) {
        app.context().navigator.start();
        // The cast gives null unless the last screen is a WelcomePageState, so start() has to put
        // that page up first.
        qobject_cast<WelcomePageState *>(app.context().navigator.screens().constLast())->login();
    }

private slots:
    void initTestCase() {
        QVERIFY(_ca.isValid());
        QVERIFY(_server.start(_ca));
        _server.setAnswer(200, R"({"access_token":"token"})");
        _server.setAnswerFor(QStringLiteral("/app/v1/my-apps"), 200, R"({"data":[]})");
    }

    void registersTheNativePluginsInOrder() {
        PluginRegistry registry;
        RegisterGeneratedPlugins(registry);
        // List equality minds the order, so a plugin added, dropped or moved fails here.
        QCOMPARE(registry.pluginKeys(), QStringList({"BrowserWebAuthSession", "DirectoryLookup",
                                                     "UrlLauncher", "WindowToFront"}));
        QVERIFY(registry.channel<WebAuthSession>(channels::webAuthSession));
        for (const QString &name :
             {channels::directories, channels::urlLauncher, channels::windowToFront})
            QVERIFY2(registry.channel(name), qPrintable(name));
    }

    // App finds the session by its channel alone: a fake published there takes every sign-in.
    void loginCompletesThroughARegisteredFake() {
        PluginRegistry registry;
        auto *plugin = new FakeWebAuthPlugin;
        PluginRegistrar registrar = registry.registrarFor(QStringLiteral("FakeWebAuthPlugin"));
        registrar.publish(channels::webAuthSession, plugin);
        QuillmereApp app(registry, settings());

        pressLogin(app);
        QCOMPARE(plugin->fake.starts.size(), 1);
        // The callback must carry the state of the URL that was started. It stays percent-encoded
        // because it is pasted into a query again: "a%2Bb" goes back as it came, where a decoded
        // "a+b" could be read as "a b".
        const QString state = QUrlQuery(QUrl(plugin->fake.starts[0].url))
                                  .queryItemValue(QStringLiteral("state"), QUrl::FullyEncoded);
        plugin->fake.complete(0,
                              "com.example.quillmere://callback?code=c&state=" + state.toLatin1());
        // The page changes only after requests that need the event loop, so this polls instead of
        // comparing once.
        QTRY_COMPARE(topPage(app), QStringLiteral("AppListPage"));
    }

    void withoutTheChannelOrTheSettingsLoginSaysSignInIsNotSetUp() {
        PluginRegistry empty;
        QuillmereApp withoutChannel(empty, settings());
        pressLogin(withoutChannel);

        PluginRegistry registry;
        auto *plugin = new FakeWebAuthPlugin;
        PluginRegistrar registrar = registry.registrarFor(QStringLiteral("FakeWebAuthPlugin"));
        registrar.publish(channels::webAuthSession, plugin);
        QuillmereApp withoutSettings(registry, std::nullopt);
        pressLogin(withoutSettings);

        // Gives a session started late the time to show up; without the wait the zero below could
        // pass too early.
        QTest::qWait(200);
        QCOMPARE(plugin->fake.starts.size(), 0);
        for (QuillmereApp *app : {&withoutChannel, &withoutSettings}) {
            QCOMPARE(topPage(*app), QStringLiteral("WelcomePage"));
            QCOMPARE(app->context().navigator.screens().constLast()->failure(),
                     QStringLiteral("Sign-in is not set up: check the settings in quillmere.conf"));
        }
    }
};

QTEST_MAIN(PluginRegistryTest)
#include "plugin_registry_test.moc"
