/*
 * Runs OrvoClient against a local HTTPS server and checks both the request on the wire and what
 * each kind of answer turns into. Table rows name an operation as text; run() maps it to a client
 * method, and outcome() waits for the future and flattens its value or error into a string that a
 * row can state as its expectation. The server is replaced for each row, so request counts start
 * at zero, while the network manager is shared by the whole class. A client has to stay alive
 * until its future has finished, because destroying it ends its requests.
 */
#include "core/model/errors.h"
#include "core/portal/orvo_client.h"
#include "support/closed_loopback_port.h"
#include "support/error_kind.h"
#include "support/http_stand_in.h"
#include "support/test_ca.h"

#include <QDeadlineTimer>
#include <QNetworkAccessManager>
#include <QTest>
#include <memory>

namespace {

// The same text is written out in the echo body of statusOtherThan200; change both together, or
// the check for a leaked token no longer tests anything.
const QString token = QStringLiteral("tok-123.abc");

// Keeps the order of the list, so a2 before a1 gives [a2,a1], and an empty list gives [] rather
// than an empty string.
QString describe(const QList<App> &apps) {
    QStringList ids;
    for (const App &app : apps)
        ids.append(app.id());
    return QLatin1Char('[') + ids.join(QLatin1Char(',')) + QLatin1Char(']');
}

// Values of one attribute are joined by a bar and attributes by a comma: n with v and m with x and
// y give [n=v,m=x|y].
QString describe(const QList<Attribute> &attributes) {
    QStringList entries;
    for (const Attribute &attribute : attributes)
        entries.append(attribute.name() + QLatin1Char('=') +
                       attribute.values().join(QLatin1Char('|')));
    return QLatin1Char('[') + entries.join(QLatin1Char(',')) + QLatin1Char(']');
}

QString describe(const SamlAssertion &assertion) {
    return QStringLiteral("saml:") + assertion.data();
}

// The value of a future once it has finished, or the kind of error it ended with.
template <typename T> QString outcome(QFuture<T> future) {
    const QDeadlineTimer deadline(20'000);
    // Replies are delivered through this thread's event loop, so it has to keep turning while the
    // test waits.
    while (!future.isFinished() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Must come before result(), which would block the very thread that has to deliver the answer.
    if (!future.isFinished())
        return QStringLiteral("unfinished");
    // result() rethrows the exception stored in the future; for a value, its type selects the
    // describe overload.
    try {
        return describe(future.result());
    } catch (const HttpStatusError &error) {
        // The message is inserted last, so a percent sign and digit inside it are not taken for a
        // placeholder.
        return QStringLiteral("HttpStatusError %1: %2").arg(error.status()).arg(error.message());
    } catch (...) {
        return errorKindOf(std::current_exception());
    }
}

// The requests depend on the id alone; the other fields are filler.
App appWithId(const QString &id) {
    return App(id, QStringLiteral("name"), std::nullopt, QStringLiteral("aws-console"));
}

// The two list operations ignore appId. A name that matches none of the comparisons falls through
// to the assertion call, so a misspelt row would test that one.
QString run(const OrvoClient &client, const QString &operation, const QString &appId) {
    if (operation == u"listMyApps")
        return outcome(client.listMyApps());
    if (operation == u"listMyAwsConsoleApps")
        return outcome(client.listMyAwsConsoleApps());
    if (operation == u"listMyAppAttributes")
        return outcome(client.listMyAppAttributes(appWithId(appId)));
    return outcome(client.getMyAppSamlAssertion(appWithId(appId)));
}

const QStringList operations = {"listMyApps", "listMyAwsConsoleApps", "listMyAppAttributes",
                                "getMyAppSamlAssertion"};

// The outer id is the app's own and the nested one its template, which the console filter looks
// at. Both go in unescaped, so rows can plant raw bytes that are not valid UTF-8.
QByteArray appEntry(const char *id, const char *templateId) {
    return QByteArray(R"({"id":")") + id + R"(","name":"n","iconUrl":null,"app":{"id":")" +
           templateId + R"(","url":"u","name":"m"}})";
}

} // namespace

class OrvoClientTest : public QObject {
    Q_OBJECT

    TestCa _ca;
    QNetworkAccessManager _network;
    std::unique_ptr<HttpStandIn> _portal;

    // Valid between init and cleanup, as it reads the server's address. Passed straight to run(),
    // the temporary lives until the whole expression ends, and so until the future has been read.
    OrvoClient client() {
        return OrvoClient(_network, Authorization(token), _portal->baseUrl(), _ca.caCertificates());
    }

private slots:
    void init() {
        _portal = std::make_unique<HttpStandIn>();
        QVERIFY(_portal->start(_ca));
    }

    void cleanup() { _portal.reset(); }

    void wireRequest_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("appId");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query");
        // A null string stands for a URL without any query, which wireRequest tells apart from an
        // empty one through isNull().
        const QString none;
        QTest::newRow("apps") << "listMyApps"
                              << ""
                              << "/app/v1/my-apps"
                              << "access=SAML2";
        // The same request as for listMyApps: the selection of console apps happens in the client,
        // after the answer has arrived.
        QTest::newRow("aws console apps") << "listMyAwsConsoleApps"
                                          << ""
                                          << "/app/v1/my-apps"
                                          << "access=SAML2";
        QTest::newRow("attributes") << "listMyAppAttributes"
                                    << "0oa1"
                                    << "/app/v1/my-apps/0oa1/attributes" << none;
        QTest::newRow("assertion") << "getMyAppSamlAssertion"
                                   << "0oa1"
                                   << "/app/v1/my-apps/0oa1/saml-assertion" << none;
        QTest::newRow("space in id") << "listMyAppAttributes"
                                     << "a b"
                                     << "/app/v1/my-apps/a%20b/attributes" << none;
        // The slash has to be encoded, or the id would split into two path segments and address
        // another resource.
        QTest::newRow("slash in id") << "getMyAppSamlAssertion"
                                     << "a/b"
                                     << "/app/v1/my-apps/a%2Fb/saml-assertion" << none;
        // With its slashes encoded the id is one segment, ..%2F..%2Fadmin, so no segment is a bare
        // pair of dots that would climb the path.
        QTest::newRow("step back in id") << "listMyAppAttributes"
                                         << "../../admin"
                                         << "/app/v1/my-apps/..%2F..%2Fadmin/attributes" << none;
        // Three dots are an ordinary segment with no special meaning in a path, so this id is
        // sent, unlike one or two dots.
        QTest::newRow("three dots") << "listMyAppAttributes"
                                    << "..."
                                    << "/app/v1/my-apps/.../attributes" << none;
        // The percent sign is itself encoded: decoding %252F once gives back the id %2F, not a
        // slash.
        QTest::newRow("percent in id") << "listMyAppAttributes"
                                       << "%2F"
                                       << "/app/v1/my-apps/%252F/attributes" << none;
        // é becomes its two UTF-8 bytes, C3 A9. Left bare, the question mark would begin a query
        // and the hash would cut off the rest as a fragment.
        QTest::newRow("query and fragment marks")
            << "listMyAppAttributes"
            << "é?x=1#f"
            << "/app/v1/my-apps/%C3%A9%3Fx%3D1%23f/attributes" << none;
    }

    void wireRequest() {
        QFETCH(QString, operation);
        QFETCH(QString, appId);
        QFETCH(QString, path);
        QFETCH(QString, query);
        // This body does not suit the assertion operation, but the outcome is dropped here; what
        // counts is the request.
        _portal->setAnswer(200, R"({"data":[]})");

        run(client(), operation, appId);

        QCOMPARE(_portal->requests().size(), 1);
        const HttpStandIn::Request &request = _portal->requests().first();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.body, QByteArray());
        QCOMPARE(request.url.path(QUrl::FullyEncoded), path);
        // QCOMPARE treats a null and an empty string as equal, so the comparison of the query text
        // below would miss a lone question mark.
        QCOMPARE(request.url.hasQuery(), !query.isNull());
        QCOMPARE(request.url.query(QUrl::FullyEncoded), query);
        QCOMPARE(request.header("authorization"), "Bearer " + token.toUtf8());
        QCOMPARE(request.header("content-type"), QByteArray("application/json"));
        QCOMPARE(request.header("content-length"), QByteArray("0"));
        // Everything else on the wire is the HTTP client's own.
        const QList<QByteArray> clientDefaults = {
            "host",          "connection",   "user-agent",    "accept-encoding", "accept-language",
            "authorization", "content-type", "content-length"};
        for (const QByteArray &name : request.headers.keys())
            QVERIFY2(clientDefaults.contains(name), name.constData());
    }

    // Encoding cannot help these ids, because dots stay as they are: /my-apps/../attributes would
    // normalise to /attributes, and an empty id would leave an empty segment.
    void unsafeAppIdFailsBeforeSending_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("appId");
        for (const char *operation : {"listMyAppAttributes", "getMyAppSamlAssertion"})
            for (const char *id : {"", ".", ".."})
                QTest::addRow("%s '%s'", operation, id) << operation << id;
    }

    void unsafeAppIdFailsBeforeSending() {
        QFETCH(QString, operation);
        QFETCH(QString, appId);
        const OrvoClient portal = client();
        const App app = appWithId(appId);
        // Converting to QFuture<void> drops the result type, so both operations fit one variable;
        // a stored exception is still kept.
        QFuture<void> future = operation == u"listMyAppAttributes"
                                   ? QFuture<void>(portal.listMyAppAttributes(app))
                                   : QFuture<void>(portal.getMyAppSamlAssertion(app));
        // No event has been processed since the call, so the refusal must already be in the future
        // when the method returns.
        QVERIFY(future.isFinished());
        QVERIFY_THROWS_EXCEPTION(InvalidArgumentError, future.waitForFinished());
        // Gives a request sent by mistake time to arrive; without the wait the count could be zero
        // merely because the event loop had not run.
        QTest::qWait(100);
        QCOMPARE(_portal->requests().size(), 0);
    }

    // Any status but 200 is a failure that names the status, whatever the body holds: an
    // absence of data would look like a user with nothing assigned. Neither the token nor the
    // body (which may echo the request) reaches the message.
    void statusOtherThan200_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("status");
        for (const QString &operation : operations)
            for (int status : {401, 403, 404, 500, 204, 201, 302})
                QTest::addRow("%s %d", qPrintable(operation), status) << operation << status;
    }

    void statusOtherThan200() {
        QFETCH(QString, operation);
        QFETCH(int, status);
        // Apart from the status these are usable answers, so a client that overlooked the status
        // would return a value. The assertion body also repeats the token, to catch a message that
        // quotes the body.
        const QByteArray body = operation == u"getMyAppSamlAssertion"
                                    ? QByteArray(R"({"data":"PHNhbWw+","echo":"tok-123.abc"})")
                                    : R"({"data":[)" + appEntry("a1", "aws-console") + "]}";
        // A redirect that was followed would reach the same fake a second time.
        const QByteArray location = _portal->baseUrl().toEncoded() + "/app/v1/my-apps/x/attributes";
        _portal->setAnswer(status, body, "application/json", location);

        const QString outcome = run(client(), operation, "a1");
        QVERIFY2(outcome.startsWith(QStringLiteral("HttpStatusError %1: ").arg(status)),
                 qPrintable(outcome));
        // Looks at the text after the first colon, which is the error's own message. The prefix
        // added by outcome() already holds the number and would make the check pass by itself.
        QVERIFY2(outcome.section(u':', 1).contains(QString::number(status)), qPrintable(outcome));
        QVERIFY(!outcome.contains(token));
        QVERIFY(!outcome.contains(u"PHNhbWw+"));
        QVERIFY(!outcome.contains(u'\n'));
        // A followed redirect or a repeated attempt would show up as a second request.
        QCOMPARE(_portal->requests().size(), 1);
    }

    void answer_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        const QByteArray json = "application/json";
        const QByteArray a1 = appEntry("a1", "aws-console");
        const QByteArray a2 = appEntry("a2", "aws-console");

        QTest::newRow("apps in order")
            << "listMyApps" << json << "{\"data\":[" + a2 + "," + a1 + "]}"
            << "[a2,a1]";
        QTest::newRow("other members ignored")
            << "listMyApps" << json << "{\"next\":7,\"data\":[" + a1 + "]}"
            << "[a1]";
        QTest::newRow("empty data") << "listMyApps" << json << QByteArray(R"({"data":[]})") << "[]";
        // The bytes C3 A9 are é in UTF-8 but two characters in Latin-1, so the expected [é] shows
        // that the declared charset is ignored.
        QTest::newRow("Latin-1 charset read as UTF-8")
            << "listMyApps" << QByteArray("application/json; charset=ISO-8859-1")
            << "{\"data\":[" + appEntry("\xc3\xa9", "x") + "]}"
            << "[é]";
        // A lone E9 is é in Latin-1 but malformed UTF-8. The answer is refused as a whole instead
        // of getting a replacement character.
        QTest::newRow("Latin-1 bytes") << "listMyApps" << QByteArray("text/plain; charset=latin1")
                                       << "{\"data\":[" + appEntry("\xe9", "x") + "]}"
                                       << "FormatError";
        // The JSON is complete before the stray byte, so the check has to cover the entire body.
        QTest::newRow("truncated UTF-8 at the end")
            << "listMyApps" << json << QByteArray("{\"data\":[]}\xc3") << "FormatError";
        // FormatError means that the body could not be decoded or parsed; TypeError, in the rows
        // below, means valid JSON of the wrong shape.
        QTest::newRow("not JSON") << "listMyApps" << json << QByteArray("{\"data\":[]")
                                  << "FormatError";
        QTest::newRow("empty body") << "listMyApps" << json << QByteArray() << "FormatError";
        QTest::newRow("top level an array")
            << "listMyApps" << json << QByteArray("[[]]") << "TypeError";
        QTest::newRow("data null")
            << "listMyApps" << json << QByteArray(R"({"data":null})") << "TypeError";
        QTest::newRow("data missing")
            << "listMyApps" << json << QByteArray(R"({"apps":[]})") << "TypeError";
        QTest::newRow("data an object")
            << "listMyApps" << json << QByteArray(R"({"data":{}})") << "TypeError";
        // The first entry is good, yet no partial list comes back, which could pass for the user's
        // full set of apps.
        QTest::newRow("one refused entry empties the list")
            << "listMyApps" << json << "{\"data\":[" + a1 + R"(,{"id":"a2"}]})"
            << "TypeError";

        // The template must match exactly: AWS-Console differs in case and the last entry has a
        // trailing blank, so both are dropped along with okta-app.
        QTest::newRow("aws console apps kept in order")
            << "listMyAwsConsoleApps" << json
            << "{\"data\":[" + a1 + "," + appEntry("b", "okta-app") + "," + a2 + "," +
                   appEntry("c", "AWS-Console") + "," + appEntry("d", "aws-console ") + "]}"
            << "[a1,a2]";
        // Entries are checked before they are filtered, so a malformed one fails the call instead
        // of being skipped as not a console app.
        QTest::newRow("aws console apps, refused entry")
            << "listMyAwsConsoleApps" << json << QByteArray(R"({"data":[1]})") << "TypeError";

        // A value may be a single string or an array of strings; the single one reads as a list of
        // one.
        QTest::newRow("attributes")
            << "listMyAppAttributes" << json
            << QByteArray(R"({"data":[{"name":"n","value":"v"},{"name":"m","value":["x","y"]}]})")
            << "[n=v,m=x|y]";
        QTest::newRow("attributes, data null")
            << "listMyAppAttributes" << json << QByteArray(R"({"data":null})") << "TypeError";
        QTest::newRow("attributes, one refused")
            << "listMyAppAttributes" << json
            << QByteArray(R"({"data":[{"name":"n","value":"v"},{"name":"m","value":null}]})")
            << "TypeError";

        // The data comes back exactly as received, still in its Base64 form.
        QTest::newRow("assertion") << "getMyAppSamlAssertion" << json
                                   << QByteArray(R"({"data":"PHNhbWw+"})") << "saml:PHNhbWw+";
        QTest::newRow("assertion, data null")
            << "getMyAppSamlAssertion" << json << QByteArray(R"({"data":null})") << "TypeError";
        QTest::newRow("assertion, data missing")
            << "getMyAppSamlAssertion" << json << QByteArray("{}") << "TypeError";
        QTest::newRow("assertion, data an array")
            << "getMyAppSamlAssertion" << json << QByteArray(R"({"data":["x"]})") << "TypeError";
        QTest::newRow("assertion, invalid UTF-8")
            << "getMyAppSamlAssertion" << json << QByteArray("{\"data\":\"\xff\"}")
            << "FormatError";
    }

    void answer() {
        QFETCH(QString, operation);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        _portal->setAnswer(200, body, contentType);
        QCOMPARE(run(client(), operation, "a1"), expected);
    }

    void transportFailure_data() {
        QTest::addColumn<bool>("listening");
        QTest::addColumn<bool>("trustTestCa");
        QTest::newRow("nothing listening") << false << true;
        QTest::newRow("untrusted certificate") << true << false;
    }

    void transportFailure() {
        QFETCH(bool, listening);
        QFETCH(bool, trustTestCa);
        const ClosedLoopbackPort closed;
        const QUrl baseUrl = listening
                                 ? _portal->baseUrl()
                                 : QUrl(QStringLiteral("https://127.0.0.1:%1").arg(closed.port()));
        // With an empty list the client does not know the test CA, so the TLS handshake fails
        // before a request is sent.
        const OrvoClient portal(_network, Authorization(token), baseUrl,
                                trustTestCa ? _ca.caCertificates() : QList<QSslCertificate>{});
        for (const QString &operation : operations)
            QCOMPARE(run(portal, operation, "a1"), "NetworkError");
        QCOMPARE(_portal->requests().size(), 0);
    }

    // A screen that leaves takes its client along: its requests end, and their futures fail
    // instead of waiting for an answer nobody reads.
    void requestsEndWithTheirClient() {
        // A good answer is ready, so a request that outlived its client would end as [a1] and not
        // as an error.
        _portal->setAnswer(200, "{\"data\":[" + appEntry("a1", "x") + "]}");
        auto portal = std::make_unique<OrvoClient>(client());
        const QFuture<QList<App>> first = portal->listMyApps();
        // Two requests are open at once, to show that the client ends more than just its latest
        // one.
        const QFuture<QList<App>> second = portal->listMyApps();
        portal.reset();
        // Checked before any event is processed: destroying the client must itself finish the
        // futures, not leave that to a later turn of the loop.
        QVERIFY(first.isFinished() && second.isFinished());
        QCOMPARE(outcome(first), "NetworkError");
        QCOMPARE(outcome(second), "NetworkError");
    }
};

// A core application is enough for networking and the event loop, so the test needs no display.
QTEST_GUILESS_MAIN(OrvoClientTest)
#include "orvo_client_test.moc"
