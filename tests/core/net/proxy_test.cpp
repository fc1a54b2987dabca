/*
 * Calls the portal and STS clients with proxy variables set in the environment, then checks three
 * things: how the call ended, which targets the proxy was asked for, and whether the server got a
 * request. Both servers are started once and serve the whole run, so tests compare request counts
 * with one taken just before the call. The clients are given made-up host names that resolve at
 * the proxy alone, so a successful call proves the route. Proxy variables are cleared around each
 * row, and a test sets its own before it calls.
 */
#include "core/aws/sts_client.h"
#include "core/net/http_exchange.h"
#include "core/portal/orvo_client.h"
#include "support/call_outcome.h"
#include "support/certificate_for.h"
#include "support/connect_proxy.h"
#include "support/http_stand_in.h"
#include "support/portal_answers.h"
#include "support/test_ca.h"

#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>

namespace {

enum class Peer { Portal, Sts };

const QByteArray oneConsoleApp = consoleAppsAnswer({"Console"});

// The expiry lies decades ahead, so the credentials do not count as expired when the test runs.
const QByteArray stsSuccess =
    "<AssumeRoleWithSAMLResponse xmlns=\"https://sts.amazonaws.com/doc/2011-06-15/\">"
    "<AssumeRoleWithSAMLResult><Credentials><AccessKeyId>ASIATEMP</AccessKeyId>"
    "<SecretAccessKey>tempSecret</SecretAccessKey><SessionToken>tempToken</SessionToken>"
    "<Expiration>2096-12-15T14:02:48Z</Expiration></Credentials>"
    "<AssumedRoleUser><AssumedRoleId>AROA:u</AssumedRoleId>"
    "<Arn>arn:aws:sts::123456789012:assumed-role/Dev/u</Arn></AssumedRoleUser>"
    "</AssumeRoleWithSAMLResult></AssumeRoleWithSAMLResponse>";

// Both spellings are cleared, since the shell that starts the tests may have set either one.
constexpr const char *proxyVariables[] = {"https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY",
                                          "all_proxy",   "ALL_PROXY",   "no_proxy",   "NO_PROXY"};

} // namespace

// The system's proxy settings, as Qt reads them once the program asks it to, carry the
// portal's and STS's requests; no_proxy sends them around it.
class ProxyTest : public QObject {
    Q_OBJECT

    TestCa _ca;
    HttpStandIn _portal;
    HttpStandIn _sts;
    QTemporaryDir _awsHome;
    QTemporaryDir _names;

    HttpStandIn &server(Peer peer) { return peer == Peer::Portal ? _portal : _sts; }
    // Only the proxy knows where these names are.
    QUrl url(Peer peer) {
        return QUrl(QStringLiteral("https://%1:%2")
                        .arg(peer == Peer::Portal ? "portal.test" : "sts.test")
                        .arg(server(peer).serverPort()));
    }
    // Host and port without the scheme, such as portal.test:54321, which is the form a CONNECT
    // request names its target in.
    QByteArray target(Peer peer) { return url(peer).authority().toLatin1(); }

    // Both servers answer with a certificate for the names instead of 127.0.0.1.
    bool startServers() {
        const QString certificate = _names.filePath(QStringLiteral("other.pem"));
        const QString key = _names.filePath(QStringLiteral("other.key"));
        // The order matters: the certificate and key must be on disk before the servers load them,
        // and a failed step skips the rest.
        return certificateFor(_ca, _names.path(), QStringLiteral("DNS:portal.test,DNS:sts.test")) &&
               _portal.start(certificate, key) && _sts.start(certificate, key);
    }

    QString call(Peer peer) {
        // A new manager per call, so no connection kept alive from an earlier row can carry the
        // request under other proxy settings.
        QNetworkAccessManager network;
        if (peer == Peer::Portal) {
            const OrvoClient portal(network, Authorization(QStringLiteral("token")), url(peer),
                                    _ca.caCertificates());
            const QFuture<QList<App>> future = portal.listMyAwsConsoleApps();
            // On a time-out the macro executes a plain return, which does not fit a function
            // returning QString. The lambda absorbs it, so the next line still runs and has to ask
            // again whether the future finished.
            [&] { QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), 20'000); }();
            return future.isFinished() ? outcomeOf(future) : QStringLiteral("still pending");
        }
        // No address is passed here; the client is pointed at the local server by
        // AWS_ENDPOINT_URL_STS, set in initTestCase.
        StsClient sts(network, QStringLiteral("us-east-1"), _ca.caCertificates());
        const auto future =
            sts.AssumeRoleWithSAML(QStringLiteral("arn:aws:iam::123456789012:role/Dev"),
                                   QStringLiteral("arn:aws:iam::123456789012:saml-provider/P"),
                                   QStringLiteral("PHNhbWxwOlJlc3BvbnNlLz4="), std::nullopt);
        [&] { QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), 20'000); }();
        return future.isFinished() ? outcomeOf(future) : QStringLiteral("still pending");
    }

    static void addPeers() {
        QTest::addColumn<Peer>("peer");
        QTest::newRow("portal") << Peer::Portal;
        QTest::newRow("STS") << Peer::Sts;
    }

private slots:
    void initTestCase() {
        useSystemProxySettings();
        QVERIFY(startServers());
        _portal.setAnswer(200, oneConsoleApp);
        _sts.setAnswer(200, stsSuccess, "text/xml");
        for (const char *name : {"AWS_ACCESS_KEY_ID", "AWS_SECRET_ACCESS_KEY", "AWS_SESSION_TOKEN",
                                 "AWS_PROFILE", "AWS_ENDPOINT_URL", "AWS_CA_BUNDLE"})
            qunsetenv(name);
        qputenv("AWS_SHARED_CREDENTIALS_FILE", _awsHome.filePath("credentials").toUtf8());
        qputenv("AWS_CONFIG_FILE", _awsHome.filePath("config").toUtf8());
        // Comes after startServers, because the URL contains the port the server was given.
        qputenv("AWS_ENDPOINT_URL_STS", url(Peer::Sts).toString().toUtf8());
    }
    // Runs before each data row, so neither the shell's variables nor those of the previous row
    // are in force.
    void init() {
        for (const char *name : proxyVariables)
            qunsetenv(name);
    }
    void cleanup() { init(); }

    // The bearer token and the SAML assertion travel inside the tunnel, and the answer back.
    void requestsGoThroughTheProxy_data() { addPeers(); }
    void requestsGoThroughTheProxy() {
        QFETCH(Peer, peer);
        ConnectProxy proxy;
        QVERIFY(proxy.start());
        // The variable's name refers to the scheme of the request, while the http in its value
        // says how to talk to the proxy itself.
        qputenv("https_proxy", "http://127.0.0.1:" + QByteArray::number(proxy.port()));
        const qsizetype before = server(peer).requests().size();

        QCOMPARE(call(peer), QStringLiteral("value"));
        // One entry, holding the name rather than an address: the proxy was asked once and did the
        // resolving.
        QCOMPARE(proxy.targets(), QByteArrayList{target(peer)});
        QCOMPARE(server(peer).requests().size(), before + 1);
    }

    // A listed name goes direct; as no resolver knows it, the call fails without the proxy
    // ever hearing of it.
    void noProxyGoesAround_data() {
        QTest::addColumn<Peer>("peer");
        QTest::addColumn<QByteArray>("noProxy");
        for (const auto &[name, peer] : {std::pair{"portal", Peer::Portal}, {"STS", Peer::Sts}}) {
            const QByteArray host = peer == Peer::Portal ? "portal.test" : "sts.test";
            QTest::addRow("%s, the name alone", name) << peer << host;
            // The blank after the comma is part of the case: the entry must match in spite of it.
            QTest::addRow("%s, the name in a list", name) << peer << "example.com, " + host;
            // The leading dot makes this a suffix, which covers portal.test and sts.test alike.
            QTest::addRow("%s, its domain", name) << peer << QByteArray(".test");
        }
    }
    void noProxyGoesAround() {
        QFETCH(Peer, peer);
        QFETCH(QByteArray, noProxy);
        ConnectProxy proxy;
        QVERIFY(proxy.start());
        qputenv("https_proxy", "http://127.0.0.1:" + QByteArray::number(proxy.port()));
        qputenv("no_proxy", noProxy);
        const qsizetype before = server(peer).requests().size();

        QCOMPARE(call(peer), QStringLiteral("NetworkError"));
        // NetworkError alone would also fit a refusing proxy; the empty list shows that it was not
        // contacted.
        QCOMPARE(proxy.targets(), QByteArrayList());
        QCOMPARE(server(peer).requests().size(), before);
    }

    // A proxy that says no ends the call as a failure, not as a wait or an empty success.
    void refusedByTheProxy_data() { addPeers(); }
    void refusedByTheProxy() {
        QFETCH(Peer, peer);
        ConnectProxy proxy;
        QVERIFY(proxy.start(true));
        qputenv("https_proxy", "http://127.0.0.1:" + QByteArray::number(proxy.port()));
        const qsizetype before = server(peer).requests().size();

        QCOMPARE(call(peer), QStringLiteral("NetworkError"));
        // A direct call would fail with the same NetworkError, so this is what proves that the
        // refusal came from the proxy.
        QCOMPARE(proxy.targets(), QByteArrayList{target(peer)});
        QCOMPARE(server(peer).requests().size(), before);
    }
};

QTEST_MAIN(ProxyTest)
#include "proxy_test.moc"
