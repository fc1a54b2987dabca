#include "core/net/one_time_redirect.h"
#include "support/headless_chromium.h"
#include "support/http_stand_in.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using namespace std::chrono_literals;

// The whole answer to one raw request on a connection of its own, or on the one given.
QByteArray ask(const QUrl &address, const QByteArray &request, QTcpSocket *kept = nullptr) {
    QTcpSocket own;
    QTcpSocket &socket = kept ? *kept : own;
    if (!kept)
        socket.connectToHost(QHostAddress::LocalHost, quint16(address.port()));
    if (!kept && !socket.waitForConnected(5'000))
        return "(no connection)";
    socket.write(request);
    QByteArray answer;
    // A connection the server keeps open ends the wait at its limit, with what came so far.
    static_cast<void>(QTest::qWaitFor(
        [&] {
            answer += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        },
        5'000));
    return answer + socket.readAll();
}

QByteArray get(const QByteArray &path, const QByteArray &method = "GET") {
    return method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

QByteArray pathOf(const QUrl &address) {
    return address.path(QUrl::FullyEncoded).toLatin1();
}

bool refusesConnections(const QUrl &address) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(address.port()));
    return !socket.waitForConnected(2'000);
}

} // namespace

// The one-time loopback address a secret URL is handed to the browser through.
class OneTimeRedirectTest : public QObject {
    Q_OBJECT

    const QUrl target{u"http://127.0.0.1:9/federation?Action=login&SigninToken=s3cr%2Bt"_s};

private slots:
    // A real browser follows it to the page behind; the address then serves nobody.
    void browserLandsOnTheTarget() {
        HttpStandIn page;
        QVERIFY(page.startPlain());
        page.enqueue(HttpStandIn::Reply::raw(HttpStandIn::Reply::closingAnswer(
            200, "<html><body><p id=landed>Signed in to the console</p></body></html>",
            "text/html")));
        const QUrl behind(
            QString::fromLatin1(page.baseUrl().toEncoded() + "/federation?Action=login&x=a%2Bb"));
        OneTimeRedirect redirect(behind, 30s);
        // Opened before the browser comes, to ask again once it has been served.
        QTcpSocket early;
        early.connectToHost(QHostAddress::LocalHost, quint16(redirect.address().port()));
        QVERIFY(early.waitForConnected(5'000));

        QTemporaryDir profile;
        QProcess chromium;
        chromium.start(u"chromium"_s,
                       headlessChromiumArguments(profile.path()) +
                           QStringList{u"--dump-dom"_s, redirect.address().toString()});
        QVERIFY2(chromium.waitForStarted(), "chromium is not installed");
        QTRY_VERIFY_WITH_TIMEOUT(chromium.state() == QProcess::NotRunning, 60'000);
        QVERIFY2(chromium.readAllStandardOutput().contains("Signed in to the console"),
                 chromium.readAllStandardError().constData());
        QVERIFY(redirect.taken().isFinished());
        redirect.taken().waitForFinished(); // throws if it failed
        // Then perhaps its icon.
        QCOMPARE(page.requests().constFirst().target, "/federation?Action=login&x=a%2Bb");

        QVERIFY(ask(redirect.address(), get(pathOf(redirect.address())), &early)
                    .startsWith("HTTP/1.1 404 "));
        QVERIFY(refusesConnections(redirect.address()));
    }

    void address() {
        OneTimeRedirect first(target, 30s);
        OneTimeRedirect second(target, 30s);
        static const QRegularExpression shape(u"^http://127\\.0\\.0\\.1:[0-9]+/[0-9a-f]{32}$"_s);
        QVERIFY2(shape.match(first.address().toString()).hasMatch(),
                 qPrintable(first.address().toString()));
        QVERIFY(first.address().path() != second.address().path());
    }

    // Nothing but a GET of the path is answered with the target; every other request leaves
    // it waiting for that one.
    void onlyTheFirstGetOfThePath_data() {
        QTest::addColumn<QByteArray>("request"); // PATH stands for the address's path
        QTest::newRow("another path") << get("/0123456789abcdef0123456789abcdef");
        QTest::newRow("the path with more") << get("PATH/x");
        QTest::newRow("the path cut short") << get("PATH").chopped(20) + " HTTP/1.1\r\n\r\n";
        QTest::newRow("the root") << get("/");
        QTest::newRow("a POST") << get("PATH", "POST");
        QTest::newRow("a HEAD") << get("PATH", "HEAD");
        QTest::newRow("an absolute target") << get("http://127.0.0.1PATH");
        QTest::newRow("no version") << "GET PATH\r\n\r\n"_ba;
    }
    void onlyTheFirstGetOfThePath() {
        QFETCH(QByteArray, request);
        OneTimeRedirect redirect(target, 30s);
        request.replace("PATH", pathOf(redirect.address()));
        const QByteArray refused = ask(redirect.address(), request);
        QVERIFY2(refused.startsWith("HTTP/1.1 404 "), refused.constData());
        QVERIFY(!refused.contains("SigninToken"));
        QVERIFY(!redirect.taken().isFinished());

        const QByteArray path = pathOf(redirect.address());
        // Headers in pieces, as a slow client sends them.
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(redirect.address().port()));
        QVERIFY(socket.waitForConnected(5'000));
        socket.write("GET " + path + " HTTP/1.1\r\n");
        QVERIFY(socket.waitForBytesWritten(5'000));
        QTest::qWait(50);
        const QByteArray answer = ask(redirect.address(), "Host: 127.0.0.1\r\n\r\n", &socket);
        QVERIFY2(answer.startsWith("HTTP/1.1 302 "), answer.constData());
        QVERIFY(answer.contains("\r\nLocation: " + target.toEncoded() + "\r\n"));
        QVERIFY(answer.contains("\r\nCache-Control: no-store\r\n"));
        QVERIFY(answer.contains("\r\nReferrer-Policy: no-referrer\r\n"));
        QTRY_VERIFY(redirect.taken().isFinished());
        QVERIFY(refusesConnections(redirect.address()));
    }

    void headersWithoutEndAreCut() {
        OneTimeRedirect redirect(target, 30s);
        const QByteArray answer =
            ask(redirect.address(), "GET " + pathOf(redirect.address()) +
                                        " HTTP/1.1\r\nX: " + QByteArray(64 * 1024, 'a'));
        QVERIFY2(!answer.contains("302"), answer.left(100).constData());
        QVERIFY(!redirect.taken().isFinished());
    }

    // Given up after the limit: the future fails and the address is closed.
    void timeLimit() {
        OneTimeRedirect redirect(target, 100ms);
        QFuture<void> taken = redirect.taken();
        QTRY_VERIFY(taken.isFinished());
        QVERIFY_THROWS_EXCEPTION(RedirectTimeoutError, taken.waitForFinished());
        QVERIFY(refusesConnections(redirect.address()));
    }
};

QTEST_GUILESS_MAIN(OneTimeRedirectTest)
#include "one_time_redirect_test.moc"
