/*
 * Opens the program's window in the test process, has a separate Python process read it over
 * AT-SPI, and checks the roles, names and keyboard stops found there. init() gives each test a
 * fresh fixture with canned portal answers; a test then puts a screen on the navigator and waits
 * until it has settled and loaded. accessibleTree() turns the walker's JSON into Node values,
 * which unnamed() and has() judge. main() has two parts: a window-test child runs the tests, while
 * the process above it first brings up the accessibility bus and then calls runWindowTests().
 */
#include "gui/screens/app_list/app_list_page_state.h"
#include "gui/screens/credentials/aws_assume_role_page_state.h"
#include "gui/screens/role_list/aws_role_list_page_state.h"
#include "gui/screens/welcome/welcome_page_state.h"
#include "screens/screen_fixture.h"
#include "support/own_session_bus.h"
#include "support/window_items.h"
#include "window_test_runs.h"

#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <csignal>
#include <unistd.h>

namespace {

// The second name is long and has commas in it; the "applications" row expects it whole as the
// name of its tile.
const QByteArray appsAnswer =
    R"({"data":[{"id":"0oa1","name":"AWS Development","app":{"id":"aws-console","url":"u","name":"m"}},)"
    R"({"id":"0oa2","name":"Payments production, Europe and the rest of the world, read-only console","app":{"id":"aws-console","url":"u","name":"m"}}]})";

// Each value joins a role ARN and a provider ARN with a comma. The list row is named after the
// role and its account, so the first one reads "Developer, 123456789012".
const QByteArray rolesAnswer =
    R"({"data":[{"name":"https://aws.amazon.com/SAML/Attributes/Role","value":[)"
    R"("arn:aws:iam::123456789012:role/Developer,arn:aws:iam::123456789012:saml-provider/P",)"
    R"("arn:aws:iam::210987654321:role/Operator,arn:aws:iam::210987654321:saml-provider/P"]}]})";

// The roles AT-SPI gives the controls a user can act on.
const QStringList controlRoles = {"push button", "toggle button", "check box",
                                  "text",        "list item",     "combo box",
                                  "list",        "entry",         "menu item"};
// Parts a screen reader passes over without reading a name.
const QStringList unnamedParts = {"scroll bar", "label", "filler", "panel"};

// One entry of the walker's JSON array. A key missing there becomes an empty string or false.
struct Node {
    QString role;
    QString name;
    bool focusable;
};

} // namespace

// What a screen reader finds: over AT-SPI (the test's own session and accessibility buses,
// the window under Xvfb), every control of every screen has a role and a name that says what
// it does, and Tab reaches the tiles and the rows.
class AccessibilityTest : public QObject {
    Q_OBJECT

    TestCa _ca;
    std::unique_ptr<ScreenFixture> _f;
    // Set anew by init() for each test from the fixture's openWindow(), so use it only between
    // init() and cleanup().
    QQuickWindow *_window = nullptr;

    // The showing nodes of this process's tree, as the screen reader's library walks it; the
    // window keeps answering meanwhile.
    QList<Node> accessibleTree() {
        QProcess walker;
        // Python's error messages go straight to the test's own stderr, which leaves stdout with
        // the JSON alone.
        walker.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        walker.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral(QUILLMERE_SOURCE_DIR "/tests/gui/accessible_tree.py"),
                      QString::number(QCoreApplication::applicationPid())});
        // The walker's questions are answered by this process's event loop. A blocking
        // waitForFinished() would stop that loop and leave the walker without answers, so the wait
        // keeps events running.
        if (!QTest::qWaitFor([&] { return walker.state() == QProcess::NotRunning; }, 60'000))
            walker.kill();
        // Output that is not a complete JSON array, as after a failed start, parses to an empty
        // array. Callers therefore check for an empty list before they trust the absence of
        // problems.
        QList<Node> nodes;
        for (const QJsonValue &value :
             QJsonDocument::fromJson(walker.readAllStandardOutput()).array())
            nodes.append(
                {value["role"].toString(), value["name"].toString(), value["focusable"].toBool()});
        return nodes;
    }

    // Controls without a name, or with one a sibling control shares, as "role 'name'" lines.
    static QStringList unnamed(const QList<Node> &nodes) {
        QStringList problems;
        // Counts push buttons by name over the whole tree, so two equal names clash wherever on
        // the screen they stand.
        QHash<QString, int> buttons;
        QString previousName;
        for (const Node &node : nodes) {
            // A node is judged if its role is listed, or if it takes the focus and is not one of
            // the parts passed over. A focusable "link" would be judged, a focusable "panel" would
            // not.
            if (!controlRoles.contains(node.role) &&
                !(node.focusable && !unnamedParts.contains(node.role)))
                continue;
            // A node without a name cannot be pointed out by itself, so the message gives the name
            // of the control judged before it.
            if (node.name.trimmed().isEmpty())
                problems.append(
                    QStringLiteral("a %1 without a name, after '%2'").arg(node.role, previousName));
            previousName = node.name;
            if (node.role == u"push button")
                ++buttons[node.name];
        }
        // Buttons with an empty name are left out here because the loop above has already reported
        // each of them.
        for (auto it = buttons.cbegin(); it != buttons.cend(); ++it)
            if (it.value() > 1 && !it.key().isEmpty())
                problems.append(
                    QStringLiteral("%1 buttons named '%2'").arg(it.value()).arg(it.key()));
        return problems;
    }

    // Role and name must both match exactly, case included, and on the same node.
    static bool has(const QList<Node> &nodes, const QString &role, const QString &name) {
        return std::any_of(nodes.cbegin(), nodes.cend(), [&](const Node &node) {
            return node.role == role && node.name == name;
        });
    }

    void showAndWait(ScreenState *screen) {
        _f->navigator().reset(screen);
        settle();
        // A settled page is not enough: tiles and rows come from the portal's answer, so a tree
        // read while the screen still loads could lack them.
        QTRY_VERIFY_WITH_TIMEOUT(settledPageOf(_window, _f->top()) && !_f->top()->isLoading(),
                                 20'000);
    }

    // Gives the QML object name, such as "appFilter", not the accessible name "Filter" that the
    // tree shows. Without a focused item it is empty.
    QString focusedName() const {
        const QQuickItem *item = _window->activeFocusItem();
        return item ? item->objectName() : QString();
    }

private slots:
    void init() {
        _f = std::make_unique<ScreenFixture>(_ca);
        QVERIFY(_f->start());
        _f->portal.setAnswerFor("/app/v1/my-apps", 200, appsAnswer);
        // Only app 0oa1 gets a role answer, so the tests open the role list for that one.
        _f->portal.setAnswerFor("/app/v1/my-apps/0oa1/attributes", 200, rolesAnswer);
        // The app id and both ARNs repeat those in the canned answers; change them together.
        _f->context().recentRoles.remember(
            {.appId = "0oa1",
             .appName = "AWS Development",
             .roleArn = "arn:aws:iam::123456789012:role/Developer",
             .principalArn = "arn:aws:iam::123456789012:saml-provider/P",
             .durationSeconds = std::nullopt,
             .profile = "dev",
             .keepFresh = false});
        _window = _f->openWindow();
        QVERIFY(_window);
        // Key presses and active focus, which the tests below rely on, need an active window.
        QVERIFY(shownAndActive(_window));
    }
    void cleanup() {
        _f.reset();
        settle();
    }

    void everyScreenNamesItsControls_data() {
        QTest::addColumn<QString>("screen");
        // The lists need not be complete: they name nodes that must exist, while unnamed() judges
        // the other controls on the screen.
        QTest::addColumn<QStringList>("expected"); // "role|name" that must be there
        QTest::newRow("welcome") << "welcome" << QStringList{"push button|Login"};
        QTest::newRow("applications")
            << "applications"
            << QStringList{"text|Filter", "push button|AWS Development",
                           "push button|Payments production, Europe and the rest of the world, "
                           "read-only console",
                           "push button|Account", "list|Applications"};
        QTest::newRow("roles") << "roles" << QStringList{"text|duration seconds",
                                                         "text|Filter",
                                                         "list item|Developer, 123456789012",
                                                         "push button|Back",
                                                         "push button|Account",
                                                         "list|Roles"};
        // Each name says which value the button acts on. Three buttons called just "Copy" would be
        // reported by unnamed() as duplicates.
        QTest::newRow("credentials") << "credentials"
                                     << QStringList{"push button|Copy access key ID",
                                                    "push button|Copy secret access key",
                                                    "push button|Copy session token",
                                                    "push button|Show secret access key",
                                                    "push button|Show session token",
                                                    "text|Profile",
                                                    "push button|Apply",
                                                    "push button|Account"};
    }
    void everyScreenNamesItsControls() {
        QFETCH(QString, screen);
        QFETCH(QStringList, expected);
        const Authorization signedIn("t");
        const App app("0oa1", "AWS Development", std::nullopt, "aws-console");
        if (screen == u"applications")
            showAndWait(new AppListPageState(_f->context(), signedIn));
        else if (screen == u"roles") {
            showAndWait(new AppListPageState(_f->context(), signedIn));
            // Pushed over the application list rather than shown alone, so that there is a screen
            // to return to: the "roles" row expects a Back button.
            _f->navigator().push(new AwsRoleListPageState(_f->context(), signedIn, app));
            QTRY_VERIFY_WITH_TIMEOUT(settledPageOf(_window, _f->top()) && !_f->top()->isLoading(),
                                     20'000);
        } else if (screen == u"credentials")
            showAndWait(
                new AwsAssumeRolePageState(_f->context(), signedIn, app,
                                           AwsRole("arn:aws:iam::123456789012:role/Developer",
                                                   "arn:aws:iam::123456789012:saml-provider/P"),
                                           std::nullopt));
        else
            showAndWait(new WelcomePageState(_f->context()));

        const QList<Node> nodes = accessibleTree();
        // This has to come first, since an empty tree has no unnamed controls and would pass the
        // next check.
        QVERIFY2(!nodes.isEmpty(), "the window is not on the accessibility bus");
        const QStringList problems = unnamed(nodes);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u"; ")));
        // Splits at the first bar: "list|Roles" gives the role "list" and the name "Roles".
        for (const QString &wanted : expected)
            QVERIFY2(has(nodes, wanted.section(u'|', 0, 0), wanted.section(u'|', 1)),
                     qPrintable(wanted));
    }

    // The account menu reads who is signed in, as the role list learnt it, and its Logout.
    void accountMenuReadsWhoAndLogout() {
        showAndWait(new AppListPageState(_f->context(), Authorization("t")));
        // Set before the role list is pushed, because that screen reads the session name from this
        // answer. It holds no roles, only the address the menu should show.
        _f->portal.setAnswerFor(
            "/app/v1/my-apps/0oa1/attributes", 200,
            R"({"data":[{"name":"https://aws.amazon.com/SAML/Attributes/RoleSessionName",)"
            R"("value":"maria@example.com"}]})");
        _f->navigator().push(
            new AwsRoleListPageState(_f->context(), Authorization("t"),
                                     App("0oa1", "AWS Development", std::nullopt, "aws-console")));
        QTRY_VERIFY_WITH_TIMEOUT(settledPageOf(_window, _f->top()) && !_f->top()->isLoading(),
                                 20'000);
        // Searched within the top page, as the application list below has an Account button too.
        QQuickItem *account = childNamed(settledPageOf(_window, _f->top()), "accountButton");
        QVERIFY(account);
        // The menu is opened by keyboard alone, focus first and then Space, as someone without a
        // mouse would do it.
        account->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(_window, Qt::Key_Space);
        // Looked for from the window's content item, because an open Qt Quick menu does not lie
        // inside the page.
        QTRY_VERIFY(visibleChildNamed(_window->contentItem(), "logoutItem"));
        QTest::qWait(300);

        const QList<Node> nodes = accessibleTree();
        QVERIFY2(!nodes.isEmpty(), "the window is not on the accessibility bus");
        const QStringList problems = unnamed(nodes);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u"; ")));
        // Labels are among the parts unnamed() passes over, so the address needs a check of its
        // own.
        QVERIFY(has(nodes, "label", "maria@example.com"));
        QVERIFY(has(nodes, "menu item", "Logout"));
    }

    // Tab and Shift+Tab reach the tiles and the rows, not only the fields around them.
    void tabReachesTilesAndRows() {
        showAndWait(new AppListPageState(_f->context(), Authorization("t")));
        // Fixes the starting point, so that the Tab presses below are counted from the filter
        // field.
        QTRY_COMPARE(focusedName(), QStringLiteral("appFilter"));
        // Collects the stops in order, at most twelve; if no tile is reached, the failure message
        // shows the path the focus took.
        QStringList stops;
        // The grid hands the keyboard to its current tile.
        for (int i = 0; i < 12 && !stops.contains(QStringLiteral("appTile")); ++i) {
            QTest::keyClick(_window, Qt::Key_Tab);
            stops.append(focusedName());
        }
        QVERIFY2(stops.contains(QStringLiteral("appTile")), qPrintable(stops.join(u", ")));
        QTest::keyClick(_window, Qt::Key_Return);
        // The screen's type is awaited first. Until the key press takes effect the application
        // list is still on top, already settled and loaded, and the next wait alone would pass at
        // once.
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<AwsRoleListPageState *>(_f->top()), 5'000);
        QTRY_VERIFY_WITH_TIMEOUT(settledPageOf(_window, _f->top()) && !_f->top()->isLoading(),
                                 20'000);
        QTRY_COMPARE(focusedName(), QStringLiteral("roleFilter"));
        // The focus may rest on the list itself or on one of its rows; either counts as reached.
        const auto inList = [this] {
            return focusedName() == u"roleList" || focusedName() == u"roleRow";
        };
        // Holds the last stop before the list. The focus starts on roleFilter, so the loop runs at
        // least once and sets it; if the first Tab enters the list, it stays "roleFilter".
        QString before;
        for (int i = 0; i < 6 && !inList(); ++i) {
            before = focusedName();
            QTest::keyClick(_window, Qt::Key_Tab);
        }
        QVERIFY2(inList(), qPrintable(focusedName()));
        // One step back must land on the stop just before the list, which shows that the list does
        // not hold on to the focus.
        QTest::keyClick(_window, Qt::Key_Backtab);
        QCOMPARE(focusedName(), before);
    }
};

// Under a session bus of its own (dbus-run-session) with an accessibility bus on it, then in
// a real X11 window.
int main(int argc, char *argv[]) {
    // Comes before everything that uses the session bus, since the launcher, the gdbus wait and
    // the window tests must all meet on the same one.
    runUnderOwnSessionBus(argc, argv);
    // The child returns from here, so the launcher is started and stopped only by the process
    // above it.
    if (isWindowTestChild()) {
        QGuiApplication application(argc, argv);
        AccessibilityTest test;
        return QTest::qExec(&test, argc, argv);
    }
    // The launcher's bus socket has one fixed name in its runtime folder (~/.cache without
    // one): another test's launcher there would take this one's socket away.
    const QTemporaryDir launcherRuntime;
    if (!launcherRuntime.isValid()) {
        std::fprintf(stderr, "no runtime folder for the accessibility bus\n");
        return 1;
    }
    // Encoded before the fork, so that the forked process has only setenv() and execl() left to
    // call.
    const QByteArray runtimePath = QFile::encodeName(launcherRuntime.path());
    const pid_t launcher = fork();
    if (launcher == 0) {
        setenv("XDG_RUNTIME_DIR", runtimePath.constData(), 1);
        execl("/usr/libexec/at-spi-bus-launcher", "at-spi-bus-launcher", "--launch-immediately",
              static_cast<char *>(nullptr));
        // Reached only if execl() fails. _exit() skips destructors and exit handlers, which belong
        // to the parent; 127 is the shell's code for a command that cannot be run.
        _exit(127);
    }
    // Waits up to ten seconds for the launcher to take its name on the session bus. A launcher
    // that could not be executed shows up here as well, because the name then never appears.
    if (std::system("gdbus wait --session --timeout 10 org.a11y.Bus") != 0) {
        std::fprintf(stderr, "the accessibility bus did not start\n");
        kill(launcher, SIGTERM);
        return 1;
    }
    // Qt normally offers its AT-SPI tree only when the desktop reports assistive technology in
    // use. The variable turns it on regardless; without it the walker could find no window.
    const int failures = runWindowTests(
        argc, argv,
        {{{{QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1")}}, {}}});
    kill(launcher, SIGTERM);
    return failures;
}

#include "accessibility_test.moc"
