#include "core/aws/sts_answer_reader.h"
#include "core/aws/sts_endpoint.h"
#include "core/model/failure_text.h"
#include "sts_test_support.h"
#include "support/botocore_reference.h"
#include "support/http_stand_in.h"
#include "support/sts_answers.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Reply = HttpStandIn::Reply;

const QString roleArn = QStringLiteral("arn:aws:iam::123456789012:role/Dev");
const QString principalArn = QStringLiteral("arn:aws:iam::123456789012:saml-provider/IdP");
const QDateTime frozenNow(QDate(2024, 2, 29), QTime(23, 59, 59), Qt::UTC);

QByteArray successAnswer(const QByteArray &credentials =
                             "<Credentials><AccessKeyId>ASIATEMP</AccessKeyId>"
                             "<SecretAccessKey>tempSecret</SecretAccessKey>"
                             "<SessionToken>tempToken</SessionToken>"
                             "<Expiration>2096-12-15T14:02:48.961458Z</Expiration></Credentials>",
                         const QByteArray &extra = "<PackedPolicySize>6</PackedPolicySize>") {
    return "<AssumeRoleWithSAMLResponse xmlns=\"https://sts.amazonaws.com/doc/2011-06-15/\">"
           "<AssumeRoleWithSAMLResult><Audience>https://signin.aws.amazon.com/saml</Audience>"
           "<AssumedRoleUser><AssumedRoleId>AROA:u</AssumedRoleId>"
           "<Arn>arn:aws:sts::123456789012:assumed-role/Dev/u</Arn></AssumedRoleUser>" +
           credentials + extra +
           "<Subject>u</Subject></AssumeRoleWithSAMLResult><ResponseMetadata><RequestId>r"
           "</RequestId></ResponseMetadata></AssumeRoleWithSAMLResponse>";
}

const QString credentialsOk = "ASIATEMP 2096-12-15T14:02:48.961Z UTC tempSecret tempToken";

} // namespace

class StsClientTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> _home;
    std::unique_ptr<HttpStandIn> _server;

    QFuture<AssumeRoleWithSamlResponse> call(StsClient &client,
                                             std::optional<qint64> duration = std::nullopt,
                                             const QString &role = roleArn,
                                             const QString &principal = principalArn,
                                             const QString &assertion = "PD94bWw+") {
        return client.AssumeRoleWithSAML(role, principal, assertion, duration);
    }

    // Waits for the end of the call and checks that its completion step ran exactly once.
    QString finish(QFuture<AssumeRoleWithSamlResponse> future) {
        int completions = 0;
        auto counted = future.then([&](QFuture<AssumeRoleWithSamlResponse>) { ++completions; });
        if (!QTest::qWaitFor([&] { return completions > 0; }, 20'000))
            return "never completed";
        QTest::qWait(20);
        return completions == 1 ? outcomeOf(future) : "completed more than once";
    }

    void useEnvironmentKeys(const QByteArray &token = {}) {
        qputenv("AWS_ACCESS_KEY_ID", "AKIAENVEXAMPLE");
        qputenv("AWS_SECRET_ACCESS_KEY", "envSecret/K7MDENG+bPxRfiCY");
        if (!token.isEmpty())
            qputenv("AWS_SESSION_TOKEN", token);
    }

private slots:
    void init() {
        for (const char *name : {"AWS_ACCESS_KEY_ID", "AWS_SECRET_ACCESS_KEY", "AWS_SESSION_TOKEN",
                                 "AWS_PROFILE", "AWS_SHARED_CREDENTIALS_FILE", "AWS_ENDPOINT_URL",
                                 "AWS_ENDPOINT_URL_STS", "AWS_CA_BUNDLE", "USERPROFILE"})
            qunsetenv(name);
        _home = std::make_unique<QTemporaryDir>();
        qputenv("HOME", _home->path().toUtf8());
        _server = std::make_unique<HttpStandIn>();
        QVERIFY(_server->startPlain());
        qputenv("AWS_ENDPOINT_URL_STS", _server->baseUrl().toEncoded());
    }

    void resolvesEndpoint_data() {
        QTest::addColumn<QString>("region");
        QTest::addColumn<QString>("stsOverride");
        QTest::addColumn<QString>("generalOverride");
        QTest::addColumn<QString>("expected"); // url signing-region, or the error
        QTest::newRow("build region: global") << "ap-northeast-2"
                                              << ""
                                              << ""
                                              << "https://sts.amazonaws.com/ us-east-1";
        QTest::newRow("china") << "cn-north-1"
                               << ""
                               << ""
                               << "https://sts.cn-north-1.amazonaws.com.cn/ cn-north-1";
        QTest::newRow("govcloud") << "us-gov-west-1"
                                  << ""
                                  << ""
                                  << "https://sts.us-gov-west-1.amazonaws.com/ us-gov-west-1";
        QTest::newRow("iso") << "us-iso-east-1"
                             << ""
                             << ""
                             << "https://sts.us-iso-east-1.c2s.ic.gov/ us-iso-east-1";
        QTest::newRow("isob") << "us-isob-east-1"
                              << ""
                              << ""
                              << "https://sts.us-isob-east-1.sc2s.sgov.gov/ us-isob-east-1";
        QTest::newRow("sts override first, region kept") << "cn-north-1"
                                                         << "https://127.0.0.1:4566"
                                                         << "https://other"
                                                         << "https://127.0.0.1:4566/ cn-north-1";
        QTest::newRow("general override, path gets its slash")
            << "ap-northeast-2"
            << ""
            << "http://localhost:4566/sts"
            << "http://localhost:4566/sts/ us-east-1";
        QTest::newRow("override that is no URL") << "ap-northeast-2"
                                                 << "ftp://x"
                                                 << ""
                                                 << "FormatError";
    }
    void resolvesEndpoint() {
        QFETCH(QString, region);
        QFETCH(QString, stsOverride);
        QFETCH(QString, generalOverride);
        QFETCH(QString, expected);
        QProcessEnvironment environment;
        environment.insert("AWS_ENDPOINT_URL_STS", stsOverride);
        environment.insert("AWS_ENDPOINT_URL", generalOverride);
        QString got;
        try {
            const StsEndpoint endpoint = resolveStsEndpoint(region, environment);
            got = endpoint.url.toString() + ' ' + endpoint.signingRegion;
        } catch (const FormatError &) {
            got = "FormatError";
        }
        QCOMPARE(got, expected);
    }

    // A bad argument fails through the future before the file is read or anything is sent.
    void refusesArgumentsBeforeAnything_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("principal");
        QTest::addColumn<QString>("assertion");
        QTest::addColumn<qint64>("duration"); // 0: absent
        QTest::addColumn<QString>("expected");
        const QString tooLong = "\"%1\" is either longer than %2 or shorter than %3";
        QTest::newRow("19-character roleArn")
            << QString(19, 'r') << principalArn << "PD94" << qint64(0)
            << "InvalidArgumentError roleArn: " + tooLong.arg("roleArn", "2048", "20");
        QTest::newRow("2049-character roleArn")
            << QString(2049, 'r') << principalArn << "PD94" << qint64(0)
            << "InvalidArgumentError roleArn: " + tooLong.arg("roleArn", "2048", "20");
        QTest::newRow("both ARNs short: principalArn named")
            << "short"
            << "short"
            << "PD94" << qint64(0)
            << "InvalidArgumentError principalArn: " + tooLong.arg("principalArn", "2048", "20");
        QTest::newRow("3-character assertion")
            << roleArn << principalArn << "PD9" << qint64(0)
            << "InvalidArgumentError sAMLAssertion: " + tooLong.arg("sAMLAssertion", "100000", "4");
        QTest::newRow("19 characters, 20 UTF-16 units: ARN passes, 899 refused")
            << QString(18, 'r') + QString::fromUtf8("\xF0\x9F\x94\x91") << principalArn << "PD94"
            << qint64(899)
            << "RangeError: durationSeconds: 899 is not in the inclusive range 900 to 43200";
        QTest::newRow("43201 seconds") << roleArn << principalArn << "PD94" << qint64(43201)
                                       << "RangeError: durationSeconds: 43201 is not in the "
                                          "inclusive range 900 to 43200";
    }
    void refusesArgumentsBeforeAnything() {
        QFETCH(QString, role);
        QFETCH(QString, principal);
        QFETCH(QString, assertion);
        QFETCH(qint64, duration);
        QFETCH(QString, expected);
        QVERIFY(QDir(_home->path()).mkdir(".aws"));
        QFile file(_home->filePath(".aws/credentials"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[default]\n[default]\n"); // a read would note a line
        file.close();

        DiagnosticCapture console;
        QNetworkAccessManager network;
        StsClient client(network, "ap-northeast-2", {}, [] { return frozenNow; });
        const auto future = call(client, duration ? std::optional(duration) : std::nullopt, role,
                                 principal, assertion);
        QVERIFY(future.isFinished()); // failed, not thrown
        QCOMPARE(finish(future), expected);
        QCOMPARE(console.finish(), QString());
        QVERIFY(_server->requests().isEmpty());
    }

    void sendsTheBody_data() {
        QTest::addColumn<qint64>("duration"); // 0: absent
        QTest::addColumn<QByteArray>("durationPair");
        QTest::newRow("900") << qint64(900) << QByteArray("DurationSeconds=900&");
        QTest::newRow("43200") << qint64(43200) << QByteArray("DurationSeconds=43200&");
        QTest::newRow("absent") << qint64(0) << QByteArray();
    }
    void sendsTheBody() {
        QFETCH(qint64, duration);
        QFETCH(QByteArray, durationPair);
        _server->enqueue(Reply::raw(Reply::closingAnswer(200, successAnswer())));
        QNetworkAccessManager network;
        StsClient client(network, "ap-northeast-2");
        const auto future = call(client, duration ? std::optional(duration) : std::nullopt, roleArn,
                                 principalArn, QString::fromUtf8("PD94+/=a b~\xC3\xBC*"));
        QCOMPARE(finish(future), credentialsOk);
        QCOMPARE(_server->requests().size(), 1);
        const HttpStandIn::Request &request = _server->requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.target, QByteArray("/"));
        QCOMPARE(request.headers.value("content-type"),
                 QByteArray("application/x-www-form-urlencoded"));
        QCOMPARE(request.body,
                 "Action=AssumeRoleWithSAML&" + durationPair +
                     "PrincipalArn=arn%3Aaws%3Aiam%3A%3A123456789012%3Asaml-provider%2FIdP&"
                     "RoleArn=arn%3Aaws%3Aiam%3A%3A123456789012%3Arole%2FDev&"
                     "SAMLAssertion=PD94%2B%2F%3Da+b~%C3%BC%2A&Version=2011-06-15");
    }

    // What reaches the server is what botocore signs for the same request and frozen time.
    void signsWithEnvironmentKeys_data() {
        QTest::addColumn<QByteArray>("token");
        QTest::addColumn<QByteArray>("signedHeaders");
        QTest::newRow("keys") << QByteArray()
                              << QByteArray("content-type;host;x-amz-content-sha256;x-amz-date");
        QTest::newRow("keys and session token")
            << QByteArray("FwoGZXIvYXdzEJr//////////wEaDA+token==")
            << QByteArray("content-type;host;x-amz-content-sha256;x-amz-date;x-amz-security-token");
    }
    void signsWithEnvironmentKeys() {
        QFETCH(QByteArray, token);
        QFETCH(QByteArray, signedHeaders);
        useEnvironmentKeys(token);
        _server->enqueue(Reply::raw(Reply::closingAnswer(200, successAnswer())));
        DiagnosticCapture console;
        QNetworkAccessManager network;
        StsClient client(network, "ap-northeast-2", {}, [] { return frozenNow; });
        QCOMPARE(finish(call(client, 3600)), credentialsOk);
        QCOMPARE(console.finish(), QString());

        const HttpStandIn::Request request = _server->requests().value(0);
        QCOMPARE(request.headers.value("x-amz-date"), QByteArray("20240229T235959Z"));
        QCOMPARE(request.headers.value("x-amz-security-token"), token);
        QCOMPARE(request.headers.value("x-amz-content-sha256"),
                 QCryptographicHash::hash(request.body, QCryptographicHash::Sha256).toHex());
        const QByteArray authorization = request.headers.value("authorization");
        QVERIFY(authorization.contains(
            "Credential=AKIAENVEXAMPLE/20240229/us-east-1/sts/aws4_request, SignedHeaders=" +
            signedHeaders + ", Signature="));
        const ReferenceSignature reference = botocoreSignature(
            _server->baseUrl().toEncoded() + '/', request.body,
            {{"content-type", request.headers.value("content-type")},
             {"Host", request.headers.value("host")},
             {"x-amz-content-sha256", request.headers.value("x-amz-content-sha256")}},
            "20240229T235959Z", "AKIAENVEXAMPLE", "envSecret/K7MDENG+bPxRfiCY",
            QString::fromUtf8(token));
        QVERIFY2(reference.errorText.isEmpty(), qPrintable(reference.errorText));
        QCOMPARE(authorization, reference.authorization);
    }

    // Without keys the request goes unsigned. A file at fault is named on every run; a file
    // without the profile only when the category's notes are asked for.
    void sendsUnsignedWithoutKeys_data() {
        QTest::addColumn<QByteArray>("keyId");
        QTest::addColumn<QByteArray>("profile");
        QTest::addColumn<QByteArray>("file"); // empty: none
        QTest::addColumn<QString>("rules");   // QLoggingCategory filter rules
        QTest::addColumn<QString>("console");
        const QByteArray withoutProd = "[default]\naws_access_key_id=AK\n";
        QTest::newRow("no keys anywhere")
            << QByteArray() << QByteArray() << QByteArray() << QString() << QString();
        QTest::newRow("only AWS_ACCESS_KEY_ID, no file")
            << QByteArray("AKIAENVEXAMPLE") << QByteArray() << QByteArray() << QString()
            << QString();
        QTest::newRow("missing profile, quiet by default")
            << QByteArray() << QByteArray("prod") << withoutProd << QString() << QString();
        QTest::newRow("missing profile, notes asked for")
            << QByteArray() << QByteArray("prod") << withoutProd << "quillmere.sts.debug=true"
            << "$FILE does not contain [prod] profile\n";
        QTest::newRow("file not UTF-8")
            << QByteArray() << QByteArray()
            << QByteArray("[default]\naws_access_key_id=AK\naws_secret_access_key=S\xe9\n")
            << QString() << "$FILE is not valid UTF-8\n";
    }
    void sendsUnsignedWithoutKeys() {
        QFETCH(QByteArray, keyId);
        QFETCH(QByteArray, profile);
        QFETCH(QByteArray, file);
        QFETCH(QString, rules);
        QFETCH(QString, console);
        QLoggingCategory::setFilterRules(rules);
        const auto defaultRules = qScopeGuard([] { QLoggingCategory::setFilterRules({}); });
        if (!keyId.isEmpty())
            qputenv("AWS_ACCESS_KEY_ID", keyId);
        if (!profile.isEmpty())
            qputenv("AWS_PROFILE", profile);
        const QString path = _home->filePath(".aws/credentials");
        if (!file.isEmpty()) {
            QVERIFY(QDir(_home->path()).mkdir(".aws"));
            QFile credentials(path);
            QVERIFY(credentials.open(QIODevice::WriteOnly));
            credentials.write(file);
        }
        _server->enqueue(Reply::raw(Reply::closingAnswer(200, successAnswer())));
        DiagnosticCapture capture;
        QNetworkAccessManager network;
        StsClient client(network, "ap-northeast-2");
        QCOMPARE(finish(call(client)), credentialsOk);
        // The lines about the file; debug notes of the request besides them do not count here.
        QString aboutTheFile;
        for (const QString &line : capture.finish().split(u'\n', Qt::SkipEmptyParts))
            if (line.contains(path))
                aboutTheFile += line + u'\n';
        QCOMPARE(aboutTheFile, console.replace("$FILE", path));
        QCOMPARE(_server->requests().size(), 1);
        QVERIFY(!_server->requests().first().headers.contains("authorization"));
        QVERIFY(!_server->requests().first().headers.contains("x-amz-security-token"));
    }

    void readsTheAnswer_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("expected");
        QTest::newRow("success") << Reply::closingAnswer(200, successAnswer()) << credentialsOk;
        QTest::newRow("403 ErrorResponse")
            << Reply::closingAnswer(403,
                                    stsErrorAnswer("AccessDenied", "Not authorized &amp; more"))
            << "StsServiceError Sender AccessDenied: Not authorized & more";
        QTest::newRow("200 ErrorResponse")
            << Reply::closingAnswer(200, stsErrorAnswer("InvalidIdentityToken", "expired"))
            << "StsServiceError Sender InvalidIdentityToken: expired";
        QTest::newRow("ErrorResponse nested in Errors")
            << Reply::closingAnswer(403, "<ErrorResponse><Errors><Error><Type>Sender</Type><Code>"
                                         "Throttling</Code><Message>slow</Message></Error>"
                                         "</Errors></ErrorResponse>")
            << "StsServiceError Sender Throttling: slow";
        QTest::newRow("ErrorResponse without Message")
            << Reply::closingAnswer(400, "<ErrorResponse><Error><Type>Sender</Type><Code>X</Code>"
                                         "</Error></ErrorResponse>")
            << "HttpStatusError";
        QTest::newRow("500, not XML")
            << Reply::closingAnswer(500, "<html><body>Internal", "text/html") << "HttpStatusError";
        QTest::newRow("prefixed root, CDATA and references in text, any root name")
            << Reply::closingAnswer(
                   200, "<s:Whatever xmlns:s=\"urn:x\"><AssumeRoleWithSAMLResult><Credentials>"
                        "<AccessKeyId>A<![CDATA[SIA]]>&#84;EMP</AccessKeyId><SecretAccessKey>"
                        "tempSecret</SecretAccessKey><SessionToken>tempToken</SessionToken>"
                        "<Expiration>2096-12-15T23:02:48.961+09:00</Expiration></Credentials>"
                        "</AssumeRoleWithSAMLResult></s:Whatever>")
            << credentialsOk;
        QTest::newRow("result without Credentials")
            << Reply::closingAnswer(200, successAnswer("")) << "no credentials";
        QTest::newRow("no result element")
            << Reply::closingAnswer(200, "<AssumeRoleWithSAMLResponse/>") << "FormatError";
        QTest::newRow("Credentials lacking SessionToken")
            << Reply::closingAnswer(200, successAnswer("<Credentials><AccessKeyId>A</AccessKeyId>"
                                                       "<SecretAccessKey>S</SecretAccessKey>"
                                                       "<Expiration>2096-12-15T14:02:48Z"
                                                       "</Expiration></Credentials>"))
            << "FormatError";
        QTest::newRow("bad Expiration")
            << Reply::closingAnswer(
                   200, successAnswer("<Credentials><AccessKeyId>A</AccessKeyId><SecretAccessKey>S"
                                      "</SecretAccessKey><SessionToken>T</SessionToken><Expiration>"
                                      "tomorrow</Expiration></Credentials>"))
            << "FormatError";
        QTest::newRow("PackedPolicySize not an integer")
            << Reply::closingAnswer(
                   200, successAnswer(QByteArray(), "<PackedPolicySize>6.5</PackedPolicySize>"))
            << "FormatError";
        QTest::newRow("AssumedRoleUser without Arn")
            << Reply::closingAnswer(200, QByteArray(successAnswer())
                                             .replace("<Arn>", "<Other>")
                                             .replace("</Arn>", "</Other>"))
            << "FormatError";
        QTest::newRow("invalid UTF-8")
            << Reply::closingAnswer(200, successAnswer().replace("tempSecret", "temp\xC3\x28"))
            << "FormatError";
        QTest::newRow("malformed XML")
            << Reply::closingAnswer(200, successAnswer().replace("</Subject>", "</Subj>"))
            << "FormatError";
        QTest::newRow("empty body") << Reply::closingAnswer(200, "") << "FormatError";
        QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"lollollollol\">";
        for (char level = 'b'; level <= 'j'; ++level)
            laughs += QByteArray("<!ENTITY ") + level + " \"" +
                      QByteArray("&").append(level - 1).append(';').repeated(10) + "\">";
        laughs += "]><r>&j;</r>";
        QTest::newRow("billion laughs") << Reply::closingAnswer(200, laughs) << "FormatError";
        QTest::newRow("nested a million deep")
            << Reply::closingAnswer(200, QByteArray("<a>").repeated(1'000'000)) << "FormatError";
        QTest::newRow("huge answer")
            << Reply::closingAnswer(200, successAnswer().replace(
                                             "<Subject>u</Subject>",
                                             "<Subject>" + QByteArray(8 << 20, 'u') + "</Subject>"))
            << "FormatError";
        QTest::newRow("cut off mid-way")
            << Reply::closingAnswer(200, successAnswer()).chopped(40) << "NetworkError";
    }
    void readsTheAnswer() {
        QFETCH(QByteArray, answer);
        QFETCH(QString, expected);
        _server->enqueue(Reply::raw(answer));
        QNetworkAccessManager network;
        StsClient client(network, "ap-northeast-2");
        QCOMPARE(finish(call(client)), expected);
        QCOMPARE(_server->requests().size(), 1); // unsigned: never sent twice
    }

    void failureLineNamesHostAndStatus_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("line");
        QTest::newRow("refusal with code and message")
            << Reply::closingAnswer(403, stsErrorAnswer("AccessDenied", "Not authorized to perform "
                                                                        "sts:AssumeRoleWithSAML"))
            << "AWS STS at 127.0.0.1 refused: HTTP 403 AccessDenied: Not authorized to perform "
               "sts:AssumeRoleWithSAML";
        QTest::newRow("error page that is no error answer")
            << Reply::closingAnswer(500, "<html><body>Internal", "text/html")
            << "AWS STS at 127.0.0.1 refused: HTTP 500";
        QTest::newRow("success that cannot be read")
            << Reply::closingAnswer(200, "<AssumeRoleWithSAMLResponse/>")
            << "The answer from AWS STS could not be read: HTTP 200 from 127.0.0.1: STS answer: "
               "AssumeRoleWithSAMLResponse lacks AssumeRoleWithSAMLResult";
    }

    // The line the window and the commands show says who answered, with what status, and
    // AWS's own code and message where the body has them.
    void failureLineNamesHostAndStatus() {
        QFETCH(QByteArray, answer);
        QFETCH(QString, line);
        _server->enqueue(Reply::raw(answer));
        QNetworkAccessManager network;
        StsClient client(network, "ap-northeast-2");
        QFuture<AssumeRoleWithSamlResponse> future = call(client);
        QTRY_VERIFY(future.isFinished());
        try {
            future.waitForFinished();
            QFAIL("the answer was taken as credentials");
        } catch (const Error &error) {
            QCOMPARE(failureText(error, FailedAt::Sts), line);
        }
    }

    // Credentials an SDK could not use are a failure of their own, whichever request got them.
    void refusesUnusableCredentials_data() {
        QTest::addColumn<QByteArray>("keyId");
        QTest::addColumn<QByteArray>("secret");
        QTest::addColumn<QByteArray>("token");
        QTest::addColumn<QByteArray>("expiration");
        QTest::addColumn<bool>("usable");
        // frozenNow is 2024-02-29T23:59:59Z.
        QTest::newRow("a second left") << "ASIATEMP"_ba
                                       << "S"_ba
                                       << "T"_ba
                                       << "2024-03-01T00:00:00Z"_ba << true;
        QTest::newRow("expiring now") << "ASIATEMP"_ba
                                      << "S"_ba
                                      << "T"_ba
                                      << "2024-02-29T23:59:59Z"_ba << false;
        QTest::newRow("expired a second ago") << "ASIATEMP"_ba
                                              << "S"_ba
                                              << "T"_ba
                                              << "2024-02-29T23:59:58.999Z"_ba << false;
        QTest::newRow("expired, in another zone") << "ASIATEMP"_ba
                                                  << "S"_ba
                                                  << "T"_ba
                                                  << "2024-03-01T08:00:00+09:00"_ba << false;
        QTest::newRow("empty key id") << ""_ba
                                      << "S"_ba
                                      << "T"_ba
                                      << "2096-12-15T14:02:48Z"_ba << false;
        QTest::newRow("empty secret") << "ASIATEMP"_ba
                                      << ""_ba
                                      << "T"_ba
                                      << "2096-12-15T14:02:48Z"_ba << false;
        QTest::newRow("empty session token") << "ASIATEMP"_ba
                                             << "S"_ba
                                             << ""_ba
                                             << "2096-12-15T14:02:48Z"_ba << false;
        QTest::newRow("blank session token") << "ASIATEMP"_ba
                                             << "S"_ba
                                             << " \n "_ba
                                             << "2096-12-15T14:02:48Z"_ba << false;
    }
    void refusesUnusableCredentials() {
        QFETCH(QByteArray, keyId);
        QFETCH(QByteArray, secret);
        QFETCH(QByteArray, token);
        QFETCH(QByteArray, expiration);
        QFETCH(bool, usable);
        // Signed first and refused for the keys: the unsigned retry brings the credentials.
        useEnvironmentKeys();
        _server->enqueue(
            Reply::raw(Reply::closingAnswer(403, stsErrorAnswer("InvalidClientTokenId"))));
        _server->enqueue(Reply::raw(
            Reply::closingAnswer(200, successAnswer("<Credentials><AccessKeyId>" + keyId +
                                                    "</AccessKeyId>"
                                                    "<SecretAccessKey>" +
                                                    secret + "</SecretAccessKey><SessionToken>" +
                                                    token + "</SessionToken><Expiration>" +
                                                    expiration + "</Expiration></Credentials>"))));
        QNetworkAccessManager network;
        StsClient client(network, "ap-northeast-2", {}, [] { return frozenNow; });
        const QString outcome = finish(call(client));
        QCOMPARE(_server->requests().size(), 2);
        if (usable)
            QVERIFY2(outcome.startsWith("ASIATEMP "), qPrintable(outcome));
        else
            QCOMPARE(outcome, "UnusableCredentialsError: AWS answered with unusable credentials");
    }

    // The expiration's text is kept as STS wrote it: QDateTime holds milliseconds only.
    void keepsTheExpirationAsSent_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("moment");
        const QDateTime second(QDate(2096, 12, 15), QTime(14, 2, 48), Qt::UTC);
        QTest::newRow("microseconds") << "2096-12-15T14:02:48.961458Z" << second.addMSecs(961);
        QTest::newRow("no fraction") << "2096-12-15T14:02:48Z" << second;
        QTest::newRow("an offset") << "2096-12-15T23:02:48.5+09:00" << second.addMSecs(500);
    }
    void keepsTheExpirationAsSent() {
        QFETCH(QString, text);
        QFETCH(QDateTime, moment);
        const AssumeRoleWithSamlResponse response = readAssumeRoleWithSamlAnswer(successAnswer(
            "<Credentials><AccessKeyId>A</AccessKeyId><SecretAccessKey>S</SecretAccessKey>"
            "<SessionToken>T</SessionToken><Expiration>" +
            text.toUtf8() + "</Expiration></Credentials>"));
        QCOMPARE(response.credentials->ExpirationText, text);
        QCOMPARE(response.credentials->Expiration, moment);
    }

    // A signed request refused for its signature or keys is sent once more, unsigned.
    void retriesUnsignedOnce_data() {
        QTest::addColumn<QByteArray>("refusal");
        QTest::addColumn<QByteArray>("secondAnswer"); // empty: no second request
        QTest::addColumn<QString>("expected");
        for (const char *code : {"InvalidClientTokenId", "ExpiredToken", "SignatureDoesNotMatch",
                                 "IncompleteSignature"})
            QTest::newRow(code) << Reply::closingAnswer(403, stsErrorAnswer(code))
                                << Reply::closingAnswer(200, successAnswer()) << credentialsOk;
        QTest::newRow("AccessDenied is final")
            << Reply::closingAnswer(403, stsErrorAnswer("AccessDenied")) << QByteArray()
            << "StsServiceError Sender AccessDenied: refused";
        QTest::newRow("retry refused by the service: its error")
            << Reply::closingAnswer(403, stsErrorAnswer("ExpiredToken"))
            << Reply::closingAnswer(400, stsErrorAnswer("InvalidIdentityToken", "old assertion"))
            << "StsServiceError Sender InvalidIdentityToken: old assertion";
        QTest::newRow("retry broken: the signed refusal")
            << Reply::closingAnswer(403, stsErrorAnswer("SignatureDoesNotMatch", "bad signature"))
            << Reply::closingAnswer(500, "<html>", "text/html")
            << "StsServiceError Sender SignatureDoesNotMatch: bad signature";
    }
    void retriesUnsignedOnce() {
        QFETCH(QByteArray, refusal);
        QFETCH(QByteArray, secondAnswer);
        QFETCH(QString, expected);
        useEnvironmentKeys("token");
        _server->enqueue(Reply::raw(refusal));
        if (!secondAnswer.isEmpty())
            _server->enqueue(Reply::raw(secondAnswer));
        QNetworkAccessManager network;
        StsClient client(network, "ap-northeast-2");
        QCOMPARE(finish(call(client, 900)), expected);

        const QList<HttpStandIn::Request> requests = _server->requests();
        QCOMPARE(requests.size(), secondAnswer.isEmpty() ? 1 : 2);
        QVERIFY(requests.first().headers.contains("authorization"));
        if (requests.size() == 2) {
            QVERIFY(!requests.last().headers.contains("authorization"));
            QVERIFY(!requests.last().headers.contains("x-amz-security-token"));
            QCOMPARE(requests.last().body, requests.first().body);
        }
    }

    void closeEndsTheCallInFlight() {
        QTcpServer silent; // accepts and never answers
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        qputenv("AWS_ENDPOINT_URL_STS",
                "http://127.0.0.1:" + QByteArray::number(silent.serverPort()));
        QNetworkAccessManager network;
        StsClient client(network, "ap-northeast-2");
        const auto future = call(client);
        QTest::qWait(100);
        QVERIFY(!future.isFinished());
        client.close();
        client.close();
        QCOMPARE(finish(future), QString("NetworkError"));
        QCOMPARE(finish(call(client)), QString("NetworkError"));
    }
};

QTEST_GUILESS_MAIN(StsClientTest)
#include "sts_client_test.moc"
