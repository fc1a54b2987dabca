#include "core/async/completion.h"
#include "core/auth/sign_in.h"
#include "core/road/role_road.h"
#include "support/call_outcome.h"
#include "support/http_stand_in.h"
#include "support/test_ca.h"

#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QByteArray assertionAnswer = R"({"data":"PHNhbWxwOlJlc3BvbnNlLz4="})";
// Answers are set by path, so this must be the path a road asks for when it is given consoleApp().
const QString assertionPath = QStringLiteral("/app/v1/my-apps/a1/saml-assertion");

// Adds the envelope with its namespace, so that the rows differ just in what the result holds.
QByteArray stsAnswer(const QByteArray &result) {
    return "<AssumeRoleWithSAMLResponse xmlns=\"https://sts.amazonaws.com/doc/2011-06-15/\">"
           "<AssumeRoleWithSAMLResult>" +
           result + "</AssumeRoleWithSAMLResult></AssumeRoleWithSAMLResponse>";
}

// The expiry lies far ahead because credentials that have already expired are refused, as one row
// below shows.
const QByteArray grantedCredentials =
    stsAnswer("<Credentials><AccessKeyId>ASIAROAD</AccessKeyId>"
              "<SecretAccessKey>roadSecret</SecretAccessKey><SessionToken>roadToken</SessionToken>"
              "<Expiration>2096-12-15T14:02:48Z</Expiration></Credentials>");

const AwsRole developer(QStringLiteral("arn:aws:iam::123456789012:role/Dev"),
                        QStringLiteral("arn:aws:iam::123456789012:saml-provider/IdP"));

// "ASIAROAD", or the failing step and the line shown for it.
QString outcome(const QFuture<Credentials> &future) {
    try {
        // result() throws what a failed future holds, and it would block on an unfinished one, so
        // callers wait for the end first.
        return future.result().AccessKeyId;
    } catch (const RoadError &error) {
        // Indexed by the number of the step, so these texts must keep the order of the enum, and a
        // new step needs its text here.
        static const char *const steps[] = {"portal", "sts", "sign-in", "file"};
        return QString::fromLatin1(steps[static_cast<int>(error.step())]) + QStringLiteral(": ") +
               error.message();
    } catch (...) {
        return QStringLiteral("not a RoadError: ") + errorKindOf(std::current_exception());
    }
}

// What the process's shared sign-in does, over a portal that takes only the token it
// issued last: a refused token that is not the latest gives the latest, the latest refused
// gives a new one from the browser (fresh: given now, not yet used).
struct Sessions {
    HttpStandIn &portal;
    int browserSignIns = 0;
    // The token of the first sign-in, made without the time that the renewed ones carry.
    Authorization latest{QStringLiteral("token-0")};
    // When false, the portal goes on answering 401 after a renewal, which plays a fresh sign-in
    // being refused.
    bool portalTakesNewTokens = true;

    // The callback keeps a pointer to this object, which must therefore outlive each road that is
    // given it.
    OrvoClient::Renewal renewal() {
        return [this](const Authorization &refused) {
            // With token-1 as the latest, a refusal of token-0 gives token-1 back without a
            // browser, and a refusal of token-1 then leads to token-2.
            if (refused.accessToken() == latest.accessToken()) {
                ++browserSignIns;
                latest = Authorization(QStringLiteral("token-%1").arg(browserSignIns), std::nullopt,
                                       QDateTime::currentDateTimeUtc());
                portal.setAnswerFor(assertionPath, portalTakesNewTokens ? 200 : 401,
                                    assertionAnswer);
            }
            return QtFuture::makeReadyFuture(latest);
        };
    }
};

QString roadOutcome(const Settings &settings, const Authorization &signIn, Sessions &sessions) {
    // Network and road are new in each call, so what carries over between calls is the token given
    // and the Sessions object.
    QNetworkAccessManager network;
    RoleRoad road(network, settings, signIn, sessions.renewal());
    const QFuture<Credentials> future = road.credentials(consoleApp(), developer, {});
    // Waiting this way runs the event loop, without which no reply would arrive. A time-out
    // becomes a text because the QTRY macros return nothing and cannot stand in a function that
    // returns a QString.
    if (!QTest::qWaitFor([&] { return future.isFinished(); }, 20'000))
        return QStringLiteral("never finished");
    return outcome(future);
}

} // namespace

class RoleRoadTest : public QObject {
    Q_OBJECT

    TestCa _ca;
    QTemporaryDir _home;
    HttpStandIn _portal;
    HttpStandIn _sts;
    Settings _settings;

private slots:
    // Qt Test runs this once before the tests and skips them if it fails. The variables are
    // cleared so that the settings of whoever runs the tests do not leak into the calls.
    void initTestCase() {
        QVERIFY(_ca.isValid());
        QVERIFY(_portal.start(_ca));
        QVERIFY(_sts.start(_ca));
        // No keys anywhere: the call goes unsigned.
        for (const char *name :
             {"AWS_ACCESS_KEY_ID", "AWS_SECRET_ACCESS_KEY", "AWS_SESSION_TOKEN", "AWS_PROFILE",
              "AWS_SHARED_CREDENTIALS_FILE", "AWS_ENDPOINT_URL", "AWS_CA_BUNDLE"})
            qunsetenv(name);
        // An empty home has no .aws folder, so no profile or key file is found there either.
        qputenv("HOME", _home.path().toUtf8());
        qputenv("AWS_ENDPOINT_URL_STS", _sts.baseUrl().toString().toUtf8());
        _settings.portalUrl = _portal.baseUrl();
        _settings.stsRegion = QStringLiteral("us-east-1");
        _settings.caCertificates = _ca.caCertificates();
    }

    void init() {
        _portal.setHolding(false);
        _sts.setHolding(false);
    }

    void namesTheStepThatFailed_data() {
        // Each row gives status and body for both peers. Where the portal is to fail, STS still
        // has a good answer ready, so the failure shown can come from the portal alone.
        QTest::addColumn<int>("portalStatus");
        QTest::addColumn<QByteArray>("portalBody");
        QTest::addColumn<int>("stsStatus");
        QTest::addColumn<QByteArray>("stsBody");
        QTest::addColumn<QString>("expected");
        const QString portalHost = QStringLiteral("127.0.0.1");
        QTest::newRow("credentials")
            << 200 << assertionAnswer << 200 << grantedCredentials << "ASIAROAD";
        // The body is a good one, so the status by itself makes the failure.
        QTest::newRow("portal status")
            << 500 << assertionAnswer << 200 << grantedCredentials
            << "portal: The portal at " + portalHost + " answered with HTTP status 500";
        QTest::newRow("portal answer of the wrong kind")
            << 200 << QByteArray(R"({"data":7})") << 200 << grantedCredentials
            << "portal: The answer from the portal could not be read: member \"data\" is not a "
               "text";
        QTest::newRow("STS refusal")
            << 200 << assertionAnswer << 400
            << QByteArray("<ErrorResponse xmlns=\"https://sts.amazonaws.com/doc/2011-06-15/\">"
                          "<Error><Type>Sender</Type><Code>InvalidIdentityToken</Code>"
                          "<Message>bad assertion</Message></Error></ErrorResponse>")
            << "sts: AWS STS at 127.0.0.1 refused: HTTP 400 InvalidIdentityToken: bad assertion";
        // Status and envelope are fine and just the credentials are missing, so this is told apart
        // from a refusal.
        QTest::newRow("STS answer without credentials")
            << 200 << assertionAnswer << 200 << stsAnswer("<PackedPolicySize>6</PackedPolicySize>")
            << "sts: AWS STS answered without credentials";
        // All four members are there; the expiry in 2001 is what makes them unusable.
        QTest::newRow("STS credentials already expired")
            << 200 << assertionAnswer << 200
            << stsAnswer("<Credentials><AccessKeyId>ASIAROAD</AccessKeyId><SecretAccessKey>s"
                         "</SecretAccessKey><SessionToken>t</SessionToken>"
                         "<Expiration>2001-01-01T00:00:00Z</Expiration></Credentials>")
            << "sts: AWS answered with unusable credentials";
    }
    void namesTheStepThatFailed() {
        QFETCH(int, portalStatus);
        QFETCH(QByteArray, portalBody);
        QFETCH(int, stsStatus);
        QFETCH(QByteArray, stsBody);
        QFETCH(QString, expected);
        _portal.setAnswerFor(assertionPath, portalStatus, portalBody);
        _sts.setAnswer(stsStatus, stsBody, "text/xml");
        QNetworkAccessManager network;
        // No row answers 401, so the road is made without a renewal.
        RoleRoad road(network, _settings, Authorization(QStringLiteral("token")));
        const QFuture<Credentials> future = road.credentials(consoleApp(), developer, 900);
        QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), 20'000);
        QCOMPARE(outcome(future), expected);
    }

    // A refused token is renewed once; when that sign-in fails, the sign-in is what failed.
    void aFailedRenewalIsTheSignInsFailure() {
        // The portal refuses throughout, so a road that tried again after the failed renewal would
        // show up in the count below.
        _portal.setAnswerFor(assertionPath, 401, {});
        int renewals = 0;
        QNetworkAccessManager network;
        RoleRoad road(network, _settings, Authorization(QStringLiteral("token")),
                      [&renewals](const Authorization &) {
                          ++renewals;
                          return failedFuture<Authorization>(
                              SignInError(QStringLiteral("The sign-in was cancelled")));
                      });
        const QFuture<Credentials> future = road.credentials(consoleApp(), developer, {});
        QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), 20'000);
        QCOMPARE(outcome(future), QStringLiteral("sign-in: The sign-in was cancelled"));
        QCOMPARE(renewals, 1);
    }

    // Each refusal of a token that was used gets its renewal, the second too, also when a
    // screen still holds the token of the first sign-in; a fresh token refused is the
    // portal's failure, with no other sign-in.
    void everyRefusalOfAUsedTokenIsRenewed() {
        _sts.setAnswer(200, grantedCredentials, "text/xml");
        Sessions sessions{_portal};
        // A copy of token-0, kept for the screen that goes on using it after it was replaced.
        const Authorization first = sessions.latest;
        _portal.setAnswerFor(assertionPath, 401, {});
        // token-0 is still the latest, so its refusal costs one browser sign-in; token-1 is then
        // accepted.
        QCOMPARE(roadOutcome(_settings, first, sessions), QStringLiteral("ASIAROAD"));
        QCOMPARE(sessions.browserSignIns, 1);

        // An hour on, the portal withdraws the renewed token too.
        _portal.setAnswerFor(assertionPath, 401, {});
        // The road starts from token-0 again. Its refusal gives token-1 without a browser, the
        // portal refuses that as well, and the second sign-in brings token-2, which is accepted.
        QCOMPARE(roadOutcome(_settings, first, sessions), QStringLiteral("ASIAROAD"));
        QCOMPARE(sessions.browserSignIns, 2);

        _portal.setAnswerFor(assertionPath, 401, {});
        // From here a new token does not help: token-2 is refused, the third sign-in gives
        // token-3, and its refusal ends the road as the portal's failure.
        sessions.portalTakesNewTokens = false;
        QCOMPARE(
            roadOutcome(_settings, sessions.latest, sessions),
            QStringLiteral("portal: the portal at 127.0.0.1 refused a fresh sign-in: HTTP 401"));
        QCOMPARE(sessions.browserSignIns, 3);
        // token-3 was issued but never accepted, so it still counts as fresh: its refusal is final
        // at once and the count stays at 3.
        QCOMPARE(
            roadOutcome(_settings, sessions.latest, sessions),
            QStringLiteral("portal: the portal at 127.0.0.1 refused a fresh sign-in: HTTP 401"));
        QCOMPARE(sessions.browserSignIns, 3);
    }

    // A road that goes while it waits on either peer ends its future as that step's failure,
    // and never reaches the next peer.
    void goingEndsTheFuture_data() {
        QTest::addColumn<bool>("holdPortal");
        QTest::addColumn<QString>("failedStep");
        QTest::newRow("waiting for the portal") << true << "portal: ";
        QTest::newRow("waiting for STS") << false << "sts: ";
    }
    void goingEndsTheFuture() {
        QFETCH(bool, holdPortal);
        QFETCH(QString, failedStep);
        _portal.setAnswerFor(assertionPath, 200, assertionAnswer);
        _sts.setAnswer(200, grantedCredentials, "text/xml");
        _portal.setHolding(holdPortal);
        _sts.setHolding(!holdPortal);
        HttpStandIn &held = holdPortal ? _portal : _sts;
        const qsizetype stsRequestsBefore = _sts.requests().size();
        QNetworkAccessManager network;
        // Held by pointer, so that the road can be destroyed while the network and the future live
        // on.
        auto road =
            std::make_unique<RoleRoad>(network, _settings, Authorization(QStringLiteral("token")));
        const QFuture<Credentials> future = road->credentials(consoleApp(), developer, {});
        // Makes sure that the request has arrived and is being held; otherwise the road could go
        // before it had reached the peer.
        QTRY_COMPARE_WITH_TIMEOUT(held.heldCount(), qsizetype(1), 20'000);
        // The answer is still held back, so what ends the future is the road's going.
        road.reset();
        QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), 5'000);
        QVERIFY2(outcome(future).startsWith(failedStep), qPrintable(outcome(future)));
        // When STS is the one holding, it has rightly been asked, so the count is checked for the
        // portal's row alone.
        if (holdPortal)
            QCOMPARE(_sts.requests().size(), stsRequestsBefore);
        held.releaseHeld();
    }
};

QTEST_GUILESS_MAIN(RoleRoadTest)
#include "role_road_test.moc"
