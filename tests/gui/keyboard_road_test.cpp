/*
 * Drives the app's real window with key events alone, from sign-in to logout, against local server
 * processes. initTestCase starts the servers, points the environment at them and at a temporary
 * home, and only then builds the app, since their addresses are known only once they run. The test
 * slots share one window and one screen stack, and each starts where the one before stopped, so
 * their order matters and none of them runs alone. expectScreen gates each change of screen, and
 * accessKeyOf reads the credentials file afresh, as the independent check on what the window did.
 */
#include "core/auth/oauth.h"
#include "core/auth/resume_watcher.h"
#include "gui/quillmere_app.h"
#include "ipc/browser_web_auth_session.h"
#include "support/local_peers.h"
#include "support/peer_process.h"
#include "support/screen_kinds.h"
#include "support/test_ca.h"
#include "support/window_items.h"
#include "window_test_runs.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString clientSecret = u"Zq7SecretValueNeverPrinted0042"_s;

} // namespace

// The whole road by keyboard alone, in the real window: the portal stand-in signs the user in
// through the scripted browser (the quillmere binary hands the redirect back), moto plays STS,
// and what is applied and copied is read back from the credentials file and the clipboard.
class KeyboardRoadTest : public QObject {
    Q_OBJECT

    TestCa _ca;
    QTemporaryDir _home;
    PeerProcess _devportal;
    PeerProcess _moto;
    // The watcher holds a reference to the session, and the app's sign-in factory uses both, so
    // they are declared before the app: members are destroyed in reverse order.
    std::unique_ptr<BrowserWebAuthSession> _session;
    std::unique_ptr<ResumeWatcher> _watcher;
    std::unique_ptr<QuillmereApp> _app;
    std::unique_ptr<QQmlApplicationEngine> _engine;
    QQuickWindow *_window = nullptr;

    Navigator &navigator() { return _app->context().navigator; }
    ScreenState *top() { return navigator().screens().constLast(); }
    QString credentialsPath() const { return _home.filePath(u".aws/credentials"_s); }

    // Waits until the screen is shown, loaded, and has taken the keyboard where it wants it.
    void expectScreen(Kind kind) {
        QTRY_COMPARE_WITH_TIMEOUT(top()->kind(), kind, 60'000);
        QTRY_VERIFY_WITH_TIMEOUT(!top()->isLoading(), 60'000);
        QQuickItem *shown = nullptr;
        // The assignment sits inside the polled condition, so each try looks the page up again and
        // shown ends as the page that settled, not one from an earlier try.
        QTRY_VERIFY_WITH_TIMEOUT((shown = settledPageOf(_window, top())), 20'000);
        // The Welcome screen is not held to the focus check below; wholeRoad presses Tab there to
        // bring the focus in.
        if (kind == Kind::WelcomePage)
            return;
        // isAncestorOf does not count the item itself, so the focus has to be on something inside
        // the page.
        QTRY_VERIFY_WITH_TIMEOUT(
            _window->activeFocusItem() && shown->isAncestorOf(_window->activeFocusItem()), 20'000);
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(_window, key, modifiers);
    }

    // The access key of a profile, as the credentials file holds it.
    QString accessKeyOf(const QString &profile) const {
        QFile file(credentialsPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QString text = QString::fromUtf8(file.readAll());
        // The profile name is escaped so that it matches literally, and [^\[]* cannot cross the
        // next opening bracket, which keeps the match inside one section. From "[road]" followed
        // by "aws_access_key_id = ASIA1" it captures "ASIA1". A missing section or key gives an
        // empty string, as an unreadable file does, so callers can poll before the file exists.
        const QRegularExpression section(u"\\["_s + QRegularExpression::escape(profile) +
                                         u"\\][^\\[]*aws_access_key_id\\s*=\\s*(\\S+)"_s);
        return section.match(text).captured(1);
    }

    // Shift+Tab from the profile field to the Access Key ID row, then Ctrl+C.
    QString copyAccessKeyByKeyboard() {
        // Failures come back as text instead of a key, so the caller's QCOMPARE fails and prints
        // the reason.
        QQuickItem *copy = childNamed(settledPageOf(_window, top()), "copyAccessKey");
        if (!copy)
            return u"no Copy for the access key"_s;
        // The bound ends the loop when the item cannot be reached by Shift+Tab; the check after it
        // tells the two outcomes apart.
        for (int presses = 0; presses < 12 && _window->activeFocusItem() != copy; ++presses)
            press(Qt::Key_Backtab);
        if (_window->activeFocusItem() != copy)
            return u"the keyboard never reached the access key's Copy"_s;
        // Without clearing, text from an earlier copy would end the wait below at once.
        QGuiApplication::clipboard()->clear();
        press(Qt::Key_C, Qt::ControlModifier);
        QString copied;
        const bool arrived = QTest::qWaitFor(
            [&] { return !(copied = QGuiApplication::clipboard()->text()).isEmpty(); }, 5'000);
        if (!arrived)
            return u"nothing reached the clipboard"_s;
        return copied;
    }

private slots:
    void initTestCase() {
        QVERIFY(_ca.isValid());
        QVERIFY(_home.isValid());
        QVERIFY(QDir(_home.path()).mkpath(u".aws"_s));
        // Values inherited from the developer's shell could otherwise steer the run to other
        // credentials, another profile or another endpoint.
        for (const char *name :
             {"AWS_ACCESS_KEY_ID", "AWS_SECRET_ACCESS_KEY", "AWS_SESSION_TOKEN", "AWS_PROFILE",
              "AWS_ENDPOINT_URL", "AWS_CA_BUNDLE", "XDG_STATE_HOME"})
            qunsetenv(name);
        qputenv("HOME", _home.path().toUtf8());
        qputenv("AWS_EC2_METADATA_DISABLED", "true");
        qputenv("AWS_SHARED_CREDENTIALS_FILE", credentialsPath().toUtf8());
        qputenv("AWS_CONFIG_FILE", _home.filePath(u".aws/config"_s).toUtf8());

        const QUrl moto = startMoto(_moto, &_ca);
        QVERIFY2(!moto.isEmpty(), qPrintable(_moto.errorText()));
        qputenv("AWS_ENDPOINT_URL_STS", moto.toEncoded());
        const QUrl portal = startDevportal(_devportal, clientSecret, &_ca);
        QVERIFY2(!portal.isEmpty(), qPrintable(_devportal.errorText()));
        qputenv("BROWSER", QUILLMERE_SOURCE_DIR "/tools/devportal/scripted_browser.py");
        qputenv("SCRIPTED_BROWSER_HANDLER", QUILLMERE_BINARY);
        qputenv("SCRIPTED_BROWSER_CA", _ca.caPath().toLocal8Bit());
        // The second instance that hands the redirect over needs no display.
        qputenv("QT_QPA_PLATFORM", "offscreen");

        Settings settings;
        // Filled by position, so the values must stay in the order of the struct's fields.
        settings.signIn = {portal,
                           u"QuillmereDevportalClient000001"_s,
                           clientSecret,
                           u"com.example.quillmere://callback"_s,
                           u"com.example.quillmere"_s,
                           {},
                           300,
                           {}};
        settings.portalUrl = portal;
        settings.stsRegion = u"us-east-1"_s;
        settings.caCertificates = _ca.caCertificates();
        _session = std::make_unique<BrowserWebAuthSession>();
        _watcher = std::make_unique<ResumeWatcher>(*_session);
        // The factory copies the sign-in settings but reaches the session and watcher through this
        // each time it is called, so both must exist for as long as the app can ask for a sign-in.
        _app = std::make_unique<QuillmereApp>(
            [this, signIn = settings.signIn] {
                return std::make_unique<OAuth>(signIn, _ca.caCertificates(), *_session, *_watcher);
            },
            settings);
        _engine = std::make_unique<QQmlApplicationEngine>();
        _window = _app->load(*_engine);
        QVERIFY(_window);
        QVERIFY(shownAndActive(_window));
    }

    void cleanupTestCase() {
        // Users go before what they use: the engine, loaded by the app, then the app, then the
        // watcher and the session it refers to. The servers stop last, when no client is left.
        _engine.reset();
        _app.reset();
        _watcher.reset();
        _session.reset();
        _devportal.stop();
        _moto.stop();
    }

    // Welcome, Login, an application, a role, the profile typed and applied with Enter; the
    // access key then copied from its row.
    void wholeRoad() {
        expectScreen(Kind::WelcomePage);
        press(Qt::Key_Tab);
        QCOMPARE(_window->activeFocusItem(),
                 childNamed(settledPageOf(_window, top()), "actionButton"));
        press(Qt::Key_Return);

        expectScreen(Kind::AppListPage);
        press(Qt::Key_Down);
        press(Qt::Key_Return);

        expectScreen(Kind::AwsRoleListPage);
        press(Qt::Key_Down);
        press(Qt::Key_Return);

        expectScreen(Kind::AwsAssumeRolePage);
        // The focus may rest on an unnamed item inside the field; the parent's name is then
        // compared instead.
        QCOMPARE(_window->activeFocusItem()->objectName().isEmpty()
                     ? _window->activeFocusItem()->parentItem()->objectName()
                     : _window->activeFocusItem()->objectName(),
                 u"profileField"_s);
        for (const char letter : {'r', 'o', 'a', 'd'})
            QTest::keyClick(_window, letter);
        press(Qt::Key_Return);
        // Temporary STS keys start with ASIA. Until the file has the profile the key reads as
        // empty, which fails the prefix test and keeps the wait going.
        QTRY_VERIFY_WITH_TIMEOUT(accessKeyOf(u"road"_s).startsWith(u"ASIA"), 20'000);

        QCOMPARE(copyAccessKeyByKeyboard(), accessKeyOf(u"road"_s));

        // Enter on a switch changes it over.
        QQuickItem *showSecrets = childNamed(settledPageOf(_window, top()), "showSecretsSwitch");
        QVERIFY(showSecrets);
        // Starts from the access key's Copy, where copyAccessKeyByKeyboard left the focus.
        for (int presses = 0; presses < 12 && _window->activeFocusItem() != showSecrets; ++presses)
            press(Qt::Key_Tab);
        QCOMPARE(_window->activeFocusItem(), showSecrets);
        QVERIFY(!showSecrets->property("checked").toBool());
        press(Qt::Key_Return);
        QVERIFY(showSecrets->property("checked").toBool());
        // The switch and the state behind it are checked separately, since a switch could turn
        // without its state following.
        QVERIFY(top()->property("file").value<QObject *>()->property("showSecrets").toBool());
        press(Qt::Key_Return);
        QVERIFY(!top()->property("file").value<QObject *>()->property("showSecrets").toBool());
    }

    // Back to App selection with Escape twice; the role just applied is first among the
    // recent ones, Tab from the filter reaches it, and Enter on it applies fresh credentials to its
    // profile.
    void recentRole() {
        // Needs the profile that wholeRoad applied; the old key is kept to tell fresh credentials
        // from those already in the file.
        const QString before = accessKeyOf(u"road"_s);
        QVERIFY(!before.isEmpty());
        press(Qt::Key_Escape);
        expectScreen(Kind::AwsRoleListPage);
        press(Qt::Key_Escape);
        expectScreen(Kind::AppListPage);
        QTRY_VERIFY(childNamed(settledPageOf(_window, top()), "recentRole"));
        press(Qt::Key_Tab);
        QCOMPARE(_window->activeFocusItem()->objectName(), u"recentRole"_s);
        press(Qt::Key_Return);

        expectScreen(Kind::AwsAssumeRolePage);
        QTRY_VERIFY_WITH_TIMEOUT(accessKeyOf(u"road"_s) != before, 20'000);
        // An empty read would also differ from the old key, so the prefix is checked too.
        QVERIFY(accessKeyOf(u"road"_s).startsWith(u"ASIA"));
        QCOMPARE(copyAccessKeyByKeyboard(), accessKeyOf(u"road"_s));
    }

    // The account menu by keyboard: Tab reaches its button, Space opens it on the name the
    // portal's attributes gave, Escape closes only the menu, and Enter, Down and Enter log out.
    void logoutFromTheAccountMenu() {
        expectScreen(Kind::AwsAssumeRolePage);
        QCOMPARE(_app->context().signedInUser.line(), u"demo@example.com"_s);
        QQuickItem *account = childNamed(settledPageOf(_window, top()), "accountButton");
        QVERIFY(account);
        for (int presses = 0; presses < 30 && _window->activeFocusItem() != account; ++presses)
            press(Qt::Key_Tab);
        QCOMPARE(_window->activeFocusItem(), account);
        const auto menuLine = [this]() -> QString {
            // Searches from the window's content item, not the page, and only among visible items,
            // so an empty string stands for a closed menu.
            QQuickItem *line = visibleChildNamed(_window->contentItem(), "signedInAs");
            return line ? line->property("text").toString() : QString();
        };

        press(Qt::Key_Space);
        QTRY_COMPARE(menuLine(), u"demo@example.com"_s);
        press(Qt::Key_Escape);
        QTRY_COMPARE(menuLine(), QString());
        // Escape on this screen also goes back, as recentRole shows, so an unchanged screen proves
        // that the menu alone took the key.
        QCOMPARE(top()->kind(), Kind::AwsAssumeRolePage);
        // The focus must be back on the button before the next Enter, which opens the menu again.
        QTRY_COMPARE(_window->activeFocusItem(), account);
        QVERIFY(account->property("visualFocus").toBool());

        press(Qt::Key_Return);
        QTRY_VERIFY(!menuLine().isEmpty());
        press(Qt::Key_Down);
        QTRY_COMPARE(_window->activeFocusItem()->objectName(), u"logoutItem"_s);
        press(Qt::Key_Return);
        expectScreen(Kind::WelcomePage);
        QCOMPARE(navigator().depth(), 1);
        QCOMPARE(_app->context().signedInUser.line(),
                 u"Signed in at "_s + _app->context().settings.signIn.serverUrl.host());
    }
};

int main(int argc, char *argv[]) {
    if (isWindowTestChild()) {
        // Built before initTestCase sets QT_QPA_PLATFORM, so offscreen applies only to processes
        // started later and this one keeps the platform it began with.
        QGuiApplication application(argc, argv);
        KeyboardRoadTest test;
        return QTest::qExec(&test, argc, argv);
    }
    // The starting process makes no application object of its own and leaves the run to
    // runWindowTests; the test runs only in a process that isWindowTestChild recognises.
    return runWindowTests(argc, argv, {{{}, {}}});
}
#include "keyboard_road_test.moc"
