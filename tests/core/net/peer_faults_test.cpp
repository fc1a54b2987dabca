#include "../../gui/screens/screen_fixture.h"
#include "core/aws/sts_client.h"
#include "core/model/errors.h"
#include "core/portal/orvo_client.h"
#include "gui/screens/app_list/app_list_page_state.h"
#include "support/call_outcome.h"
#include "support/certificate_for.h"
#include "support/http_stand_in.h"
#include "support/screen_kinds.h"

#include <QNetworkAccessManager>
#include <QPointer>
#include <QTemporaryDir>

namespace {

using Reply = HttpStandIn::Reply;

enum class Behaviour { NeverAnswer, CloseMidBody, Garbage, GarbageUnder200, Oversized, Drip };

HttpStandIn::Reply replyOf(Behaviour behaviour) {
    switch (behaviour) {
    case Behaviour::NeverAnswer:
        return Reply::silence();
    case Behaviour::CloseMidBody:
        return Reply::closeMidBody();
    case Behaviour::Garbage:
        return Reply::garbage();
    case Behaviour::GarbageUnder200:
        return Reply::garbageUnder200();
    case Behaviour::Oversized:
        return Reply::oversized();
    case Behaviour::Drip:
        return Reply::drip();
    }
    return {};
}

// Short enough to wait out in a test, long enough for a drip byte (every 200 ms) to reset Qt's
// own inactivity timer many times over.
// Only the peers that never finish need the limit to end them; the others get a limit no
// transfer comes near, so that a slow (sanitized, loaded) run cannot turn their outcome into
// a time-out.
constexpr int shortLimitMs = 1'500;
constexpr int longLimitMs = 60'000;
constexpr int generousWaitMs = 90'000;

enum class Operation { ListApps, SamlAssertion, AssumeRole };
enum class Certificate { Trusted, UnknownIssuer, OtherHost };

} // namespace

class PeerFaultsTest : public QObject {
    Q_OBJECT

    TestCa _ca;
    TestCa _unknownCa; // its server certificate names 127.0.0.1, but nobody trusts its issuer
    QTemporaryDir _otherHost;
    QTemporaryDir _awsHome;

    bool start(HttpStandIn &server, Certificate certificate, Behaviour behaviour) {
        server.setAnswer(replyOf(behaviour));
        switch (certificate) {
        case Certificate::Trusted:
            return server.start(_ca);
        case Certificate::UnknownIssuer:
            return server.start(_unknownCa);
        case Certificate::OtherHost:
            return server.start(_otherHost.filePath(QStringLiteral("other.pem")),
                                _otherHost.filePath(QStringLiteral("other.key")));
        }
        return false;
    }

    // Runs one operation against server and waits for its end.
    QString runAgainst(const HttpStandIn &server, Behaviour behaviour, Operation operation) {
        const int limitMs = behaviour == Behaviour::NeverAnswer || behaviour == Behaviour::Drip
                                ? shortLimitMs
                                : longLimitMs;
        QNetworkAccessManager network;
        const OrvoClient portal(network, Authorization(QStringLiteral("token")), server.baseUrl(),
                                _ca.caCertificates(), limitMs);
        StsClient sts(network, QStringLiteral("us-east-1"), _ca.caCertificates(),
                      &QDateTime::currentDateTimeUtc, limitMs);
        qputenv("AWS_ENDPOINT_URL_STS", server.baseUrl().toString().toUtf8());
        QString outcome;
        const auto wait = [&](auto future) {
            [&] { QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), generousWaitMs); }();
            outcome = future.isFinished() ? outcomeOf(future) : QStringLiteral("still pending");
        };
        switch (operation) {
        case Operation::ListApps:
            wait(portal.listMyAwsConsoleApps());
            break;
        case Operation::SamlAssertion:
            wait(portal.getMyAppSamlAssertion(consoleApp()));
            break;
        case Operation::AssumeRole:
            wait(sts.AssumeRoleWithSAML(QStringLiteral("arn:aws:iam::123456789012:role/Dev"),
                                        QStringLiteral("arn:aws:iam::123456789012:saml-provider/P"),
                                        QStringLiteral("PHNhbWxwOlJlc3BvbnNlLz4="), std::nullopt));
            break;
        }
        return outcome;
    }

private slots:
    void initTestCase() {
        QVERIFY(_ca.isValid());
        QVERIFY(_unknownCa.isValid());
        QVERIFY(certificateFor(_ca, _otherHost.path(), QStringLiteral("DNS:elsewhere.test")));
        // STS calls go unsigned: no keys anywhere.
        for (const char *name : {"AWS_ACCESS_KEY_ID", "AWS_SECRET_ACCESS_KEY", "AWS_SESSION_TOKEN",
                                 "AWS_PROFILE", "AWS_ENDPOINT_URL", "AWS_CA_BUNDLE"})
            qunsetenv(name);
        qputenv("AWS_SHARED_CREDENTIALS_FILE", _awsHome.filePath("credentials").toUtf8());
        qputenv("AWS_CONFIG_FILE", _awsHome.filePath("config").toUtf8());
    }

    // Every operation of both peers ends, as a failure, however the peer misbehaves.
    void everyCallEnds_data() {
        QTest::addColumn<Certificate>("certificate");
        QTest::addColumn<Behaviour>("behaviour");
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("requestSent");
        const QStringList network{"NetworkError", "NetworkError", "NetworkError"};
        const struct {
            const char *name;
            Certificate certificate;
            Behaviour behaviour;
            QStringList expected; // for ListApps, SamlAssertion, AssumeRole
            bool requestSent;
        } faults[] = {
            {"never answers", Certificate::Trusted, Behaviour::NeverAnswer, network, true},
            {"closes mid-body", Certificate::Trusted, Behaviour::CloseMidBody, network, true},
            {"10 MB of garbage", Certificate::Trusted, Behaviour::Garbage, network, true},
            {"10 MB of garbage under a 200 head",
             Certificate::Trusted,
             Behaviour::GarbageUnder200,
             {"FormatError", "FormatError", "FormatError"},
             true},
            {"30 MB under a 200 head", Certificate::Trusted, Behaviour::Oversized, network, true},
            {"drips a byte every 200 ms", Certificate::Trusted, Behaviour::Drip, network, true},
            {"certificate of an unknown issuer", Certificate::UnknownIssuer, Behaviour::NeverAnswer,
             network, false},
            {"certificate for another host", Certificate::OtherHost, Behaviour::NeverAnswer,
             network, false},
        };
        const struct {
            const char *name;
            Operation operation;
        } operations[] = {{"my-apps", Operation::ListApps},
                          {"saml-assertion", Operation::SamlAssertion},
                          {"AssumeRoleWithSAML", Operation::AssumeRole}};
        for (const auto &fault : faults)
            for (const auto &operation : operations)
                QTest::addRow("%s: %s", operation.name, fault.name)
                    << fault.certificate << fault.behaviour << operation.operation << fault.expected
                    << fault.requestSent;
    }
    void everyCallEnds() {
        QFETCH(Certificate, certificate);
        QFETCH(Behaviour, behaviour);
        QFETCH(Operation, operation);
        QFETCH(QStringList, expected);
        QFETCH(bool, requestSent);
        HttpStandIn server;
        QVERIFY(start(server, certificate, behaviour));

        QCOMPARE(runAgainst(server, behaviour, operation),
                 expected.at(static_cast<int>(operation)));
        if (requestSent) {
            // Qt sends the request again after some broken answers; that is its own affair.
            QVERIFY(server.requests().size() >= 1);
        } else {
            // Refused during the handshake: not one byte of the request (its bearer token or
            // SAML assertion) went out.
            QCOMPARE(server.received(), QByteArray());
            QCOMPARE(server.requests().size(), 0);
        }
    }

    // The App selection screen stops loading, shows no tiles, and says why with a Retry: a
    // broken peer must not look like a user with nothing assigned. The screens keep the 60 s
    // limit, so only faults that end sooner are here; the others are covered above.
    void appSelectionShowsTheCause_data() {
        QTest::addColumn<Certificate>("certificate");
        QTest::addColumn<Behaviour>("behaviour");
        QTest::addColumn<QString>("reason"); // a part of it
        const QString host = QStringLiteral("127.0.0.1");
        QTest::newRow("closes mid-body") << Certificate::Trusted << Behaviour::CloseMidBody << host;
        QTest::newRow("10 MB of garbage") << Certificate::Trusted << Behaviour::Garbage << host;
        QTest::newRow("10 MB of garbage under a 200 head")
            << Certificate::Trusted << Behaviour::GarbageUnder200 << "could not be read";
        QTest::newRow("certificate of an unknown issuer")
            << Certificate::UnknownIssuer << Behaviour::NeverAnswer
            << "could not reach the portal at 127.0.0.1: its certificate was refused";
        QTest::newRow("certificate for another host")
            << Certificate::OtherHost << Behaviour::NeverAnswer
            << "could not reach the portal at 127.0.0.1: its certificate was refused";
    }
    void appSelectionShowsTheCause() {
        QFETCH(Certificate, certificate);
        QFETCH(Behaviour, behaviour);
        QFETCH(QString, reason);
        HttpStandIn server;
        QVERIFY(start(server, certificate, behaviour));
        ScreenFixture f(_ca);
        QVERIFY(f.start());
        f.context().settings.portalUrl = server.baseUrl();
        f.context().settings.caCertificates = _ca.caCertificates();
        auto *state = new AppListPageState(f.context(), Authorization(QStringLiteral("token")));
        f.navigator().reset(state);
        settle();
        QVERIFY(state->isLoading());

        QTRY_VERIFY_WITH_TIMEOUT(!state->isLoading(), generousWaitMs);
        QCOMPARE(state->rows()->rowCount(), 0);
        QVERIFY2(state->failure().contains(reason), qPrintable(state->failure()));
        QVERIFY(!state->failure().contains(QStringLiteral("token")));
        QVERIFY(state->canRetry());
        QCOMPARE(f.kinds(), Kinds{Kind::AppListPage});
        QCOMPARE(server.requests().size() > 0, certificate == Certificate::Trusted);
    }

    // A portal that holds the request open must not hold the user: Logout goes back to one
    // fresh Welcome screen at once, and the request's late end changes nothing.
    void logoutWhileThePortalHangs_data() {
        QTest::addColumn<Behaviour>("behaviour");
        QTest::newRow("never answers") << Behaviour::NeverAnswer;
        QTest::newRow("drips a byte every 200 ms") << Behaviour::Drip;
    }
    void logoutWhileThePortalHangs() {
        QFETCH(Behaviour, behaviour);
        HttpStandIn server;
        QVERIFY(start(server, Certificate::Trusted, behaviour));
        ScreenFixture f(_ca);
        QVERIFY(f.start());
        f.context().settings.portalUrl = server.baseUrl();
        f.context().settings.caCertificates = _ca.caCertificates();
        QPointer<AppListPageState> state =
            new AppListPageState(f.context(), Authorization(QStringLiteral("token")));
        f.navigator().reset(state);
        settle();
        QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), 1, generousWaitMs);
        QVERIFY(state->isLoading());

        state->logout();
        settle();
        QVERIFY(state.isNull());
        QCOMPARE(f.kinds(), Kinds{Kind::WelcomePage});
        ScreenState *welcome = f.top();

        server.closeAll();
        QTest::qWait(300);
        settle();
        QCOMPARE(f.kinds(), Kinds{Kind::WelcomePage});
        QCOMPARE(f.top(), welcome);
        QVERIFY(!welcome->isLoading());
    }
};

QTEST_MAIN(PeerFaultsTest)
#include "peer_faults_test.moc"
