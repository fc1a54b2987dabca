/*
 * Follows a role from its ARN to a signed-in console page: the ARN picks a partition, the
 * partition gives the sign-in base and limits the destination, and a client on that base trades
 * credentials for a token and builds the login URL. Table rows feed shared test bodies, which
 * match a refused input by the error it throws. The network cases talk to a loopback server or a
 * closed loopback port and keep the event loop running while they wait, so the tests need no AWS
 * account.
 */
#include "core/aws/console_destination.h"
#include "core/aws/console_partition.h"
#include "core/aws/federation_client.h"
#include "support/closed_loopback_port.h"
#include "support/error_kind.h"
#include "support/http_stand_in.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTest>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

// The secret and the token hold characters that mean something in a query: an unescaped "&" would
// cut the value short. The refusal row that echoes the secret repeats this exact text, so the two
// must change together. The expiry is fixed once, an hour after the program starts.
const Credentials credentials{u"ASIAEXAMPLE0000001"_s,
                              QDateTime::currentDateTimeUtc().addSecs(3600),
                              u"secret+/=Key&0001"_s,
                              u"token/with+plus=and&amp"_s,
                              {}};

// Each query value decoded once, as the endpoint reads it.
QHash<QString, QString> queryOf(const QUrl &url) {
    QHash<QString, QString> values;
    // The query is split at "&" and "=" before the parts are decoded, so an escaped "%26" stays
    // inside its value. A name that occurs twice keeps only its last value here.
    for (const auto &[name, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
        values.insert(name, value);
    return values;
}

// Runs the event loop while waiting, because the network reply is delivered on this same thread
// and a blocking wait would hold it up. A future that ends in an exception also counts as
// finished; false means 20 seconds went by.
template <typename T> bool finishes(const QFuture<T> &future) {
    return QTest::qWaitFor([&future] { return future.isFinished(); }, 20'000);
}

} // namespace

// Where a role signs in to the console, where it lands, and the federation endpoint's
// answers.
class ConsoleFederationTest : public QObject {
    Q_OBJECT

private slots:
    // The role's partition picks the sign-in and console hosts; the destination must stay on
    // that console.
    void partitionsAndDestinations_data() {
        // Each row streams its values in the order of these columns, and the body fetches them by
        // name.
        QTest::addColumn<QString>("roleArn");
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("destination");
        QTest::addColumn<QString>("signInBase"); // empty: the partition is refused
        // The URL the sign-in lands on, or the refused argument's name.
        QTest::addColumn<QString>("expected");
        const QString aws = u"arn:aws:iam::123456789012:role/Developer"_s;
        // The path inside the role name must not disturb how the partition is read.
        const QString china = u"arn:aws-cn:iam::123456789012:role/path/Operator"_s;
        const QString govCloud = u"arn:aws-us-gov:iam::123456789012:role/Auditor"_s;
        const QString awsSignIn = u"https://signin.aws.amazon.com"_s;

        // With neither a service nor a destination, the service part of the path becomes
        // "console". The region in the expected URLs is the eu-west-1 that the test body passes.
        QTest::newRow("aws, console home")
            << aws << QString() << QString() << awsSignIn
            << u"https://console.aws.amazon.com/console/home?region=eu-west-1"_s;
        QTest::newRow("aws, a service")
            << aws << u"cloudwatch"_s << QString() << awsSignIn
            << u"https://console.aws.amazon.com/cloudwatch/home?region=eu-west-1"_s;
        // The region is put in as given: eu-west-1 is accepted on the China console, so it is not
        // matched against the partition.
        QTest::newRow("aws-cn") << china << u"s3"_s << QString() << u"https://signin.amazonaws.cn"_s
                                << u"https://console.amazonaws.cn/s3/home?region=eu-west-1"_s;
        QTest::newRow("aws-us-gov")
            << govCloud << QString() << QString() << u"https://signin.amazonaws-us-gov.com"_s
            << u"https://console.amazonaws-us-gov.com/console/home?region=eu-west-1"_s;
        QTest::newRow("service with digits and dashes")
            << aws << u"route53-recovery-2"_s << QString() << awsSignIn
            << u"https://console.aws.amazon.com/route53-recovery-2/home?region=eu-west-1"_s;
        // From here on a refused row still has a sign-in base, since that step passes before the
        // destination is built. Unchecked, this service would give the path /s3/../iam/home, which
        // resolves to /iam/home, another service.
        QTest::newRow("service with a slash")
            << aws << u"s3/../iam"_s << QString() << awsSignIn << u"service"_s;
        QTest::newRow("service in capitals")
            << aws << u"S3"_s << QString() << awsSignIn << u"service"_s;
        // A question mark would start the query early and turn "/home" into part of a value.
        QTest::newRow("service with a query")
            << aws << u"s3?x=1"_s << QString() << awsSignIn << u"service"_s;

        // The page names us-east-1 while the body passes eu-west-1, and it must come back
        // unchanged: a full destination keeps its own region and its fragment.
        const QString page =
            u"https://console.aws.amazon.com/ec2/home?region=us-east-1#Instances:"_s;
        QTest::newRow("destination on the console host")
            << aws << QString() << page << awsSignIn << page;
        QTest::newRow("destination on a subdomain")
            << aws << QString() << u"https://us-east-1.console.aws.amazon.com/s3/buckets"_s
            << awsSignIn << u"https://us-east-1.console.aws.amazon.com/s3/buckets"_s;
        // QUrl lowercases the host as it parses, so the host check does not depend on case and the
        // result is in lower case.
        QTest::newRow("destination host in capitals")
            << aws << QString() << u"https://CONSOLE.aws.amazon.com/iam/"_s << awsSignIn
            << u"https://console.aws.amazon.com/iam/"_s;
        QTest::newRow("destination over http")
            << aws << QString() << u"http://console.aws.amazon.com/"_s << awsSignIn
            << u"destination"_s;
        // This host ends with the console's name but has no dot before it, so a bare suffix
        // comparison would let it through. A subdomain needs the dot.
        QTest::newRow("destination on a look-alike host")
            << aws << QString() << u"https://evilconsole.aws.amazon.com/"_s << awsSignIn
            << u"destination"_s;
        // The mirror case: the console's name is only the start of the host, which a prefix
        // comparison would accept.
        QTest::newRow("destination with the console as a prefix")
            << aws << QString() << u"https://console.aws.amazon.com.example.net/"_s << awsSignIn
            << u"destination"_s;
        // Everything before the "@" is user info, so the real host is example.net although the
        // text begins like the console's.
        QTest::newRow("destination with a user before the host")
            << aws << QString() << u"https://console.aws.amazon.com@example.net/"_s << awsSignIn
            << u"destination"_s;
        // Here the host is right, and the user info alone is the reason to refuse.
        QTest::newRow("destination with user info on the console")
            << aws << QString() << u"https://me:pw@console.aws.amazon.com/"_s << awsSignIn
            << u"destination"_s;
        QTest::newRow("destination on another port")
            << aws << QString() << u"https://console.aws.amazon.com:8443/"_s << awsSignIn
            << u"destination"_s;
        // The allowed host follows the role's partition: a page on the aws console is refused for
        // an aws-cn role.
        QTest::newRow("destination of another partition")
            << china << QString() << u"https://console.aws.amazon.com/s3/"_s
            << u"https://signin.amazonaws.cn"_s << u"destination"_s;
        // Without a scheme QUrl reads the whole text as a relative path, so there is no host to
        // compare.
        QTest::newRow("destination that is no URL")
            << aws << QString() << u"console.aws.amazon.com/s3"_s << awsSignIn << u"destination"_s;
        // Here the partition lookup itself throws, before the sign-in base is compared, so that
        // column stays empty.
        QTest::newRow("partition without a console")
            << u"arn:aws-iso:iam::123456789012:role/Developer"_s << QString() << QString()
            << QString() << u"roleArn"_s;
        QTest::newRow("role that is no ARN")
            << u"Developer"_s << QString() << QString() << QString() << u"roleArn"_s;
    }
    void partitionsAndDestinations() {
        QFETCH(QString, roleArn);
        QFETCH(QString, service);
        QFETCH(QString, destination);
        QFETCH(QString, signInBase);
        QFETCH(QString, expected);
        // One catch serves both outcomes. A row that should be refused but is not fails on
        // comparing a URL with an argument name, and a row refused by surprise fails the other way
        // round.
        try {
            const ConsolePartition partition = consolePartitionOf(roleArn);
            // The empty environment keeps an AWS_ENDPOINT_URL_SIGNIN set on the developer's
            // machine out of the result.
            QCOMPARE(federationBase(partition, {}).toString(), signInBase);
            const QUrl url = consoleDestination(partition, {u"eu-west-1"_s, service, destination});
            QCOMPARE(url.toString(QUrl::FullyEncoded), expected);
        } catch (const InvalidArgumentError &error) {
            QCOMPARE(error.name(), expected);
        }
    }

    // AWS_ENDPOINT_URL_SIGNIN replaces the sign-in base: https, or http to loopback only.
    void signInEndpointOverride_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("base"); // empty: refused
        // The trailing slash is dropped, so "/federation" can be appended without doubling it.
        QTest::newRow("https") << u"https://signin.example.net:8443/"_s
                               << u"https://signin.example.net:8443"_s;
        QTest::newRow("http to 127.0.0.1")
            << u"http://127.0.0.1:5000"_s << u"http://127.0.0.1:5000"_s;
        QTest::newRow("http to localhost")
            << u"http://localhost:5000"_s << u"http://localhost:5000"_s;
        QTest::newRow("http to ::1") << u"http://[::1]:5000"_s << u"http://[::1]:5000"_s;
        // The token request carries the secret key in its query, so plain http is kept to the
        // local machine.
        QTest::newRow("http elsewhere") << u"http://signin.example.net"_s << QString();
        QTest::newRow("another scheme") << u"ftp://127.0.0.1"_s << QString();
        // This parses with a valid scheme but an empty host, so checking the scheme alone is not
        // enough.
        QTest::newRow("no host") << u"https://"_s << QString();
        QTest::newRow("with a query") << u"https://signin.example.net/?a=b"_s << QString();
    }
    void signInEndpointOverride() {
        QFETCH(QString, value);
        QFETCH(QString, base);
        QProcessEnvironment environment;
        environment.insert(u"AWS_ENDPOINT_URL_SIGNIN"_s, value);
        // Called outside the try, so it must not throw: a one-digit account number is enough to
        // read the partition.
        const ConsolePartition partition = consolePartitionOf(u"arn:aws:iam::1:role/R"_s);
        try {
            QCOMPARE(federationBase(partition, environment).toString(), base);
        } catch (const FormatError &error) {
            // An accepted row that throws has a base and fails here, showing the error's own
            // message.
            QVERIFY2(base.isEmpty(), qPrintable(error.message()));
            // The message must name the variable, so that the user knows which setting to correct.
            QVERIFY(error.message().contains(u"AWS_ENDPOINT_URL_SIGNIN"_s));
        }
    }

    void region_data() {
        QTest::addColumn<QString>("asked"); // null: not asked
        QTest::addColumn<QString>("awsRegion");
        QTest::addColumn<QString>("awsDefaultRegion");
        QTest::addColumn<QString>("region"); // empty: refused
        // Every source holds a different region, so the result shows which one won. The order is
        // the asked region, AWS_REGION, AWS_DEFAULT_REGION, then the STS region.
        QTest::newRow("asked wins")
            << u"eu-central-1"_s << u"us-west-2"_s << u"us-east-2"_s << u"eu-central-1"_s;
        QTest::newRow("AWS_REGION")
            << QString() << u"us-west-2"_s << u"us-east-2"_s << u"us-west-2"_s;
        QTest::newRow("AWS_DEFAULT_REGION")
            << QString() << QString() << u"us-east-2"_s << u"us-east-2"_s;
        QTest::newRow("the STS region")
            << QString() << QString() << QString() << u"ap-northeast-2"_s;
        // A malformed region is refused even though the STS region is there to fall back on; a bad
        // value does not pass the choice to the next source.
        QTest::newRow("asked, malformed") << u"eu west"_s << QString() << QString() << QString();
        QTest::newRow("from the environment, malformed")
            << QString() << u"us-west-2&x=1"_s << QString() << QString();
    }
    void region() {
        QFETCH(QString, asked);
        QFETCH(QString, awsRegion);
        QFETCH(QString, awsDefaultRegion);
        QFETCH(QString, region);
        QProcessEnvironment environment;
        // An empty column leaves the variable unset rather than set to an empty string.
        if (!awsRegion.isEmpty())
            environment.insert(u"AWS_REGION"_s, awsRegion);
        if (!awsDefaultRegion.isEmpty())
            environment.insert(u"AWS_DEFAULT_REGION"_s, awsDefaultRegion);
        // Null and empty differ here: QString() becomes nullopt, while an empty string that is not
        // null would count as asked.
        const std::optional<QString> askedRegion =
            asked.isNull() ? std::nullopt : std::optional(asked);
        try {
            QCOMPARE(consoleRegion(askedRegion, environment, u"ap-northeast-2"_s), region);
        } catch (const InvalidArgumentError &error) {
            QVERIFY2(region.isEmpty(), qPrintable(error.message()));
            // The argument is called "region" even when the bad value came from the environment.
            QCOMPARE(error.name(), u"region"_s);
        }
    }

    // Every value comes back whole: none of "+", "&", "=" or "?" in it changes the query.
    void loginUrlKeepsEveryValueWhole() {
        QNetworkAccessManager network;
        // The base has a path of its own, which must stay in front of "/federation". Nothing is
        // sent, as building the login URL needs no request.
        const FederationClient client(network, QUrl(u"http://127.0.0.1:1/base"_s));
        // Left unescaped, "&a=b" would become a parameter of the login URL and "#c" its fragment.
        const QUrl destination(u"https://console.aws.amazon.com/ec2/home?region=x&a=b#c"_s);
        const QString issuer = u"https://sso.example.com/start?x=1&y=a+b"_s;
        // The "%20" is literal text, so it has to travel as "%2520". Decoding once then gives
        // "%20" back, where an unescaped one would turn into a space.
        const QString token = u"a+b/c=d&e%20f"_s;
        const QUrl url = client.loginUrl(issuer, destination, token);
        QCOMPARE(url.path(), u"/base/federation"_s);
        const QHash<QString, QString> query = queryOf(url);
        QCOMPARE(query.value(u"Action"_s), u"login"_s);
        QCOMPARE(query.value(u"Issuer"_s), issuer);
        QCOMPARE(query.value(u"Destination"_s), destination.toString(QUrl::FullyEncoded));
        QCOMPARE(query.value(u"SigninToken"_s), token);
        // A value that broke apart would add names, such as "a" from the destination or "y" from
        // the issuer.
        QCOMPARE(query.size(), 4);
    }

    // The time left is held between 900 and 43200 seconds: 300 is raised to 900, 86400 is cut to
    // 43200, and 3600 passes as it is.
    void sessionSeconds_data() {
        QTest::addColumn<qint64>("left");
        QTest::addColumn<qint64>("seconds");
        QTest::newRow("what is left") << qint64(3600) << qint64(3600);
        QTest::newRow("no less than 15 minutes") << qint64(300) << qint64(900);
        QTest::newRow("no more than 12 hours") << qint64(86'400) << qint64(43'200);
        // An expired session also gets the minimum, not a negative duration.
        QTest::newRow("already past") << qint64(-60) << qint64(900);
    }
    void sessionSeconds() {
        QFETCH(qint64, left);
        QFETCH(qint64, seconds);
        // The same instant sets the expiry and is passed to the call, so the difference is exact
        // however slowly the test runs.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        Credentials expiring = credentials;
        expiring.Expiration = now.addSecs(left);
        QCOMPARE(FederationClient::sessionSecondsFor(expiring, now), seconds);
    }

    // The request holds the session as the endpoint reads it; the answer gives the token.
    void getSigninToken() {
        HttpStandIn server;
        QVERIFY(server.startPlain());
        // The answer must be queued before the request goes out.
        server.enqueue(HttpStandIn::Reply::raw(HttpStandIn::Reply::closingAnswer(
            200, R"({"SigninToken":"tok-EN_1~.+/="})", "application/json")));
        QNetworkAccessManager network;
        FederationClient client(network, QUrl(server.baseUrl()));
        const QFuture<QString> token = client.getSigninToken(credentials, 1800);
        // Wait here first: result() blocks until the future is finished, and would stop the event
        // loop that brings the answer.
        QVERIFY(finishes(token));
        QCOMPARE(token.result(), u"tok-EN_1~.+/="_s);

        QCOMPARE(server.requests().size(), 1);
        const HttpStandIn::Request &request = server.requests().constFirst();
        QCOMPARE(request.method, "GET");
        // The request target is only a path and a query, so a made-up host is put in front to let
        // QUrl parse it.
        const QUrl sent(QString::fromLatin1("http://x" + request.target));
        QCOMPARE(sent.path(), u"/federation"_s);
        const QHash<QString, QString> query = queryOf(sent);
        QCOMPARE(query.value(u"Action"_s), u"getSigninToken"_s);
        // The duration is sent as the caller gave it, not worked out again from the credentials,
        // which have about an hour left.
        QCOMPARE(query.value(u"SessionDuration"_s), u"1800"_s);
        // The session is JSON text inside one query value, so it is decoded once and then parsed.
        // Comparing whole objects also fails on an extra member, such as the expiry.
        const QJsonObject session =
            QJsonDocument::fromJson(query.value(u"Session"_s).toUtf8()).object();
        QCOMPARE(session, (QJsonObject{{"sessionId", credentials.AccessKeyId},
                                       {"sessionKey", credentials.SecretAccessKey},
                                       {"sessionToken", credentials.SessionToken}}));
    }

    // One line each, naming the host, with AWS's words when they quote no secret.
    void refusedAnswers_data() {
        QTest::addColumn<QByteArray>("answer"); // empty: nobody listens
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("unreachable") << QByteArray() << u"NetworkError"_s << u"refused"_s;
        QTest::newRow("refused, with a JSON message")
            << HttpStandIn::Reply::closingAnswer(400, R"({"message":"Session is invalid"})",
                                                 "application/json")
            << u"HttpStatusError"_s << u"answered with HTTP status 400: Session is invalid"_s;
        QTest::newRow("refused, with a plain line")
            << HttpStandIn::Reply::closingAnswer(403, "Access denied\n", "text/plain")
            << u"HttpStatusError"_s << u"answered with HTTP status 403: Access denied"_s;
        QTest::newRow("refused with a page")
            << HttpStandIn::Reply::closingAnswer(500, "<html><body>Oops</body></html>", "text/html")
            << u"HttpStatusError"_s << u"answered with HTTP status 500"_s;
        // The body quotes the secret key, so the message must stop at the status; the body's last
        // check looks for the key in every row.
        QTest::newRow("refused, echoing the secret key")
            << HttpStandIn::Reply::closingAnswer(400, "bad key secret+/=Key&0001", "text/plain")
            << u"HttpStatusError"_s << u"answered with HTTP status 400"_s;
        // The redirect is reported as an answer in itself. Following it would lead to a different
        // address and hide the 302.
        QTest::newRow("redirected") << "HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:1/\r\n"
                                       "Content-Length: 0\r\n\r\n"_ba
                                    << u"HttpStatusError"_s << u"HTTP status 302"_s;
        QTest::newRow("not JSON") << HttpStandIn::Reply::closingAnswer(200, "SigninToken=abc",
                                                                       "text/plain")
                                  << u"FormatError"_s << u"is not JSON"_s;
        QTest::newRow("no token") << HttpStandIn::Reply::closingAnswer(200, R"({"Token":"abc"})",
                                                                       "application/json")
                                  << u"FormatError"_s << u"has no SigninToken"_s;
        // A number is not converted to text: 42 is treated like a missing token.
        QTest::newRow("token that is no text")
            << HttpStandIn::Reply::closingAnswer(200, R"({"SigninToken":42})", "application/json")
            << u"FormatError"_s << u"has no SigninToken"_s;
        // The raw string keeps the backslashes, so the line break appears only once the JSON is
        // parsed. The check therefore has to look at the decoded token, as in the next row.
        QTest::newRow("token with a line break")
            << HttpStandIn::Reply::closingAnswer(200, R"({"SigninToken":"abc\r\nSet-Cookie: x"})",
                                                 "application/json")
            << u"FormatError"_s << u"printable ASCII"_s;
        QTest::newRow("token beyond ASCII")
            << HttpStandIn::Reply::closingAnswer(200, R"({"SigninToken":"abc\u00e9"})",
                                                 "application/json")
            << u"FormatError"_s << u"printable ASCII"_s;
    }
    void refusedAnswers() {
        QFETCH(QByteArray, answer);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        HttpStandIn server;
        QVERIFY(server.startPlain());
        QUrl base(server.baseUrl());
        const ClosedLoopbackPort gone;
        if (answer.isEmpty()) {
            base.setPort(gone.port());
        } else {
            server.enqueue(HttpStandIn::Reply::raw(answer));
        }
        QNetworkAccessManager network;
        FederationClient client(network, base);
        QFuture<QString> token = client.getSigninToken(credentials, 900);
        QVERIFY(finishes(token));
        try {
            // The future is already finished, so this does not block; it rethrows the stored
            // exception.
            token.waitForFinished();
            QFAIL("no failure");
        } catch (const Error &error) {
            // The catch takes the base class, so the concrete type is checked separately, through
            // the exception still being handled.
            QCOMPARE(errorKindOf(std::current_exception()), kind);
            // The expected text is only a part of the message, which also has to name the host.
            QVERIFY2(error.message().contains(message), qPrintable(error.message()));
            QVERIFY2(error.message().contains(u"127.0.0.1"_s), qPrintable(error.message()));
            QVERIFY(!error.message().contains(credentials.SecretAccessKey));
        }
    }
};

// Network access and the waiting helper need an application object, but no display. The moc output
// is included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(ConsoleFederationTest)
#include "console_federation_test.moc"
