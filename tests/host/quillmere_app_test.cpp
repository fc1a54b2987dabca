/*
 * Drives sign-in through a QuillmereApp that is handed its browser session directly, with no
 * plugin registry between them. The fake session records each start and lets the test complete it,
 * while a local HTTPS server gives the token and the app list. One case follows a login through to
 * the app list; the other leaves out the settings and expects the welcome page to stay, with its
 * failure text.
 */
#include "fakes/fake_https_server.h"
#include "fakes/fake_web_auth_session.h"
#include "fakes/private_home.h"
#include "quillmere_app.h"
#include "support/test_ca.h"
#include "views/welcome_page_state.h"

#include <QTest>
#include <QUrlQuery>

// App as the window starts it: every sign-in goes through the browser session it is given.
class QuillmereAppTest : public QObject {
    Q_OBJECT

    // The sign-in's lock lands in a runtime folder of the test's own.
    PrivateHome _home;
    TestCa _ca;
    FakeHttpsServer _server;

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
        // Puts up the first screen, which login() is then called on.
        app.context().navigator.start();
        qobject_cast<WelcomePageState *>(app.context().navigator.screens().constLast())->login();
    }

private slots:
    void initTestCase() {
        QVERIFY(_ca.isValid());
        QVERIFY(_server.start(_ca));
        _server.setAnswer(200, R"({"access_token":"token","token_type":"Bearer"})");
        _server.setAnswerFor(QStringLiteral("/app/v1/my-apps"), 200, R"({"data":[]})");
    }

    void loginCompletesThroughTheGivenSession() {
        // Declared before the app, so it is destroyed after the app that uses it.
        FakeWebAuthSession session;
        QuillmereApp app(session, settings());

        pressLogin(app);
        // A failed comparison leaves the test here, so starts[0] below is read only when it
        // exists.
        QCOMPARE(session.starts.size(), 1);
        const QString state = QUrlQuery(QUrl(session.starts[0].url))
                                  .queryItemValue(QStringLiteral("state"), QUrl::FullyEncoded);
        session.complete(0, "com.example.quillmere://callback?code=c&state=" + state.toLatin1());
        QTRY_COMPARE(topPage(app), QStringLiteral("AppListPage"));
    }

    void withoutSettingsLoginSaysSignInIsNotSetUp() {
        FakeWebAuthSession session;
        QuillmereApp app(session, std::nullopt);
        pressLogin(app);

        // Runs the event loop for a while, so that a start that comes late is counted too.
        QTest::qWait(200);
        QCOMPARE(session.starts.size(), 0);
        QCOMPARE(topPage(app), QStringLiteral("WelcomePage"));
        QCOMPARE(app.context().navigator.screens().constLast()->failure(),
                 QStringLiteral("Sign-in is not set up: check the settings in quillmere.conf"));
    }
};

QTEST_MAIN(QuillmereAppTest)
#include "quillmere_app_test.moc"
