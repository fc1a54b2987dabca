/*
 * Exercises sign-in through OAuth: login() starts a session in FakeWebAuthSession, the test
 * answers it with a redirect, and the code is exchanged for a token at HttpStandIn. finishWith and
 * waitFor drive that path and turn its end into a Result, a token or a reason text that the rows
 * compare word for word. init builds server, session, watcher and OAuth afresh for each run of a
 * test function, in that order. Messages logged meanwhile collect in one shared list, which
 * cleanup requires to be empty.
 */
#include "core/auth/oauth.h"
#include "core/auth/resume_watcher.h"
#include "support/closed_loopback_port.h"
#include "support/fake_web_auth_session.h"
#include "support/http_stand_in.h"
#include "support/test_ca.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;
// QTest keeps column values by meta-type, so the optional types need one to work in addColumn and
// QFETCH.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<qint64>)

namespace {

// The id and the secret are letters and digits only. authorizationRequest puts the id unescaped
// into a regular expression, and tokenRequest expects both unchanged in the form body.
const QString clientId = QStringLiteral("QuillmereTestClient00000000001");
const QString clientSecret = QStringLiteral("Zq7SecretValueNeverPrinted0042");
const QString redirectUri = QStringLiteral("com.example.quillmere://callback");
// The same text as redirectUri, as bytes, so that the rows can append a query to it.
const QByteArray callback = "com.example.quillmere://callback";
// A code long and odd enough that a reason quoting it would show.
const QString longCode = QStringLiteral("CodeValueNeverShownAnywhere0451");

// Filled by recordMessage and checked by cleanup, so a message logged during a test fails that
// test.
QStringList messages;

// A data row must supply exactly the type of its column. A bare QString would not match a column
// of std::optional<QString>.
std::optional<QString> some(const QString &text) {
    return text;
}

void recordMessage(QtMsgType, const QMessageLogContext &, const QString &message) {
    messages.append(message);
}

// The fields of an application/x-www-form-urlencoded body, in order, decoded.
QList<std::pair<QString, QString>> formFields(const QByteArray &body) {
    QList<std::pair<QString, QString>> fields;
    // The body is split before anything is decoded, so an escaped "&" (%26) stays inside its
    // value.
    for (QByteArray part : body.split('&')) {
        // Plus signs turn into spaces before the percent escapes are decoded. In the other order
        // an escaped plus would be lost: "a+b%2Bc" has to give "a b+c".
        part.replace('+', ' ');
        // The first "=" ends the name; later ones belong to the value.
        const qsizetype equals = part.indexOf('=');
        fields.append({QString::fromUtf8(QByteArray::fromPercentEncoding(part.left(equals))),
                       QString::fromUtf8(QByteArray::fromPercentEncoding(part.mid(equals + 1)))});
    }
    return fields;
}

// Returns the value still encoded, or an empty string when the parameter is absent. The leading
// [?&] and the "=" keep a name from matching inside a longer one, so "code_challenge" does not
// find "code_challenge_method". The name goes into the pattern unescaped and must hold no special
// characters.
QString queryValue(const QString &url, const QString &name) {
    const QRegularExpression pattern(QStringLiteral("[?&]%1=([^&]*)").arg(name));
    return pattern.match(url).captured(1);
}

// How one sign-in ended: its Authorization, or the reason it gives.
struct Result {
    std::optional<Authorization> authorization;
    QString reason;

    explicit operator bool() const { return authorization.has_value(); }
    // Dereferences without a check, so a test has to establish that there is an authorization
    // before it uses the arrow.
    const Authorization *operator->() const { return &*authorization; }
};

// QFuture::result() blocks until the future is finished and rethrows the exception stored in it.
// waitFor therefore calls this only once isFinished() holds, and a SignInError ends up as the
// reason.
Result resultOf(QFuture<Authorization> login) {
    try {
        return {login.result(), {}};
    } catch (const SignInError &error) {
        return {std::nullopt, error.message()};
    }
}

} // namespace

// Sign-in against a browser session the test drives and a token endpoint on loopback https.
class OAuthTest : public QObject {
    Q_OBJECT

    TestCa _ca;
    // The order of these members matters: the watcher is built on the session, and OAuth is given
    // both. Members are destroyed in reverse, so OAuth goes before the objects it was handed.
    std::unique_ptr<HttpStandIn> _server;
    std::unique_ptr<FakeWebAuthSession> _session;
    std::unique_ptr<ResumeWatcher> _watcher;
    std::unique_ptr<OAuth> _oauth;

    SignInSettings settings(const QString &scheme = QStringLiteral("com.example.quillmere"),
                            const QString &scope = {}) const {
        // Reads the address of the running server, so it can be called only after init has started
        // one. The 300 is the timeout in seconds that authorizationRequest and browserSessionFails
        // expect to find again.
        return {_server->baseUrl(), clientId, clientSecret, redirectUri, scheme, scope, 300, {}};
    }
    // Replaces the OAuth that init made, for tests that need other settings. The session and
    // watcher stay the same, so starts are still recorded in the same place.
    void makeOAuth(const SignInSettings &settings) {
        _oauth = std::make_unique<OAuth>(settings, _ca.caCertificates(), *_session, *_watcher);
    }

    // Completes the latest browser session with the redirect, "{state}" standing for the
    // state that session was given, and waits for the sign-in's result. A reason never holds
    // the state, the client secret or the code, which here are all long enough to spot.
    Result finishWith(const QFuture<Authorization> &login, QByteArray redirect) {
        // The login passed in must be the one started last, because the state is taken from the
        // newest start and that same session is completed below.
        const QString state = queryValue(_session->starts.constLast().url, "state");
        // Replaces every occurrence, which the row whose description echoes the state needs, as it
        // holds the placeholder twice.
        redirect.replace("{state}", state.toLatin1());
        _session->complete(_session->starts.size() - 1, redirect);
        return waitFor(login, {state, clientSecret});
    }

    Result waitFor(const QFuture<Authorization> &login, const QStringList &secrets = {}) {
        // On failure the QTRY macro executes a plain return, which would not compile in a function
        // returning Result. Inside the lambda it leaves only the lambda, so the check below has to
        // stop the function as well; otherwise resultOf would block on an unfinished future.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(login.isFinished(), 20'000); }();
        if (!login.isFinished())
            return {std::nullopt, QStringLiteral("unfinished")};
        const Result result = resultOf(login);
        // A leak is reported by qWarning, which recordMessage puts into messages, so cleanup then
        // fails the test. Empty strings are skipped because every reason contains the empty
        // string.
        for (const QString &secret : secrets + QStringList{clientSecret, longCode})
            if (!secret.isEmpty() && result.reason.contains(secret))
                qWarning("a secret reached the reason: %s", qPrintable(result.reason));
        return result;
    }

private slots:
    void initTestCase() {
        QVERIFY(_ca.isValid());
        // From here on Qt's messages go to the list instead of the console, including the warning
        // waitFor gives about a leaked secret.
        qInstallMessageHandler(recordMessage);
    }

    // The server has to be running before settings() asks for its address. Its default answer is a
    // valid bearer token "tok", so a test that cares only about the browser's side need not set
    // one. The new session makes the index of the first start 0 again.
    void init() {
        _server = std::make_unique<HttpStandIn>();
        QVERIFY(_server->start(_ca));
        _server->setAnswer(200, R"({"access_token":"tok","token_type":"Bearer"})");
        _session = std::make_unique<FakeWebAuthSession>();
        _watcher = std::make_unique<ResumeWatcher>(*_session);
        makeOAuth(settings());
    }

    // Sign-in logs nothing at all, and so never a secret.
    void cleanup() {
        // OAuth goes first, so that anything logged while it is torn down is still counted by the
        // check below.
        _oauth.reset();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(u'\n')));
        messages.clear();
    }

    // A null handler brings back Qt's default one, so nothing logged later is sent to this test's
    // list.
    void cleanupTestCase() { qInstallMessageHandler(nullptr); }

    void authorizationRequest() {
        // Both sign-ins are started before either is answered, so two sessions are open at once
        // and their values can be compared.
        QFuture<Authorization> first = _oauth->login();
        QFuture<Authorization> second = _oauth->login();
        QCOMPARE(_session->starts.size(), 2);
        const FakeWebAuthSession::Start &start = _session->starts.first();

        // The order of the parameters is fixed by this pattern, and the final $ shows that an
        // empty scope setting adds no scope parameter. Unpadded base64url turns 32 bytes into 43
        // characters, which is the length of a SHA-256 challenge; the state has to be as long.
        const QRegularExpression form(
            QRegularExpression::escape(_server->baseUrl().toString()) +
            "/oauth/authorize\\?response_type=code&client_id=" + clientId +
            "&redirect_uri=com\\.example\\.quillmere%3A%2F%2Fcallback"
            "&state=[A-Za-z0-9_-]{43}&code_challenge=[A-Za-z0-9_-]{43}"
            "&code_challenge_method=S256$");
        QVERIFY2(form.match(start.url).hasMatch(), qPrintable(start.url));
        QCOMPARE(start.callbackScheme, QStringLiteral("com.example.quillmere"));
        QCOMPARE(start.options.timeoutSeconds, 300);

        // Each sign-in has a state and a challenge of its own.
        const QString other = _session->starts.at(1).url;
        QVERIFY(queryValue(start.url, "state") != queryValue(other, "state"));
        QVERIFY(queryValue(start.url, "code_challenge") != queryValue(other, "code_challenge"));
        // Ends both sessions so that the futures finish inside the test and no sign-in is left
        // pending when cleanup destroys OAuth.
        _session->endPendingSessions();
        QTRY_VERIFY(first.isFinished() && second.isFinished());
    }

    void scopeComesLast() {
        makeOAuth(settings(QStringLiteral("com.example.quillmere"), QStringLiteral("openid a/b")));
        QFuture<Authorization> login = _oauth->login();
        // The scope "openid a/b" is form-encoded: the space becomes "+" and the slash "%2F".
        // Comparing the end of the address also shows that nothing follows it.
        QVERIFY(_session->starts.constFirst().url.endsWith(
            "&code_challenge_method=S256&scope=openid+a%2Fb"));
        _session->endPendingSessions();
        QTRY_VERIFY(login.isFinished());
    }

    // An empty reason stands for a sign-in that succeeds. "{state}" is filled in by finishWith,
    // since the state exists only once the sign-in has started.
    void redirect_data() {
        QTest::addColumn<QByteArray>("redirect");
        // The code the token endpoint receives; none when no token request may be sent.
        QTest::addColumn<std::optional<QString>>("code");
        QTest::addColumn<QString>("reason");
        const std::optional<QString> none;
        const QString noCode = u"The browser's answer holds no sign-in code"_s;
        const QString unreadable = u"The browser's answer could not be read"_s;
        const QString notOurs = u"The browser's answer does not belong to this sign-in"_s;
        const QString refused = u"The sign-in was refused or cancelled in the browser"_s;
        const QString portalRefused = u"The portal refused the sign-in: "_s;
        QTest::newRow("code") << callback + "?code=abc&state={state}" << some(u"abc"_s) << "";
        QTest::newRow("code among other parameters")
            << callback + "?foo=1&code=abc&bar&state={state}&baz=x%20y" << some(u"abc"_s) << "";
        QTest::newRow("code twice, the last counts")
            << callback + "?code=first&state={state}&code=second" << some(u"second"_s) << "";
        QTest::newRow("plus and escapes decoded")
            << callback + "?code=a+b%2Fc%C3%A9&state={state}" << some(u"a b/c\u00e9"_s) << "";
        // A code that is present but empty still counts as a code and is sent on; only a missing
        // parameter gives the noCode reason below.
        QTest::newRow("code without =") << callback + "?code&state={state}" << some(u""_s) << "";
        QTest::newRow("iss ignored without an issuer setting")
            << callback + "?code=abc&state={state}&iss=https%3A%2F%2Felsewhere" << some(u"abc"_s)
            << "";
        QTest::newRow("no code") << callback + "?state={state}" << none << noCode;
        QTest::newRow("error with its description")
            << callback + "?error=access_denied&error_description=User+said+no&state={state}"
            << none << portalRefused + "access denied (User said no)";
        // An underscore in an error of this kind is shown as a space, so "temporarily_unavailable"
        // reads "temporarily unavailable".
        QTest::newRow("error alone") << callback + "?error=temporarily_unavailable&state={state}"
                                     << none << portalRefused + "temporarily unavailable";
        QTest::newRow("error beside a code wins")
            << callback + "?code=abc&error=server_error&state={state}" << none
            << portalRefused + "server error";
        // An error name outside the known ones is quoted unchanged, underscore included, after the
        // more general sentence.
        QTest::newRow("error of the server's own")
            << callback + "?error=mfa_missing&state={state}" << none << refused + ": mfa_missing";
        // What the server echoes is not quoted when it holds a secret or is no plain text.
        QTest::newRow("description echoing the state")
            << callback + "?error=invalid_request&error_description=bad+state+{state}&state={state}"
            << none << portalRefused + "invalid request";
        QTest::newRow("description echoing the client secret")
            << callback + "?error=invalid_request&error_description=" + clientSecret.toLatin1() +
                   "&state={state}"
            << none << portalRefused + "invalid request";
        QTest::newRow("description with a line break")
            << callback + "?error=access_denied&error_description=a%0Ab&state={state}" << none
            << portalRefused + "access denied";
        QTest::newRow("error that is no plain text")
            << callback + "?error=%E2%9C%93&state={state}" << none << refused;
        // An error of 300 characters is too long to quote, so the reason stays at the general
        // sentence.
        QTest::newRow("error of a whole page")
            << callback + "?error=" + QByteArray(300, 'x') + "&state={state}" << none << refused;
        // The state is checked before the error is looked at, so an answer that cannot be tied to
        // this sign-in does not get its words repeated.
        QTest::newRow("error without state")
            << callback + "?error=access_denied&error_description=no" << none << notOurs;
        QTest::newRow("invalid percent escape")
            << callback + "?code=%zz&state={state}" << none << unreadable;
        QTest::newRow("cut-off percent escape")
            << callback + "?state={state}&code=ab%2" << none << unreadable;
        // The escape itself is well formed, but a lone byte FF does not occur in UTF-8, so the
        // whole answer counts as unreadable.
        QTest::newRow("escape that is not UTF-8")
            << callback + "?code=%FF&state={state}" << none << unreadable;
        // A port that is no number makes the address invalid as a whole, although its query would
        // be fine.
        QTest::newRow("unparseable")
            << "com.example.quillmere://callback:port?code=abc&state={state}"_ba << none
            << unreadable;
        QTest::newRow("empty") << QByteArray() << none << unreadable;
        QTest::newRow("no state") << callback + "?code=abc" << none << notOurs;
        QTest::newRow("wrong state") << callback + "?code=abc&state=forged" << none << notOurs;
        // As with the code, the last value counts, so a correct state placed earlier does not
        // help.
        QTest::newRow("state replaced by a later one")
            << callback + "?code=abc&state={state}&state=forged" << none << notOurs;
    }

    void redirect() {
        QFETCH(QByteArray, redirect);
        QFETCH(std::optional<QString>, code);
        QFETCH(QString, reason);
        const Result result = finishWith(_oauth->login(), redirect);
        QCOMPARE(result.reason, reason);
        if (!code) {
            QVERIFY(!result);
            // A request sent by mistake would arrive a little later, so the test lets the event
            // loop run for 50 ms before it counts none.
            QTest::qWait(50);
            QCOMPARE(_server->requests().size(), 0);
            return;
        }
        QVERIFY(result);
        QCOMPARE(result->accessToken(), QStringLiteral("tok"));
        QCOMPARE(_server->requests().size(), 1);
        const auto fields = formFields(_server->requests().constFirst().body);
        // Index 4 is the fifth field, after client_id, client_secret, redirect_uri and grant_type;
        // tokenRequest pins that order.
        QCOMPARE(fields.at(4).first, QStringLiteral("code"));
        QCOMPARE(fields.at(4).second, *code);
    }

    // The iss values are percent-encoded, and the decoded text is what gets compared. An empty
    // reason again means success.
    void issuer_data() {
        QTest::addColumn<QByteArray>("iss");
        QTest::addColumn<QString>("reason");
        const QString expected = u"https://id.example.com/tenant"_s;
        QTest::newRow("the same") << "&iss=https%3A%2F%2Fid.example.com%2Ftenant"_ba
                                  << "";
        QTest::newRow("missing") << QByteArray()
                                 << "The sign-in answer names no issuer; " + expected +
                                        " was expected";
        QTest::newRow("another") << "&iss=https%3A%2F%2Fevil.example"_ba
                                 << "The sign-in answer comes from another issuer than " + expected;
        QTest::newRow("a prefix of it")
            << "&iss=https%3A%2F%2Fid.example.com"_ba
            << "The sign-in answer comes from another issuer than " + expected;
        // The comparison is by exact text, so one extra slash at the end makes it another issuer,
        // even though many servers would treat both addresses alike.
        QTest::newRow("with a trailing slash")
            << "&iss=https%3A%2F%2Fid.example.com%2Ftenant%2F"_ba
            << "The sign-in answer comes from another issuer than " + expected;
        // The issuer is checked before the server's words are believed.
        QTest::newRow("an error from another issuer")
            << "&iss=https%3A%2F%2Fevil.example&error=access_denied"_ba
            << "The sign-in answer comes from another issuer than " + expected;
    }

    // With an issuer set, the callback's iss must be exactly it, or nothing is exchanged.
    void issuer() {
        QFETCH(QByteArray, iss);
        QFETCH(QString, reason);
        SignInSettings withIssuer = settings();
        withIssuer.issuer = QStringLiteral("https://id.example.com/tenant");
        makeOAuth(withIssuer);
        // The code and the state are valid in every row, so the iss part alone decides the
        // outcome.
        const Result result = finishWith(_oauth->login(), callback + "?code=c&state={state}" + iss);
        QCOMPARE(result.reason, reason);
        QCOMPARE(result.authorization.has_value(), reason.isEmpty());
        // Gives a request that should not have been sent time to arrive; without the pause a count
        // of 0 would prove little.
        QTest::qWait(50);
        QCOMPARE(_server->requests().size(), reason.isEmpty() ? 1 : 0);
    }

    // What reaches the token endpoint for a code with a space, reserved and non-ASCII
    // characters: the header, the fields in order, "+" for a space, upper-case escapes, and a
    // verifier that matches the challenge the browser was sent.
    void tokenRequest() {
        QFuture<Authorization> login = _oauth->login();
        // Read from the address the browser was given, to be compared at the end with the hash of
        // the verifier the server receives.
        const QString challenge = queryValue(_session->starts.constFirst().url, "code_challenge");
        // This code decodes to "a b&c=d/é+~". It must be encoded again for the body, where a bare
        // "&" or "=" would break up the fields.
        QVERIFY(finishWith(login, callback + "?code=a+b%26c%3Dd%2F%C3%A9%2B~&state={state}"));

        QCOMPARE(_server->requests().size(), 1);
        const HttpStandIn::Request &request = _server->requests().constFirst();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.url.path(), QStringLiteral("/oauth/token"));
        // The secret and the code travel in the body alone; neither the address nor an
        // Authorization header carries the credentials.
        QVERIFY(!request.url.hasQuery());
        QCOMPARE(request.header("Content-Type"),
                 "application/x-www-form-urlencoded; charset=utf-8"_ba);
        QVERIFY(request.header("Authorization").isEmpty());

        const QByteArray expected =
            "client_id=" + clientId.toLatin1() + "&client_secret=" + clientSecret.toLatin1() +
            "&redirect_uri=com.example.quillmere%3A%2F%2Fcallback"
            "&grant_type=authorization_code&code=a+b%26c%3Dd%2F%C3%A9%2B~&code_verifier=";
        QVERIFY2(request.body.startsWith(expected), request.body.constData());
        // The verifier is random, so it cannot be part of the expected text. It is whatever
        // follows the prefix, which works because code_verifier is the last field; an extra field
        // after it would bring in "&" and fail the pattern below.
        const QByteArray verifier = request.body.mid(expected.size());
        QVERIFY(QRegularExpression("^[A-Za-z0-9_-]{43,128}$").match(verifier).hasMatch());
        // This is the S256 rule of PKCE: the challenge is the SHA-256 hash of the verifier's
        // characters in unpadded base64url. The hash is taken over the text as sent, not over
        // bytes decoded from it.
        const QByteArray digest = QCryptographicHash::hash(verifier, QCryptographicHash::Sha256);
        QCOMPARE(QString::fromLatin1(digest.toBase64(QByteArray::Base64UrlEncoding |
                                                     QByteArray::OmitTrailingEquals)),
                 challenge);
    }

    void tokenResponse_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<std::optional<QString>>("token");
        QTest::addColumn<QString>("reason");
        const std::optional<QString> none;
        const QByteArray json = "application/json";
        // The two bytes are "é" in UTF-8 and two separate characters in ISO-8859-1. Under either
        // reading the token holds something beyond ASCII, so the rows using it expect the same
        // reason.
        const QByteArray eAcute = "{\"access_token\":\"\xC3\xA9\",\"token_type\":\"Bearer\"}";
        const QString notAToken = u"The sign-in server's answer is not a token (HTTP 200)"_s;
        const QString refused = u"The sign-in server refused the token request: "_s;
        // "{host}" is replaced in tokenResponse, because the server's port is not known while the
        // rows are being built.
        const QString unusable =
            u"The sign-in server at {host} answered with a token that cannot be used: "_s;
        const QString beyondAscii =
            u"it holds a space, a control character or a character outside ASCII"_s;
        QTest::newRow("200 with the usual members")
            << 200 << json
            << R"({"access_token":"x","token_type":"Bearer","expires_in":3600,"refresh_token":"r"})"_ba
            << some(u"x"_s) << "";
        // Only the error name reaches the reason; the description "expired" is left out.
        QTest::newRow("400 with an error")
            << 400 << json << R"({"error":"invalid_grant","error_description":"expired"})"_ba
            << none << refused + "invalid_grant";
        QTest::newRow("401 invalid_client") << 401 << json << R"({"error":"invalid_client"})"_ba
                                            << none << refused + "invalid_client";
        // An error that holds the secret is not quoted, and the reason falls back to the one for
        // an answer without a token, with its HTTP status.
        QTest::newRow("error echoing the client secret")
            << 400 << json << "{\"error\":\"bad " + clientSecret.toLatin1() + "\"}" << none
            << u"The sign-in server's answer is not a token (HTTP 400)"_s;
        QTest::newRow("error that is not text")
            << 400 << json << R"({"error":42})"_ba << none
            << u"The sign-in server's answer is not a token (HTTP 400)"_s;
        // The body decides and not the status: a usable token is accepted even with HTTP 400.
        QTest::newRow("400 with a token")
            << 400 << json << R"({"access_token":"t400","token_type":"Bearer"})"_ba
            << some(u"t400"_s) << "";
        QTest::newRow("502 page") << 502 << "text/html"_ba
                                  << "<html>Bad gateway</html>"_ba << none
                                  << u"The sign-in server's answer is not a token (HTTP 502)"_s;
        // Whatever the charset makes of them, bytes beyond ASCII make no token; bytes that
        // are not valid in the charset make no answer.
        QTest::newRow("json without charset is ISO-8859-1")
            << 200 << json << eAcute << none << unusable + beyondAscii;
        QTest::newRow("no content type is ISO-8859-1")
            << 200 << QByteArray() << eAcute << none << unusable + beyondAscii;
        QTest::newRow("unknown charset is ISO-8859-1")
            << 200 << json + "; charset=windows-1252" << eAcute << none << unusable + beyondAscii;
        QTest::newRow("utf-8") << 200 << json + "; charset=utf-8" << eAcute << none
                               << unusable + beyondAscii;
        QTest::newRow("utf-8 alias, quoted, upper case")
            << 200 << json + "; charset=\"UTF8\"" << eAcute << none << unusable + beyondAscii;
        QTest::newRow("ISO-8859-1 takes any byte")
            << 200 << json + "; charset=latin1"
            << "{\"access_token\":\"\xFF\",\"token_type\":\"Bearer\"}"_ba << none
            << unusable + beyondAscii;
        // These two bodies lack a token_type as well, but the expected reason is notAToken: a body
        // that cannot be decoded is turned down before its type is considered.
        QTest::newRow("us-ascii with 0x80")
            << 200 << json + "; charset=us-ascii"
            << "{\"access_token\":\"a\x80\"}"_ba << none << notAToken;
        QTest::newRow("utf-8 with 0xFF") << 200 << json + "; charset=utf-8"
                                         << "{\"access_token\":\"a\xFF\"}"_ba << none << notAToken;
        // The token goes into a header line: only visible ASCII, at most 16 KiB.
        const auto tokenAnswer = [](const QByteArray &token) {
            // The token is inserted as it stands, so callers write JSON escapes themselves.
            // "a\\r\\n" in the source is \r\n in the JSON and becomes a real line break only when
            // the answer is parsed.
            return "{\"access_token\":\"" + token + "\",\"token_type\":\"Bearer\"}";
        };
        QTest::newRow("empty token")
            << 200 << json << tokenAnswer("") << none << unusable + "it is empty";
        QTest::newRow("token with CR LF, forging a header")
            << 200 << json << tokenAnswer("a\\r\\nX-Forged: 1") << none << unusable + beyondAscii;
        QTest::newRow("token with a NUL")
            << 200 << json << tokenAnswer("a\\u0000b") << none << unusable + beyondAscii;
        QTest::newRow("token with a space")
            << 200 << json << tokenAnswer("a b") << none << unusable + beyondAscii;
        QTest::newRow("token with DEL")
            << 200 << json << tokenAnswer("a\x7f") << none << unusable + beyondAscii;
        // Tests two limits at once: 16383 times "A" plus "~" is exactly 16384 characters, and "~"
        // is the last visible ASCII character. The next row adds one more character and must fail.
        const QByteArray longest = QByteArray(16 * 1024 - 1, 'A') + "~";
        QTest::newRow("token of 16 KiB")
            << 200 << json << tokenAnswer(longest) << some(QString::fromLatin1(longest)) << "";
        QTest::newRow("token of 16 KiB and one") << 200 << json << tokenAnswer(longest + "A")
                                                 << none << unusable + "it is longer than 16 KiB";
        QTest::newRow("token of 4 MB") << 200 << json << tokenAnswer(QByteArray(4'000'000, 'A'))
                                       << none << unusable + "it is longer than 16 KiB";
        QTest::newRow("null token")
            << 200 << json << R"({"access_token":null})"_ba << none << notAToken;
        QTest::newRow("number token")
            << 200 << json << R"({"access_token":42})"_ba << none << notAToken;
        QTest::newRow("object token")
            << 200 << json << R"({"access_token":{"v":"x"}})"_ba << none << notAToken;
        // Without a token the type does not matter: the reason is notAToken even though the type
        // is right.
        QTest::newRow("no token") << 200 << json << R"({"token_type":"Bearer"})"_ba << none
                                  << notAToken;
        const QString notBearer = u"The sign-in server's answer is not a bearer token"_s;
        QTest::newRow("token type in lower case")
            << 200 << json << R"({"access_token":"x","token_type":"bearer"})"_ba << some(u"x"_s)
            << "";
        QTest::newRow("token type in upper case")
            << 200 << json << R"({"access_token":"x","token_type":"BEARER"})"_ba << some(u"x"_s)
            << "";
        QTest::newRow("token of another type")
            << 200 << json << R"({"access_token":"x","token_type":"mac"})"_ba << none << notBearer;
        // Case is ignored when the type is compared, but nothing is trimmed, so a trailing space
        // makes it another type.
        QTest::newRow("token type with a space")
            << 200 << json << R"({"access_token":"x","token_type":"Bearer "})"_ba << none
            << notBearer;
        QTest::newRow("token without a type")
            << 200 << json << R"({"access_token":"x"})"_ba << none << notBearer;
        QTest::newRow("token type not text")
            << 200 << json << R"({"access_token":"x","token_type":["Bearer"]})"_ba << none
            << notBearer;
        // The top level must be an object; a token inside an array is not searched for.
        QTest::newRow("array top level")
            << 200 << json << R"([{"access_token":"x"}])"_ba << none << notAToken;
        QTest::newRow("string top level") << 200 << json << R"("x")"_ba << none << notAToken;
        QTest::newRow("not json") << 200 << json << "access_token=x"_ba << none << notAToken;
        QTest::newRow("empty body") << 200 << json << QByteArray() << none << notAToken;
    }

    void tokenResponse() {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(std::optional<QString>, token);
        QFETCH(QString, reason);
        reason.replace(u"{host}"_s, _server->baseUrl().authority());
        _server->setAnswer(status, body, contentType);
        // Sends longCode so that the scan in waitFor would notice a reason that quotes the code.
        const Result result = finishWith(
            _oauth->login(), callback + "?code=" + longCode.toLatin1() + "&state={state}");
        QCOMPARE(result.reason, reason);
        QCOMPARE(result.authorization.has_value(), token.has_value());
        if (token)
            QCOMPARE(result->accessToken(), *token);
    }

    void expiry_data() {
        QTest::addColumn<QByteArray>("expiresIn");
        // Seconds from the answer to the expiry; none when the answer gives no usable lifetime.
        QTest::addColumn<std::optional<qint64>>("lifetime");
        const std::optional<qint64> none;
        QTest::newRow("an hour") << "3600"_ba << std::optional<qint64>(3600);
        QTest::newRow("zero") << "0"_ba << std::optional<qint64>(0);
        // The fraction is dropped and not rounded, so 59.9 gives 59 and the token is not taken to
        // live longer than stated.
        QTest::newRow("fraction, cut to whole seconds") << "59.9"_ba << std::optional<qint64>(59);
        QTest::newRow("missing") << QByteArray() << none;
        // A number in quotes is a JSON string and gives no lifetime, although its digits could be
        // read.
        QTest::newRow("text") << "\"3600\""_ba << none;
        QTest::newRow("negative") << "-5"_ba << none;
        // 1e12 seconds is more than 31,000 years, far beyond the ten-year limit.
        QTest::newRow("beyond ten years") << "1e12"_ba << none;
        QTest::newRow("null") << "null"_ba << none;
    }

    // The token's expiry counts from its answer; a lifetime that cannot be believed is left out
    // and the token still serves.
    void expiry() {
        QFETCH(QByteArray, expiresIn);
        QFETCH(std::optional<qint64>, lifetime);
        // The value is inserted as raw JSON, which lets a row supply a number, a string or null.
        // An empty value leaves the member out altogether.
        _server->setAnswer(200, R"({"access_token":"tok","token_type":"Bearer")" +
                                    (expiresIn.isEmpty() ? "" : ",\"expires_in\":" + expiresIn) +
                                    "}");
        // The moment of the answer cannot be seen from here, so it is enclosed between two clock
        // readings.
        const QDateTime before = QDateTime::currentDateTimeUtc();
        const Result result = finishWith(_oauth->login(), callback + "?code=c&state={state}");
        const QDateTime after = QDateTime::currentDateTimeUtc();
        QVERIFY(result);
        QCOMPARE(result->expiresAt().has_value(), lifetime.has_value());
        if (!lifetime)
            return;
        // For a lifetime of 59 the expiry must lie between 58.999 seconds after the first reading
        // and 59 seconds after the second. The millisecond of slack applies to the lower bound
        // only.
        QVERIFY(*result->expiresAt() >= before.addSecs(*lifetime).addMSecs(-1));
        QVERIFY(*result->expiresAt() <= after.addSecs(*lifetime));
    }

    void unreachableTokenEndpoint() {
        const ClosedLoopbackPort closed;
        SignInSettings unreachable = settings();
        // The browser's part does not depend on this address, so the redirect is still accepted
        // and the failure comes from the token request. The reason names the host without its
        // port.
        unreachable.serverUrl = QUrl(QStringLiteral("https://127.0.0.1:%1").arg(closed.port()));
        makeOAuth(unreachable);
        QCOMPARE(finishWith(_oauth->login(), callback + "?code=c&state={state}").reason,
                 u"could not reach the sign-in server at 127.0.0.1: connection refused"_s);
    }

    // A server whose certificate the program does not trust is named, and the code never
    // reaches it.
    void untrustedCertificate() {
        // Built directly and not through makeOAuth, which would pass the test CA. With an empty
        // list the server's certificate has no trusted issuer.
        _oauth =
            std::make_unique<OAuth>(settings(), QList<QSslCertificate>(), *_session, *_watcher);
        QCOMPARE(finishWith(_oauth->login(), callback + "?code=c&state={state}").reason,
                 u"could not reach the sign-in server at 127.0.0.1: its certificate was refused"_s);
        // The handshake fails before any HTTP is sent, so the server has seen no request and
        // therefore no code.
        QCOMPARE(_server->requests().size(), 0);
    }

    void browserSessionFails_data() {
        QTest::addColumn<WebAuthError::Cause>("cause");
        QTest::addColumn<QString>("reason");
        QTest::newRow("cancelled")
            << WebAuthError::Cause::Cancelled << u"The sign-in was cancelled before it finished"_s;
        // The 300 in this text comes from the timeout in settings(); the two have to change
        // together.
        QTest::newRow("timed out")
            << WebAuthError::Cause::TimedOut
            << u"The sign-in timed out: no answer came from the browser within 300 seconds"_s;
        QTest::newRow("no browser") << WebAuthError::Cause::BrowserNotStarted
                                    << u"No browser could be opened for the sign-in"_s;
    }

    void browserSessionFails() {
        QFETCH(WebAuthError::Cause, cause);
        QFETCH(QString, reason);
        QFuture<Authorization> login = _oauth->login();
        // init made a new session, so the sign-in just started has index 0.
        _session->fail(0, cause);
        QCOMPARE(waitFor(login).reason, reason);
        QCOMPARE(_server->requests().size(), 0);
    }

    void callbackScheme_data() {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("reverse domain") << "com.example.quillmere" << true;
        QTest::newRow("digits, plus, hyphen") << "a1+b-c.d" << true;
        // Upper case is refused outright and not folded to lower case; the accepted rows hand the
        // scheme on unchanged.
        QTest::newRow("upper case") << "Com.example" << false;
        QTest::newRow("leading digit") << "1app" << false;
        QTest::newRow("underscore") << "my_app" << false;
        QTest::newRow("empty") << "" << false;
        // In a regular expression a plain $ also matches before a final line break, so a check
        // ending that way would let this value through.
        QTest::newRow("trailing line break") << "app\n" << false;
    }

    // A scheme the browser could never hand back ends the sign-in before any browser opens.
    void callbackScheme() {
        QFETCH(QString, scheme);
        QFETCH(bool, accepted);
        makeOAuth(settings(scheme));
        QFuture<Authorization> login = _oauth->login();
        QCOMPARE(_session->starts.size(), accepted ? 1 : 0);
        if (accepted) {
            QCOMPARE(_session->starts.constFirst().callbackScheme, scheme);
            // An accepted scheme leaves a session open, which has to be ended or the wait below
            // would run into its time limit.
            _session->endPendingSessions();
        }
        const Result result = waitFor(login);
        // Neither case yields an authorization: the accepted one was ended by the test, the other
        // did not start. Only the latter has its reason compared.
        QVERIFY(!result);
        if (!accepted)
            QCOMPARE(result.reason,
                     u"Sign-in cannot start: the callback scheme in the settings is not valid"_s);
    }

    // Coming back to the program while the browser is open gives the sign-in up; the next
    // Login starts afresh.
    void returnToTheProgramEndsPendingSignIns() {
        QFuture<Authorization> first = _oauth->login();
        QFuture<Authorization> second = _oauth->login();
        // Both calls are needed and in this order, since resuming without having left ends
        // nothing, as the last test shows.
        _watcher->applicationLeft();
        _watcher->applicationResumed();
        for (const QFuture<Authorization> &login : {first, second})
            QCOMPARE(waitFor(login).reason, u"The sign-in was cancelled before it finished"_s);
        // One call ends all pending sessions, so two sign-ins still count as a single end.
        QCOMPARE(_session->endCalls, 1);
        QCOMPARE(_server->requests().size(), 0);

        // The watcher acts once per sign-in: another return ends nothing more.
        _watcher->applicationLeft();
        _watcher->applicationResumed();
        QCOMPARE(_session->endCalls, 1);

        // Uses the same OAuth, session and watcher as before, which shows that the cancelled
        // sign-ins leave nothing behind to disturb a new one.
        const Result again = finishWith(_oauth->login(), callback + "?code=c&state={state}");
        QVERIFY(again);
        QCOMPARE(again->accessToken(), QStringLiteral("tok"));
    }

    // The click on Login may be what activates the window; that is no return from the browser.
    void activationWithoutLeavingEndsNothing() {
        QFuture<Authorization> login = _oauth->login();
        // Resumed without a preceding applicationLeft, so the session must stay open and the
        // sign-in can still be completed below.
        _watcher->applicationResumed();
        QCOMPARE(_session->endCalls, 0);
        QVERIFY(_session->isPending(0));
        QVERIFY(finishWith(login, callback + "?code=c&state={state}"));
    }
};

// Runs the tests with a QCoreApplication and no GUI; its event loop is what the futures and the
// network need. The class is declared in a source file, so the moc output has to be included after
// it.
QTEST_GUILESS_MAIN(OAuthTest)
#include "oauth_test.moc"
