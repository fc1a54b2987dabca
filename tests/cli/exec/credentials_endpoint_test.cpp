/*
 * Drives a CredentialsEndpoint over real loopback sockets and checks its answers, its renewals and
 * its limits on connections. The endpoint lives in the test's own process and answers only while
 * the event loop runs, so the helpers wait through QTest instead of blocking on a read. Before
 * each test a new endpoint gets credentials of an hour, a clock read from _now and a renewal
 * callback whose promise stays open until the test finishes it. Tests move _now to bring the
 * expiry closer, send raw request bytes and read one answer at a time.
 */
#include "cli/exec/credentials_endpoint.h"
#include "core/road/role_road.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPromise>
#include <QTcpSocket>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The secret and the token derive from the key, so a check can spell out all three from one name:
// ASIAFIRST goes with secret-of-ASIAFIRST and token-of-ASIAFIRST.
Credentials credentialsNamed(const QString &accessKey, const QDateTime &expiration) {
    return Credentials{
        accessKey, expiration, "secret-of-" + accessKey, "token-of-" + accessKey, {}};
}

// A status of 0 means that no complete head arrived; closed tells whether the socket was already
// disconnected at the last look.
struct Answer {
    int status = 0;
    QByteArray head;
    QJsonObject body;
    bool closed = false;
};

// Reads one answer off the socket, with the event loop running for the endpoint.
Answer readAnswer(QTcpSocket &socket, int timeout = 5000) {
    QByteArray received;
    qsizetype headEnd = -1;
    qsizetype length = -1;
    Answer answer;
    // A server that never answers leaves the answer empty, for the test to say so.
    [[maybe_unused]] const bool ended = QTest::qWaitFor(
        [&] {
            // The buffer is local to this call, so bytes after the first answer are lost. Send the
            // next request on a connection only after reading the answer before it.
            received += socket.readAll();
            headEnd = received.indexOf("\r\n\r\n");
            if (headEnd >= 0 && length < 0) {
                const QByteArray head = received.left(headEnd).toLower();
                const qsizetype at = head.indexOf("content-length: ");
                // The field name with its colon and space is 16 bytes long, and the head was
                // lowered first so that any spelling matches. A head without the field counts as a
                // body of 0 bytes.
                length = at < 0 ? 0 : head.mid(at + 16).split('\r').first().toLongLong();
            }
            answer.closed = socket.state() == QAbstractSocket::UnconnectedState;
            // The 4 is the blank line's \r\n\r\n. A closed connection ends the wait too, since
            // nothing more can arrive.
            return (headEnd >= 0 && received.size() >= headEnd + 4 + length) || answer.closed;
        },
        timeout);
    if (headEnd < 0)
        return answer;
    answer.head = received.left(headEnd);
    // In "HTTP/1.1 200 OK" the three digits start at offset 9.
    answer.status = answer.head.mid(9, 3).toInt();
    answer.body = QJsonDocument::fromJson(received.mid(headEnd + 4, length)).object();
    return answer;
}

} // namespace

// The endpoint as an SDK, a browser page and a careless client reach it over loopback.
class CredentialsEndpointTest : public QObject {
    Q_OBJECT

    QDateTime _now = QDateTime::currentDateTimeUtc();
    int _renewals = 0;
    std::unique_ptr<QPromise<Credentials>> _renewal;
    std::unique_ptr<CredentialsEndpoint> _endpoint;

    // An endpoint with credentials of an hour, on a clock the test moves; its renewals wait
    // for the test to finish them.
    void startEndpoint() {
        // _now is not set back between tests. That does no harm, because the new credentials
        // expire an hour after whatever _now holds here.
        _renewals = 0;
        _endpoint = std::make_unique<CredentialsEndpoint>(
            credentialsNamed("ASIAFIRST", _now.addSecs(3600)),
            [this] {
                // Each call replaces the promise, so a test must finish one renewal before it
                // provokes the next; destroying an unfinished QPromise cancels its future.
                ++_renewals;
                _renewal = std::make_unique<QPromise<Credentials>>();
                _renewal->start();
                return _renewal->future();
            },
            [this] { return _now; });
        QVERIFY(_endpoint->listen());
    }

    QByteArray hostField() const { return "127.0.0.1:" + QByteArray::number(port()); }
    quint16 port() const { return quint16(_endpoint->url().port()); }
    QByteArray path() const { return _endpoint->url().path().toLatin1(); }

    // Any extra fields must bring their own \r\n, because the last \r\n here is the blank line
    // that ends the head.
    QByteArray request(const QByteArray &extra = {}) const {
        return "GET " + path() + " HTTP/1.1\r\nHost: " + hostField() +
               "\r\nAuthorization: " + _endpoint->token() + "\r\n" + extra + "\r\n";
    }

    // Blocking is fine here: the system completes the handshake for a listening socket before the
    // endpoint has accepted the connection.
    bool connectTo(QTcpSocket &socket) const {
        socket.connectToHost(QHostAddress::LocalHost, port());
        return socket.waitForConnected(2000);
    }

    // Uses a connection of its own, which closes on return. A failed connect gives the empty
    // answer with status 0, so the caller's comparison fails.
    Answer ask(const QByteArray &bytes) const {
        QTcpSocket socket;
        if (!connectTo(socket))
            return {};
        socket.write(bytes);
        return readAnswer(socket);
    }

private slots:
    void init() { startEndpoint(); }
    void cleanup() {
        // The endpoint goes first, so that it is no longer there when the destruction of an
        // unfinished promise cancels the future it was given.
        _endpoint.reset();
        _renewal.reset();
    }

    void servesTheCredentials() {
        QVERIFY(_endpoint->url().toString().startsWith("http://127.0.0.1:"));
        // The slash and 32 more characters.
        QCOMPARE(path().size(), 33);
        QCOMPARE(_endpoint->token().size(), 64);
        QTcpSocket socket;
        QVERIFY(connectTo(socket));
        // Two requests on one connection, the second with the name localhost.
        for (const QByteArray &host : {hostField(), "LocalHost:" + QByteArray::number(port())}) {
            socket.write("GET " + path() + " HTTP/1.1\r\nHost: " + host +
                         "\r\nAuthorization: " + _endpoint->token() + "\r\n\r\n");
            const Answer answer = readAnswer(socket);
            QCOMPARE(answer.status, 200);
            QVERIFY(answer.head.contains("\r\nCache-Control: no-store"));
            QVERIFY(answer.head.contains("\r\nContent-Type: application/json"));
            QCOMPARE(answer.body["AccessKeyId"], "ASIAFIRST");
            QCOMPARE(answer.body["SecretAccessKey"], "secret-of-ASIAFIRST");
            QCOMPARE(answer.body["Token"], "token-of-ASIAFIRST");
            // The answer carries whole seconds, so the milliseconds of _now are taken off the
            // expected time: 12:00:00.250 is compared as 12:00:00.
            QCOMPARE(QDateTime::fromString(answer.body["Expiration"].toString(), Qt::ISODate),
                     _now.addSecs(3600).addMSecs(-_now.time().msec()));
            QVERIFY(answer.body["Expiration"].toString().endsWith(u'Z'));
            QVERIFY(!answer.closed);
        }
        // Each request on the connection is judged by itself.
        socket.write("GET " + path() + " HTTP/1.1\r\nHost: " + hostField() + "\r\n\r\n");
        QCOMPARE(readAnswer(socket).status, 401);
    }

    void refuses_data() {
        QTest::addColumn<QByteArray>("bytes"); // %P path, %H host, %T token
        QTest::addColumn<int>("status");
        // Stops short of the blank line, so that a row can add more fields; each row that uses it
        // has to end the head itself.
        const QByteArray good = "GET %P HTTP/1.1\r\nHost: %H\r\nAuthorization: %T\r\n";
        QTest::newRow("no Authorization")
            << QByteArray("GET %P HTTP/1.1\r\nHost: %H\r\n\r\n") << 401;
        QTest::newRow("token with one byte changed")
            << QByteArray("GET %P HTTP/1.1\r\nHost: %H\r\nAuthorization: %t\r\n\r\n") << 401;
        QTest::newRow("token and more")
            << QByteArray("GET %P HTTP/1.1\r\nHost: %H\r\nAuthorization: %Tx\r\n\r\n") << 401;
        QTest::newRow("Bearer token")
            << QByteArray("GET %P HTTP/1.1\r\nHost: %H\r\nAuthorization: Bearer %T\r\n\r\n") << 401;
        QTest::newRow("POST") << QByteArray("POST %P HTTP/1.1\r\nHost: %H\r\nAuthorization: "
                                            "%T\r\nContent-Length: 2\r\n\r\n{}")
                              << 405;
        QTest::newRow("HEAD") << QByteArray(good).replace("GET", "HEAD") + "\r\n" << 405;
        QTest::newRow("another path") << QByteArray(good).replace("%P", "/") + "\r\n" << 404;
        QTest::newRow("the path and a query") << QByteArray(good).replace("%P", "%P?a=1") + "\r\n"
                                              << 404;
        QTest::newRow("a rebinding name")
            << QByteArray(good).replace("%H", "evil.example:%p") + "\r\n"
            << 403;
        QTest::newRow("another port") << QByteArray(good).replace("%H", "127.0.0.1:1") + "\r\n"
                                      << 403;
        QTest::newRow("no Host") << QByteArray("GET %P HTTP/1.1\r\nAuthorization: %T\r\n\r\n")
                                 << 403;
        QTest::newRow("Origin") << good + "Origin: http://127.0.0.1:%p\r\n\r\n" << 403;
        QTest::newRow("two Host fields") << good + "Host: %H\r\n\r\n" << 400;
        // Only the field lines lose their \r. The head still ends in \r\n\r\n, so the endpoint
        // sees a finished request and has to judge its line ends.
        QTest::newRow("bare line feeds") << QByteArray(good).replace("\r\n", "\n") + "\r\n\r\n"
                                         << 400;
        QTest::newRow("not HTTP") << QByteArray("GET %P\r\n\r\n") << 400;
        // The padding alone is 16384 bytes, so the head is over the limit whatever the lengths of
        // path, host and token.
        QTest::newRow("past 16 KiB") << good + "X-Pad: " + QByteArray(16 * 1024, 'a') + "\r\n\r\n"
                                     << 431;
    }
    void refuses() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, status);
        QByteArray wrongToken = _endpoint->token();
        // Picks a letter that differs from the one in place, so the wrong token is never equal to
        // the right one and keeps its length.
        wrongToken[10] = wrongToken[10] == 'a' ? 'b' : 'a';
        // The placeholders differ in case (%T and %t, %P and %p) and the replacement respects it.
        // They are filled in here because port, path and token belong to the endpoint that init()
        // has just made.
        bytes.replace("%P", path())
            .replace("%H", hostField())
            .replace("%T", _endpoint->token())
            .replace("%t", wrongToken)
            .replace("%p", QByteArray::number(port()));
        const Answer answer = ask(bytes);
        QCOMPARE(answer.status, status);
        QVERIFY(!answer.body["code"].toString().isEmpty());
        QVERIFY(answer.head.contains("\r\nCache-Control: no-store"));
        QVERIFY2(!answer.head.contains(_endpoint->token()) &&
                     !QJsonDocument(answer.body).toJson().contains(_endpoint->token()),
                 "a refusal quotes the token");
        QCOMPARE(_renewals, 0);
    }

    // Near the expiry, the requests that come meanwhile share one renewal; a failed renewal is
    // answered 503 with its cause, and the next request tries again.
    void renewsOnceForConcurrentRequests() {
        // Moves the clock by 2760 s, which leaves 840 s of the hour, the same case as the row with
        // 14 minutes left in renewalTime_data().
        _now = _now.addSecs(3600 - 14 * 60);
        QTcpSocket sockets[3];
        for (QTcpSocket &socket : sockets) {
            QVERIFY(connectTo(socket));
            socket.write(request());
        }
        QTRY_COMPARE(_renewals, 1);
        // Gives a second renewal time to show itself, should one of the other requests start its
        // own.
        QTest::qWait(100);
        QCOMPARE(_renewals, 1);
        _renewal->addResult(credentialsNamed("ASIASECOND", _now.addSecs(3600)));
        _renewal->finish();
        for (QTcpSocket &socket : sockets) {
            const Answer answer = readAnswer(socket);
            QCOMPARE(answer.status, 200);
            QCOMPARE(answer.body["AccessKeyId"], "ASIASECOND");
        }
        QCOMPARE(ask(request()).body["AccessKeyId"], "ASIASECOND");
        QCOMPARE(_renewals, 1);

        // The second credentials now have 60 s left. The failed renewal is still answered 503, not
        // with the keys that are about to expire.
        _now = _now.addSecs(3600 - 60);
        QTcpSocket failing;
        QVERIFY(connectTo(failing));
        failing.write(request());
        QTRY_COMPARE(_renewals, 2);
        _renewal->setException(
            std::make_exception_ptr(RoadError(FailedAt::Sts, u"AWS STS refused: Throttling"_s)));
        _renewal->finish();
        Answer answer = readAnswer(failing);
        QCOMPARE(answer.status, 503);
        QCOMPARE(answer.body["code"], "StsFailed");
        QCOMPARE(answer.body["message"], "AWS STS refused: Throttling");

        // The same socket is used again, so this also shows that a 503 leaves the connection open.
        failing.write(request());
        QTRY_COMPARE(_renewals, 3);
        _renewal->addResult(credentialsNamed("ASIATHIRD", _now.addSecs(3600)));
        _renewal->finish();
        QCOMPARE(readAnswer(failing).body["AccessKeyId"], "ASIATHIRD");
    }

    void renewalTime_data() {
        QTest::addColumn<qint64>("lifetime");
        QTest::addColumn<qint64>("left");
        QTest::addColumn<bool>("due");
        QTest::newRow("an hour, 16 minutes left") << 3600LL << 960LL << false;
        QTest::newRow("an hour, 14 minutes left") << 3600LL << 840LL << true;
        QTest::newRow("expired") << 3600LL << -5LL << true;
        // Fifteen-minute credentials are not fetched again for every request.
        QTest::newRow("15 minutes, just fetched") << 900LL << 899LL << false;
        QTest::newRow("15 minutes, 8 left") << 900LL << 480LL << false;
        QTest::newRow("15 minutes, 7 left") << 900LL << 420LL << true;
    }
    void renewalTime() {
        QFETCH(qint64, lifetime);
        QFETCH(qint64, left);
        QFETCH(bool, due);
        const QDateTime expiration = _now.addSecs(lifetime);
        // The arguments after the credentials are the time they were fetched and the time to
        // judge. With 900 s of life and 420 left, the latter is 480 s after the fetch; a negative
        // left lies past the expiry.
        QCOMPARE(CredentialsEndpoint::renewalDue(credentialsNamed("A", expiration), _now,
                                                 expiration.addSecs(-left)),
                 due);
    }

    // Thirty-two connections at once; the next waits for one of them to go, and is served.
    void holdsAtMostThirtyTwoConnections() {
        QTcpSocket held[CredentialsEndpoint::connectionLimit];
        for (QTcpSocket &socket : held)
            QVERIFY(connectTo(socket));
        QTcpSocket waiting;
        QVERIFY(connectTo(waiting)); // the system's queue takes it
        waiting.write(request());
        // Half a second is far below the 5 s idle limit, so no held connection can have made room
        // by timing out.
        QCOMPARE(readAnswer(waiting, 500).status, 0);
        // Frees one place. The waiting request was written before, so it is not sent again.
        held[0].disconnectFromHost();
        QCOMPARE(readAnswer(waiting).status, 200);
    }

    // An idle connection, and one whose request trickles in, are dropped after 5 s.
    void dropsIdleConnections() {
        QTcpSocket idle, trickling;
        QVERIFY(connectTo(idle));
        QVERIFY(connectTo(trickling));
        QElapsedTimer clock;
        clock.start();
        const QByteArray bytes = request();
        // Stops before the last byte, so the request is never complete. At 50 ms a byte its
        // roughly 150 bytes would take over 7 s, longer than the limit.
        for (qsizetype i = 0; i < bytes.size() - 1 && clock.elapsed() < 7000; ++i) {
            trickling.write(bytes.mid(i, 1));
            QTest::qWait(50);
            if (trickling.state() != QAbstractSocket::ConnectedState)
                break;
        }
        QTRY_COMPARE_WITH_TIMEOUT(idle.state(), QAbstractSocket::UnconnectedState, 7000);
        // If each byte started the 5 s anew, this connection would outlive the loop by more than
        // the one second allowed here.
        QTRY_COMPARE_WITH_TIMEOUT(trickling.state(), QAbstractSocket::UnconnectedState, 1000);
        // Guards against dropping too early; the half second below 5 s leaves room for timers that
        // are not exact.
        QVERIFY(clock.elapsed() >= 4500);
    }
};

QTEST_GUILESS_MAIN(CredentialsEndpointTest)
#include "credentials_endpoint_test.moc"
