#include "gui/quillmere_app.h"
#include "gui/screens/app_list/app_list_page_state.h"
#include "gui/screens/credentials/aws_assume_role_page_state.h"
#include "gui/screens/role_list/aws_role_list_page_state.h"
#include "gui/screens/welcome/welcome_page_state.h"
#include "support/fake_sign_in.h"
#include "support/http_stand_in.h"
#include "support/portal_answers.h"
#include "support/private_home.h"
#include "support/screen_kinds.h"
#include "support/test_ca.h"

#include <QNetworkAccessManager>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QByteArray appsAnswer = consoleAppsAnswer({"Console"});
const QByteArray rolesAnswer = roleAttributeAnswer(
    {"arn:aws:iam::123456789012:role/Dev,arn:aws:iam::123456789012:saml-provider/P"});

// Drops the states the navigator handed to deleteLater.
void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// The screen stack through the navigation code the screens use, with real screen states
// against a stand-in portal and sign-ins the test completes.
class NavigationTest : public QObject {
    Q_OBJECT

    TestCa _ca;
    QTemporaryDir _dir;
    std::unique_ptr<HttpStandIn> _portal;
    std::unique_ptr<FakeSignIns> _signIns;
    std::unique_ptr<QuillmereApp> _app;
    std::unique_ptr<PrivateHome> _home;

    Navigator &navigator() { return _app->context().navigator; }
    ScreenState *top() { return navigator().screens().constLast(); }

    Kinds kinds() { return kindsOf(navigator()); }
    QList<bool> backControls() {
        QList<bool> shown;
        for (const ScreenState *screen : navigator().screens())
            shown.append(screen->hasScreenBelow());
        return shown;
    }

    // Signs in from the Welcome screen on top and waits for App selection to finish loading.
    void signIn() {
        auto *welcome = qobject_cast<WelcomePageState *>(top());
        QVERIFY(welcome);
        welcome->login();
        _signIns->complete(_signIns->calls.size() - 1, Authorization(QStringLiteral("token")));
        QTRY_COMPARE(top()->kind(), Kind::AppListPage);
        QTRY_VERIFY_WITH_TIMEOUT(!top()->isLoading(), 20'000);
    }

    // Builds the stack down to the given depth with the screens' own actions.
    void reach(int depth) {
        if (depth >= 2)
            signIn();
        if (depth >= 3) {
            qobject_cast<AppListPageState *>(top())->open(0);
            QTRY_VERIFY_WITH_TIMEOUT(!top()->isLoading(), 20'000);
        }
        if (depth >= 4) {
            auto *roles = qobject_cast<AwsRoleListPageState *>(top());
            QVERIFY(roles);
            QCOMPARE(roles->rows()->rowCount(), 1);
            roles->setDurationField(QStringLiteral("900"));
            roles->open(0);
        }
        settle();
    }

private slots:
    void initTestCase() {
        QVERIFY(_ca.isValid());
        QVERIFY(_dir.isValid());
        // The Credentials screen reads the credentials file; never the user's.
        qputenv("AWS_SHARED_CREDENTIALS_FILE", _dir.filePath("credentials").toLocal8Bit());
        qputenv("AWS_CONFIG_FILE", _dir.filePath("config").toLocal8Bit());
    }

    void init() {
        _home = std::make_unique<PrivateHome>();
        QVERIFY(_home->isValid());
        _portal = std::make_unique<HttpStandIn>();
        QVERIFY(_portal->start(_ca));
        _portal->setAnswer(404, "{}");
        _portal->setAnswerFor("/app/v1/my-apps", 200, appsAnswer);
        _portal->setAnswerFor("/app/v1/my-apps/0oa1/attributes", 200, rolesAnswer);
        _signIns = std::make_unique<FakeSignIns>();
        Settings settings;
        settings.portalUrl = _portal->baseUrl();
        settings.caCertificates = _ca.caCertificates();
        settings.stsRegion = QStringLiteral("us-east-1");
        _app = std::make_unique<QuillmereApp>(_signIns->factory(), settings);
        navigator().start();
    }

    void cleanup() {
        _app.reset();
        settle();
        _signIns.reset();
        _portal.reset();
        _home.reset();
    }

    void stackAtEachDepth_data() {
        QTest::addColumn<int>("depth");
        QTest::addColumn<Kinds>("kinds");
        QTest::addColumn<QList<bool>>("backControls");
        QTest::newRow("welcome") << 1 << Kinds{Kind::WelcomePage} << QList<bool>{false};
        QTest::newRow("app selection") << 2 << Kinds{Kind::AppListPage} << QList<bool>{false};
        QTest::newRow("role selection")
            << 3 << Kinds{Kind::AppListPage, Kind::AwsRoleListPage} << QList<bool>{false, true};
        QTest::newRow("credentials")
            << 4 << Kinds{Kind::AppListPage, Kind::AwsRoleListPage, Kind::AwsAssumeRolePage}
            << QList<bool>{false, true, true};
    }

    // The only stacks there are, each with the back control only above another screen; and
    // Logout from each leaves one new Welcome screen with a sign-in of its own.
    void stackAtEachDepth() {
        QFETCH(int, depth);
        QFETCH(Kinds, kinds);
        QFETCH(QList<bool>, backControls);
        reach(depth);
        QCOMPARE(this->kinds(), kinds);
        QCOMPARE(this->backControls(), backControls);
        if (depth == 1)
            return;

        QList<QPointer<ScreenState>> before;
        for (ScreenState *screen : navigator().screens())
            before.append(screen);
        const int signInsMade = _signIns->made;
        top()->logout();
        settle();

        QCOMPARE(this->kinds(), Kinds{Kind::WelcomePage});
        QCOMPARE(this->backControls(), QList<bool>{false});
        for (const QPointer<ScreenState> &screen : before)
            QVERIFY2(screen.isNull(), "a screen that held the sign-in outlived Logout");
        QCOMPARE(_signIns->made, signInsMade + 1);

        // The new Welcome screen signs in like the first.
        reach(2);
        QCOMPARE(this->kinds(), Kinds{Kind::AppListPage});
        QCOMPARE(this->backControls(), QList<bool>{false});
    }

    void backKeepsTheScreenBelow() {
        reach(4);
        auto *roles = qobject_cast<AwsRoleListPageState *>(navigator().screens().at(1));
        QPointer<ScreenState> credentials = top();
        credentials->goBack();
        settle();
        QVERIFY(credentials.isNull());
        QCOMPARE(top(), roles);
        QCOMPARE(roles->durationField(), QStringLiteral("900"));
        QCOMPARE(roles->rows()->rowCount(), 1);
        QCOMPARE(backControls(), (QList<bool>{false, true}));

        roles->goBack();
        settle();
        QCOMPARE(kinds(), Kinds{Kind::AppListPage});
        // Nothing lies below App selection: back does nothing there.
        top()->goBack();
        settle();
        QCOMPARE(kinds(), Kinds{Kind::AppListPage});
    }

    // The reason stays on the Welcome screen until the next Login, which works from the same
    // screen and the same sign-in.
    void failedSignInShowsItsReason() {
        auto *welcome = qobject_cast<WelcomePageState *>(top());
        QSignalSpy depthChanges(&navigator(), &Navigator::depthChanged);
        QVERIFY(!welcome->isWaiting());
        welcome->login();
        QVERIFY(welcome->isWaiting());
        QVERIFY(welcome->failure().isEmpty());
        _signIns->fail(0, QStringLiteral("The sign-in timed out"));
        QTRY_COMPARE(welcome->failure(), QStringLiteral("The sign-in timed out"));
        QVERIFY(!welcome->isWaiting());
        QVERIFY(!welcome->canRetry());
        QCOMPARE(top(), welcome);
        QCOMPARE(depthChanges.size(), 0);

        welcome->login();
        QVERIFY(welcome->failure().isEmpty());
        QVERIFY(welcome->isWaiting());
        _signIns->complete(1, Authorization(QStringLiteral("token")));
        QTRY_COMPARE(top()->kind(), Kind::AppListPage);
        QCOMPARE(_signIns->made, 1);
    }

    // A second press drops the first sign-in: only the latest answer counts, whichever comes
    // first, and the token that opens the portal is the latest one's.
    void secondLoginDropsTheFirst() {
        auto *welcome = qobject_cast<WelcomePageState *>(top());
        welcome->login();
        welcome->login();
        QCOMPARE(_signIns->calls.size(), 2);
        QCOMPARE(_signIns->made, 1);

        _signIns->complete(0, Authorization(QStringLiteral("first")));
        _signIns->fail(0, QStringLiteral("ignored"));
        QTest::qWait(50);
        QCOMPARE(top(), welcome);
        QVERIFY(welcome->isWaiting());
        QVERIFY(welcome->failure().isEmpty());

        _signIns->complete(1, Authorization(QStringLiteral("second")));
        QTRY_COMPARE(kinds(), Kinds{Kind::AppListPage});
        QTRY_VERIFY_WITH_TIMEOUT(!top()->isLoading(), 20'000);
        QCOMPARE(_portal->requests().constLast().header("Authorization"), "Bearer second");
    }

    // Cancel leaves the plain screen; neither a late token nor a late failure shows.
    void cancelDropsThePendingSignIn() {
        auto *welcome = qobject_cast<WelcomePageState *>(top());
        welcome->login();
        welcome->cancel();
        QVERIFY(!welcome->isWaiting());
        welcome->login();
        welcome->cancel();
        _signIns->complete(0, Authorization(QStringLiteral("late")));
        _signIns->fail(1, QStringLiteral("The sign-in was cancelled before it finished"));
        QTest::qWait(50);
        QCOMPARE(top(), welcome);
        QVERIFY(welcome->failure().isEmpty());
        QVERIFY(!welcome->isWaiting());

        reach(2);
        QCOMPARE(kinds(), Kinds{Kind::AppListPage});
    }

    void signInCompletingAfterTheScreenWentChangesNothing() {
        QPointer<WelcomePageState> first = qobject_cast<WelcomePageState *>(top());
        first->login();
        first->login();
        _signIns->complete(1, Authorization(QStringLiteral("token")));
        QTRY_COMPARE(top()->kind(), Kind::AppListPage);
        top()->logout();
        settle();
        QVERIFY(first.isNull());
        ScreenState *second = top();

        QSignalSpy depthChanges(&navigator(), &Navigator::depthChanged);
        _signIns->complete(0, Authorization(QStringLiteral("late")));
        QTest::qWait(50);
        QCOMPARE(top(), second);
        QCOMPARE(depthChanges.size(), 0);
        QVERIFY(second->failure().isEmpty());
    }

    // Logout works while App selection loads, and the fetch that answers afterwards finds no
    // screen to change.
    void logoutWhileAppSelectionLoads() {
        _portal->setHolding(true);
        auto *welcome = qobject_cast<WelcomePageState *>(top());
        welcome->login();
        _signIns->complete(0, Authorization(QStringLiteral("token")));
        QTRY_COMPARE(top()->kind(), Kind::AppListPage);
        QVERIFY(top()->isLoading());
        QTRY_COMPARE_WITH_TIMEOUT(_portal->heldCount(), 1, 20'000);

        top()->logout();
        settle();
        QCOMPARE(kinds(), Kinds{Kind::WelcomePage});
        ScreenState *newWelcome = top();

        QSignalSpy depthChanges(&navigator(), &Navigator::depthChanged);
        _portal->setHolding(false);
        _portal->releaseHeld();
        // A second fetch over the same server; once it has its answer, the held one, sent
        // before it, has arrived too.
        QNetworkAccessManager network;
        OrvoClient sentinel(network, Authorization(QStringLiteral("t")), _portal->baseUrl(),
                            _ca.caCertificates());
        QFuture<QList<App>> probe = sentinel.listMyAwsConsoleApps();
        QTRY_VERIFY_WITH_TIMEOUT(probe.isFinished(), 20'000);
        QTest::qWait(100);
        QCOMPARE(top(), newWelcome);
        QCOMPARE(depthChanges.size(), 0);
    }
};

QTEST_MAIN(NavigationTest)
#include "navigation_test.moc"
