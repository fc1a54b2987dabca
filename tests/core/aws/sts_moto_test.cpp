/*
 * Runs StsClient against a moto server in a separate process, over TLS trusted through a throwaway
 * test CA. Settings travel through process environment variables: init() clears the AWS ones,
 * starts moto and publishes its address before every test function and data row, and cleanup()
 * stops it. Each test then sends a SAML assertion built here, waits in finish() and judges the
 * outcome by the start of a string.
 */
#include "sts_test_support.h"
#include "support/local_peers.h"
#include "support/peer_process.h"
#include "support/test_ca.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// These two ARNs are spelled out again in the Role attribute inside samlAssertion(), so a change
// to one needs the same change there.
const QString roleArn = QStringLiteral("arn:aws:iam::123456789012:role/Dev");
const QString principalArn = QStringLiteral("arn:aws:iam::123456789012:saml-provider/IdP");

// A SAML Response as moto reads it: session name, role and a 30-minute session.
QString samlAssertion() {
    // These fragments use the saml: prefix without declaring it; the declaration sits on the
    // Response element they are inserted into below.
    QByteArray attributes;
    for (const auto &[name, value] :
         {std::pair{"RoleSessionName", "user@example.com"},
          std::pair{"Role", "arn:aws:iam::123456789012:role/Dev,"
                            "arn:aws:iam::123456789012:saml-provider/IdP"},
          std::pair{"SessionDuration", "1800"}})
        attributes += QByteArray("<saml:Attribute Name=\"https://aws.amazon.com/SAML/Attributes/") +
                      name + "\"><saml:AttributeValue>" + value +
                      "</saml:AttributeValue></saml:Attribute>";
    const QByteArray xml =
        "<samlp:Response xmlns:samlp=\"urn:oasis:names:tc:SAML:2.0:protocol\" "
        "xmlns:saml=\"urn:oasis:names:tc:SAML:2.0:assertion\" ID=\"_r\" Version=\"2.0\">"
        "<saml:Issuer>https://portal.example.com</saml:Issuer><saml:Assertion ID=\"_a\" "
        "Version=\"2.0\"><saml:Issuer>https://portal.example.com</saml:Issuer><saml:Subject>"
        "<saml:NameID>user@example.com</saml:NameID></saml:Subject><saml:AttributeStatement>" +
        attributes + "</saml:AttributeStatement></saml:Assertion></samlp:Response>";
    return QString::fromLatin1(xml.toBase64());
}

} // namespace

class StsMotoTest : public QObject {
    Q_OBJECT

    TestCa _ca;
    PeerProcess _moto;
    QByteArray _url;
    QTemporaryDir _home;

    QString finish(QFuture<AssumeRoleWithSamlResponse> future) {
        // qWaitFor keeps the event loop running, which the network replies need; blocking on the
        // future in this thread would stall them. After 30 seconds the returned text matches no
        // expected prefix, so the test fails and prints it.
        if (!QTest::qWaitFor([&] { return future.isFinished(); }, 30'000))
            return "never completed";
        return outcomeOf(future);
    }

private slots:
    void init() {
        for (const char *name :
             {"AWS_ACCESS_KEY_ID", "AWS_SECRET_ACCESS_KEY", "AWS_SESSION_TOKEN", "AWS_PROFILE",
              "AWS_SHARED_CREDENTIALS_FILE", "AWS_ENDPOINT_URL", "AWS_CA_BUNDLE"})
            qunsetenv(name);
        // An empty home directory keeps the developer's own ~/.aws files from supplying keys or
        // settings.
        qputenv("HOME", _home.path().toUtf8());
        QVERIFY(_ca.isValid());
        _url = startMoto(_moto, &_ca).toEncoded();
        QVERIFY2(!_url.isEmpty(), qPrintable(_moto.errorText()));
        qputenv("AWS_ENDPOINT_URL_STS", _url);
    }
    // Also runs when a QVERIFY has returned early from a test, so the next init() can start _moto
    // again.
    void cleanup() { _moto.stop(); }

    // No keys anywhere: the unsigned call succeeds, trusting moto through AWS_CA_BUNDLE.
    void assumesRoleUnsigned() {
        qputenv("AWS_CA_BUNDLE", _ca.caPath().toUtf8());
        QNetworkAccessManager network;
        StsClient client(network, "ap-northeast-2");
        const auto future = client.AssumeRoleWithSAML(roleArn, principalArn, samlAssertion(), 900);
        QVERIFY2(finish(future).startsWith("ASIA"), qPrintable(outcomeOf(future)));
        const Credentials credentials = *future.result().credentials;
        QVERIFY(!credentials.SecretAccessKey.isEmpty());
        QVERIFY(!credentials.SessionToken.isEmpty());
        QCOMPARE(credentials.Expiration.timeSpec(), Qt::UTC);
        // The call asks for 900 seconds but the assertion says 1800, and moto goes by the
        // assertion. The clock is read after the reply, so a result of 1798 passes, while 900
        // would fail the lower bound.
        const qint64 lifetime = QDateTime::currentDateTimeUtc().secsTo(credentials.Expiration);
        QVERIFY2(lifetime > 1700 && lifetime <= 1800, qPrintable(QString::number(lifetime)));
        // moto writes six fraction digits, or none when they are all zero.
        QVERIFY2(QRegularExpression(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{6})?Z$)")
                     .match(credentials.ExpirationText)
                     .hasMatch(),
                 qPrintable(credentials.ExpirationText));
        client.close();
    }

    // With signature checking on, moto refuses unsigned requests.
    void checksSignatures_data() {
        QTest::addColumn<bool>("rightSecret");
        QTest::addColumn<QString>("expectedStart");
        QTest::newRow("the user's keys") << true << "ASIA";
        QTest::newRow("a wrong secret") << false << "StsServiceError Sender SignatureDoesNotMatch";
    }
    void checksSignatures() {
        QFETCH(bool, rightSecret);
        QFETCH(QString, expectedStart);
        QProcess setup;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Set only in the copy handed to the child process, which also inherits the variables
        // init() prepared.
        environment.insert("AWS_EC2_METADATA_DISABLED", "true");
        setup.setProcessEnvironment(environment);
        setup.start("python3",
                    {QStringLiteral(QUILLMERE_SOURCE_DIR "/tests/core/aws/moto_auth_setup.py"),
                     QString::fromLatin1(_url), _ca.caPath()});
        // False if python3 could not start or ran past 60 seconds; only after this does the exit
        // code mean anything.
        QVERIFY(setup.waitForFinished(60'000));
        QVERIFY2(setup.exitCode() == 0, setup.readAllStandardError().constData());
        const QJsonObject key = QJsonDocument::fromJson(setup.readAllStandardOutput()).object();
        qputenv("AWS_ACCESS_KEY_ID", key["accessKeyId"].toString().toUtf8());
        // The key id stays valid and only the secret gains an "x", so moto finds the key but
        // computes a different signature.
        qputenv("AWS_SECRET_ACCESS_KEY",
                (key["secretAccessKey"].toString() + (rightSecret ? "" : "x")).toUtf8());

        QNetworkAccessManager network;

        // init() has unset AWS_CA_BUNDLE, so here the CA reaches the client through its
        // constructor, the other route to trusting moto.
        StsClient client(network, "ap-northeast-2", _ca.caCertificates());
        const QString outcome =
            finish(client.AssumeRoleWithSAML(roleArn, principalArn, samlAssertion(), std::nullopt));
        QVERIFY2(outcome.startsWith(expectedStart), qPrintable(outcome));
        client.close();
    }
};

QTEST_GUILESS_MAIN(StsMotoTest)
#include "sts_moto_test.moc"
