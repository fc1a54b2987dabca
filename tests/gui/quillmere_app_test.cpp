#include "gui/quillmere_app.h"
#include "gui/screens/welcome/welcome_page_state.h"
#include "support/closed_loopback_port.h"
#include "support/fake_web_auth_session.h"
#include "support/http_stand_in.h"
#include "support/private_home.h"
#include "support/screen_kinds.h"
#include "support/test_ca.h"

#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

// App as the window starts it: every sign-in goes through the browser session it is given.
class QuillmereAppTest : public QObject {
    Q_OBJECT

    // The sign-in's lock lands in a runtime folder of the test's own.
    PrivateHome _home;
    // Declared before the server, so it is destroyed after it.
    TestCa _ca;
    HttpStandIn _server;

    // Reads the server's address at the time of the call, so it is of use only once initTestCase
    // has started the server.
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

    static Kind topKind(QuillmereApp &app) {
        return app.context().navigator.screens().constLast()->kind();
    }

    // The navigator must be started first: before that there may be no screen for constLast() to
    // return. The cast relies on the Welcome screen being on top.
    static void pressLogin(QuillmereApp &app) {
        app.context().navigator.start();
        qobject_cast<WelcomePageState *>(app.context().navigator.screens().constLast())->login();
    }

private slots:
    void initTestCase() {
        QVERIFY(_ca.isValid());
        QVERIFY(_server.start(_ca));
        // The general answer serves the token request; the list of applications gets its own,
        // empty one, so that the screen after the sign-in has something valid to read.
        _server.setAnswer(200, R"({"access_token":"token","token_type":"Bearer"})");
        _server.setAnswerFor(QStringLiteral("/app/v1/my-apps"), 200, R"({"data":[]})");
    }

    void loginCompletesThroughTheGivenSession() {
        FakeWebAuthSession session;
        QuillmereApp app(session, [this] { return settings(); });

        pressLogin(app);
        QTRY_COMPARE(session.starts.size(), 1);
        // The state is new for the sign-in, so the callback has to repeat the one in the opened
        // URL. FullyEncoded keeps its percent escapes, which lets it be appended to the callback
        // as it stands.
        const QString state = QUrlQuery(QUrl(session.starts[0].url))
                                  .queryItemValue(QStringLiteral("state"), QUrl::FullyEncoded);
        session.complete(0, "com.example.quillmere://callback?code=c&state=" + state.toLatin1());
        QTRY_COMPARE(topKind(app), Kind::AppListPage);
    }

    // A sign-in server that takes no connection is said on the Welcome screen as the commands
    // say it, and no browser opens onto its dead page.
    void unreachableSignInServerOpensNoBrowser() {
        const ClosedLoopbackPort closed;
        QVERIFY(closed.port() != 0);
        FakeWebAuthSession session;
        QuillmereApp app(session, [&] {
            Settings unreachable = settings();
            // Only the sign-in address changes; the portal stays reachable, so the failure can
            // come from the sign-in server alone.
            unreachable.signIn.serverUrl =
                QUrl(QStringLiteral("https://127.0.0.1:%1").arg(closed.port()));
            return unreachable;
        });
        pressLogin(app);
        auto *welcome =
            qobject_cast<WelcomePageState *>(app.context().navigator.screens().constLast());
        // The reason and the count of browser starts mean something only once the attempt has
        // ended.
        QTRY_VERIFY(!welcome->isWaiting());
        QCOMPARE(
            welcome->failure(),
            QStringLiteral("could not reach the sign-in server at 127.0.0.1: connection refused"));
        QCOMPARE(session.starts.size(), 0);
        QCOMPARE(topKind(app), Kind::WelcomePage);
    }

    // A bad setting is named with its file on the Welcome screen from the start, and Login
    // says the same without opening a browser.
    void badSettingIsNamedOnWelcome_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("named");
        QTest::newRow("malformed host")
            << QByteArray("sign_in_host = https://sign-in/path\n")
            << QStringLiteral("setting sign_in_host must be host[:port]");
        QTest::newRow("missing secret") << QByteArray("client_id = abc\n")
                                        << QStringLiteral("setting client_secret is missing");
    }
    void badSettingIsNamedOnWelcome() {
        QFETCH(QByteArray, file);
        QFETCH(QString, named);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("quillmere.conf"));
        QFile conf(path);
        QVERIFY(conf.open(QIODevice::WriteOnly) && conf.write(file) == file.size());
        // Closed before the app reads it, so that no bytes are still in the buffer.
        conf.close();
        FakeWebAuthSession session;
        // The empty environment keeps variables of the machine that runs the test out of the
        // result.
        QuillmereApp app(session, [&] { return loadSettings({path}, QProcessEnvironment()); });
        app.context().navigator.start();
        ScreenState *welcome = app.context().navigator.screens().constLast();
        const QString said = welcome->failure();
        QVERIFY2(said.startsWith(QStringLiteral("Sign-in is not set up: ")), qPrintable(said));
        QVERIFY2(said.contains(named) && said.contains(path), qPrintable(said));

        qobject_cast<WelcomePageState *>(welcome)->login();
        // A browser start that must not happen cannot be waited for, so a late one gets 200 ms to
        // show itself.
        QTest::qWait(200);
        QCOMPARE(session.starts.size(), 0);
        QCOMPARE(topKind(app), Kind::WelcomePage);
        QCOMPARE(welcome->failure(), said);
    }
};

QTEST_MAIN(QuillmereAppTest)
#include "quillmere_app_test.moc"
