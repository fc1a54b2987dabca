#include "core/auth/oauth.h"
#include "core/auth/resume_watcher.h"
#include "gui/quillmere_app.h"
#include "gui/screens/welcome/welcome_page_state.h"
#include "support/certificate_for.h"
#include "support/closed_loopback_port.h"
#include "support/fake_web_auth_session.h"
#include "support/http_stand_in.h"
#include "support/portal_answers.h"
#include "support/private_home.h"
#include "support/screen_kinds.h"
#include "support/test_ca.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Long, distinctive values, so that the substring search in reasonShown finds a leak and never
// trips over ordinary wording.
const QString clientSecret = u"Zq7SecretValueNeverPrinted0042"_s;
const QByteArray code = "CodeValueNeverShownAnywhere0451";
const QByteArray callback = "com.example.quillmere://callback";
// Lets a good sign-in go on to the application list, which browserFailures waits for at its end.
const QByteArray appsAnswer = consoleAppsAnswer({"Console"});

// How the sign-in server behaves in a row of tokenEndpointFaults: Answering is _server with the
// row's status and body, Unreachable a port with no listener, and the rest are played by
// _misbehaving.
enum class Peer { Answering, Unreachable, UnknownIssuer, OtherHost, CloseMidBody, Garbage };

// The first parameter of that name, still percent-encoded, or an empty string when there is none.
// The [?&] in front keeps "state" from matching the tail of a longer name. The name goes into the
// pattern unescaped, so it must hold no regular expression characters.
QString queryValue(const QString &url, const QString &name) {
    return QRegularExpression(QStringLiteral("[?&]%1=([^&]*)").arg(name)).match(url).captured(1);
}

} // namespace

// The data tables carry these types through Qt's meta-type system. The macro specialises a Qt
// template, so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Peer)
Q_DECLARE_METATYPE(std::optional<WebAuthError::Cause>)

// Every way a sign-in fails, pressed from the Welcome screen with the real sign-in against a
// browser session the test answers and token endpoints that answer or misbehave: the screen
// says why in one line without a secret, and Login starts afresh.
class WelcomeFailuresTest : public QObject {
    Q_OBJECT

    TestCa _ca;
    // Its certificates are the ones the app must refuse: startApp hands over those of _ca alone.
    TestCa _unknownCa;
    // Holds a certificate and key signed by _ca but made out to another host name.
    QTemporaryDir _otherHost;
    std::unique_ptr<PrivateHome> _home;
    std::unique_ptr<HttpStandIn> _server; // the token endpoint and the portal
    // Made by tokenEndpointFaults alone; null in the other tests.
    std::unique_ptr<HttpStandIn> _misbehaving;
    std::unique_ptr<FakeWebAuthSession> _session;
    std::unique_ptr<ResumeWatcher> _watcher;
    std::unique_ptr<QuillmereApp> _app;

    // Call this only while the Welcome screen is on top: the cast gives null for any other screen,
    // and the callers use the result directly.
    WelcomePageState *welcome() {
        return qobject_cast<WelcomePageState *>(_app->context().navigator.screens().constLast());
    }

    // The Welcome screen with the real sign-in to the sign-in server at serverUrl.
    void startApp(const QUrl &serverUrl, const QString &issuer = {}) {
        // The 300 is the limit in seconds that the "timed out" row expects to read in its reason.
        const SignInSettings signIn{serverUrl,
                                    u"QuillmereTestClient00000000001"_s,
                                    clientSecret,
                                    QString::fromLatin1(callback),
                                    u"com.example.quillmere"_s,
                                    {},
                                    300,
                                    issuer};
        Settings settings;
        // The portal is the well-behaved server in every row, even when serverUrl points at a
        // faulty one, so a failure can only come from the sign-in.
        settings.portalUrl = _server->baseUrl();
        settings.caCertificates = _ca.caCertificates();
        _app = std::make_unique<QuillmereApp>(
            [this, signIn] {
                // The lambda holds its own copy of signIn and so does not depend on startApp's
                // local. The session and the watcher are used in place and must outlive the app.
                return std::make_unique<OAuth>(signIn, _ca.caCertificates(), *_session, *_watcher);
            },
            settings);
        _app->context().navigator.start();
    }

    // Presses Login: the reason goes and the screen waits for the browser.
    void pressLogin() {
        welcome()->login();
        // Both checks run straight after login() with no event loop in between, so the state has
        // to change within the call itself. A failed QVERIFY leaves only this helper; the calling
        // test goes on.
        QVERIFY(welcome()->failure().isEmpty());
        QVERIFY(welcome()->isWaiting());
    }

    // The latest browser session answers with the redirect ("{state}" standing for that
    // session's state) or ends with the cause. The session's state.
    QString browserAnswers(QByteArray redirect,
                           std::optional<WebAuthError::Cause> cause = std::nullopt) {
        // The session keeps a record of each start, so the last index is the newest sign-in: 0
        // after the first Login, 1 after the second. At least one must have been started.
        const qsizetype started = _session->starts.size() - 1;
        const QString state = queryValue(_session->starts.at(started).url, "state");
        // With a cause the redirect is ignored, which is why those rows leave it empty.
        if (cause) {
            _session->fail(started, *cause);
        } else {
            // Replaces every occurrence, so the row whose description echoes the state gets it in
            // both places. A redirect without the placeholder, such as the one with state=forged,
            // goes out as written.
            redirect.replace("{state}", state.toLatin1());
            _session->complete(started, redirect);
        }
        return state;
    }

    // Waits for the reason, which must name none of the sign-in's secrets.
    QString reasonShown(const QString &state, const QByteArray &wire) {
        WelcomePageState *screen = welcome();
        // QTRY_VERIFY leaves its function with a bare return, which a function returning QString
        // cannot hold, so a lambda takes it. After a time-out the code goes on with an empty
        // reason, and the caller's comparison then fails.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!screen->failure().isEmpty(), 60'000); }();
        const QString reason = screen->failure();
        // The sign-in makes the PKCE verifier itself, so the test can learn it only from the token
        // request. If no such request was sent, this is empty.
        const QString verifier = QRegularExpression(u"code_verifier=([A-Za-z0-9_-]+)"_s)
                                     .match(QString::fromLatin1(wire))
                                     .captured(1);
        // Empty secrets are skipped because contains() is true for an empty string. A leak ends
        // the whole test program through qFatal, as QVERIFY cannot be used in a function that
        // returns a value.
        for (const QString &secret : {clientSecret, state, QString::fromLatin1(code), verifier})
            if (!secret.isEmpty() && reason.contains(secret))
                qFatal("a secret reached the reason: %s", qPrintable(reason));
        // A failure has to leave the screen ready for a fresh Login, neither waiting nor offering
        // Retry.
        if (screen->isWaiting() || screen->canRetry())
            qFatal("a failed sign-in still waits or offers Retry");
        return reason;
    }

    // The request bodies that _server got, and no others. Tests with a second server add its
    // received() bytes themselves.
    QByteArray serverWire() const {
        QByteArray wire;
        for (const HttpStandIn::Request &request : _server->requests())
            wire += request.body;
        return wire;
    }

private slots:
    void initTestCase() {
        QVERIFY(_ca.isValid());
        QVERIFY(_unknownCa.isValid());
        // Signed by _ca, which the app accepts, so the host name is the only thing left to refuse.
        // The result is read back as other.pem and other.key in tokenEndpointFaults.
        QVERIFY(certificateFor(_ca, _otherHost.path(), QStringLiteral("DNS:elsewhere.test")));
    }

    void init() {
        // Made before everything else, so that what follows already finds the private folders.
        _home = std::make_unique<PrivateHome>();
        QVERIFY(_home->isValid());
        _server = std::make_unique<HttpStandIn>();
        QVERIFY(_server->start(_ca));
        // The answer for each path without one of its own, which makes the token endpoint succeed
        // unless a row changes it.
        _server->setAnswer(200,
                           R"({"access_token":"tok","token_type":"Bearer","expires_in":3600})");
        _server->setAnswerFor("/app/v1/my-apps", 200, appsAnswer);
        _session = std::make_unique<FakeWebAuthSession>();
        _watcher = std::make_unique<ResumeWatcher>(*_session);
    }

    void cleanup() {
        _app.reset();
        // Runs the deletions that the app's objects left to the event loop now, while the session
        // and the watcher they may use still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        _watcher.reset();
        _session.reset();
        _misbehaving.reset();
        _server.reset();
        _home.reset();
    }

    void browserFailures_data() {
        QTest::addColumn<QString>("issuer");
        QTest::addColumn<QByteArray>("redirect");
        QTest::addColumn<std::optional<WebAuthError::Cause>>("cause");
        QTest::addColumn<QString>("reason");
        // A cell must have exactly the column's type, so the rows need a typed empty optional;
        // std::nullopt would be of another type.
        const std::optional<WebAuthError::Cause> none;
        const QString issuer = u"https://id.example.com/tenant"_s;
        // The reason shows the error code with its underscore as a space and the description
        // decoded, so "Not+today" reads "Not today".
        QTest::newRow("refused, with the server's description")
            << QString()
            << callback + "?error=access_denied&error_description=Not+today&state={state}" << none
            << u"The portal refused the sign-in: access denied (Not today)"_s;
        // The description would carry this sign-in's state onto the screen, so the expected reason
        // drops the whole description and keeps the error code.
        QTest::newRow("refused, the description echoing the state")
            << QString()
            << callback + "?error=invalid_request&error_description=state+{state}&state={state}"
            << none << u"The portal refused the sign-in: invalid request"_s;
        QTest::newRow("cancelled")
            << QString() << QByteArray() << std::optional(WebAuthError::Cause::Cancelled)
            << u"The sign-in was cancelled before it finished"_s;
        QTest::newRow("timed out")
            << QString() << QByteArray() << std::optional(WebAuthError::Cause::TimedOut)
            << u"The sign-in timed out: no answer came from the browser within 300 seconds"_s;
        QTest::newRow("no browser")
            << QString() << QByteArray() << std::optional(WebAuthError::Cause::BrowserNotStarted)
            << u"No browser could be opened for the sign-in"_s;
        QTest::newRow("another sign-in's answer")
            << QString() << callback + "?code=" + code + "&state=forged" << none
            << u"The browser's answer does not belong to this sign-in"_s;
        QTest::newRow("no code") << QString() << callback + "?state={state}" << none
                                 << u"The browser's answer holds no sign-in code"_s;
        // The expected reason names the configured issuer only, not the one that came with the
        // answer.
        QTest::newRow("another issuer")
            << issuer
            << callback + "?code=" + code + "&state={state}&iss=https%3A%2F%2Fevil.example" << none
            << "The sign-in answer comes from another issuer than " + issuer;
        QTest::newRow("no issuer")
            << issuer << callback + "?code=" + code + "&state={state}" << none
            << "The sign-in answer names no issuer; " + issuer + " was expected";
    }

    void browserFailures() {
        QFETCH(QString, issuer);
        QFETCH(QByteArray, redirect);
        QFETCH(std::optional<WebAuthError::Cause>, cause);
        QFETCH(QString, reason);
        startApp(_server->baseUrl(), issuer);
        pressLogin();
        const QString state = browserAnswers(redirect, cause);
        QCOMPARE(reasonShown(state, serverWire()), reason);
        // Each of these failures has to be settled from the browser's answer alone, before the
        // code is sent anywhere.
        QCOMPARE(_server->requests().size(), 0);

        // Login again: the reason goes, and a good answer signs in.
        const QByteArray iss =
            issuer.isEmpty() ? QByteArray() : "&iss=" + QUrl::toPercentEncoding(issuer);
        pressLogin();
        // The iss parameter goes along when the row expects an issuer; without it this second
        // sign-in would fail as the "no issuer" row does.
        browserAnswers(callback + "?code=" + code + "&state={state}" + iss);
        // Reached only once both the token and the application list have been answered.
        QTRY_COMPARE(_app->context().navigator.screens().constLast()->kind(), Kind::AppListPage);
    }

    void tokenEndpointFaults_data() {
        // The status and body count for Peer::Answering alone; the other rows fill them with 0 and
        // nothing.
        QTest::addColumn<Peer>("peer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("reason");
        // The error code is shown, while the description "code expired" is left out.
        QTest::newRow("invalid_grant")
            << Peer::Answering << 400
            << R"({"error":"invalid_grant","error_description":"code expired"})"_ba
            << u"The sign-in server refused the token request: invalid_grant"_s;
        // The error field here contains the sign-in code, so the expected reason gives only the
        // HTTP status.
        QTest::newRow("error naming the code")
            << Peer::Answering << 400 << "{\"error\":\"no_such_code_" + code + "\"}"
            << u"The sign-in server's answer is not a token (HTTP 400)"_s;
        QTest::newRow("a gateway's page")
            << Peer::Answering << 502 << "<html><body>Bad gateway</body></html>"_ba
            << u"The sign-in server's answer is not a token (HTTP 502)"_s;
        const QString refusedCertificate =
            u"could not reach the sign-in server at 127.0.0.1: its certificate was refused"_s;
        const QString broken = u"Sign-in failed: the connection to 127.0.0.1 failed"_s;
        QTest::newRow("nobody listening")
            << Peer::Unreachable << 0 << QByteArray()
            << u"could not reach the sign-in server at 127.0.0.1: connection refused"_s;
        QTest::newRow("certificate of an unknown issuer")
            << Peer::UnknownIssuer << 0 << QByteArray() << refusedCertificate;
        QTest::newRow("certificate for another host")
            << Peer::OtherHost << 0 << QByteArray() << refusedCertificate;
        QTest::newRow("closes mid-body") << Peer::CloseMidBody << 0 << QByteArray() << broken;
        QTest::newRow("garbage instead of HTTP") << Peer::Garbage << 0 << QByteArray() << broken;
    }

    void tokenEndpointFaults() {
        QFETCH(Peer, peer);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, reason);
        QUrl serverUrl = _server->baseUrl();
        // Stays in scope to the end of the test, because the second sign-in below needs the port
        // closed as well.
        const ClosedLoopbackPort closed;
        _misbehaving = std::make_unique<HttpStandIn>();
        // The reply for the Garbage row, replaced for CloseMidBody. The two certificate rows never
        // get as far as a reply.
        _misbehaving->setAnswer(HttpStandIn::Reply::garbage());
        switch (peer) {
        case Peer::Answering:
            _server->setAnswer(status, body);
            break;
        case Peer::Unreachable:
            serverUrl = QUrl(QStringLiteral("https://127.0.0.1:%1").arg(closed.port()));
            break;
        case Peer::UnknownIssuer:
            QVERIFY(_misbehaving->start(_unknownCa));
            break;
        case Peer::OtherHost:
            QVERIFY(_misbehaving->start(_otherHost.filePath("other.pem"),
                                        _otherHost.filePath("other.key")));
            break;
        case Peer::CloseMidBody:
            _misbehaving->setAnswer(HttpStandIn::Reply::closeMidBody());
            QVERIFY(_misbehaving->start(_ca));
            break;
        case Peer::Garbage:
            QVERIFY(_misbehaving->start(_ca));
            break;
        }
        // True only for the rows that started this server; Answering and Unreachable keep the
        // address chosen above.
        if (_misbehaving->isListening())
            serverUrl = _misbehaving->baseUrl();
        // The address is copied into the sign-in's settings here, so it must be final by now.
        startApp(serverUrl);

        pressLogin();
        const QString state = browserAnswers(callback + "?code=" + code + "&state={state}");
        // Either server may have got the token request, so the verifier is looked for in the
        // traffic of both.
        const QString shown = reasonShown(state, serverWire() + _misbehaving->received());
        QCOMPARE(shown, reason);
        // The code never went to a server whose certificate was refused.
        if (peer == Peer::UnknownIssuer || peer == Peer::OtherHost)
            QVERIFY(!_misbehaving->received().contains(code));

        // Login again starts a new sign-in, which ends the same way while the fault lasts.
        pressLogin();
        const QString again = browserAnswers(callback + "?code=" + code + "&state={state}");
        // Each sign-in must make its own state, or an old answer would fit a new sign-in.
        QVERIFY(again != state);
        // Only the presence of a reason is checked here, but reasonShown also repeats its search
        // for secrets.
        QCOMPARE(reasonShown(again, serverWire() + _misbehaving->received()).isEmpty(), false);
    }
};

// The screen's state is driven directly, so no window or display is needed.
QTEST_GUILESS_MAIN(WelcomeFailuresTest)
#include "welcome_failures_test.moc"
