#include "core/auth/oauth.h"
#include "core/auth/resume_watcher.h"
#include "gui/quillmere_app.h"
#include "gui/screens/app_list/app_list_page_state.h"
#include "gui/screens/welcome/welcome_page_state.h"
#include "ipc/browser_web_auth_session.h"
#include "support/local_peers.h"
#include "support/peer_process.h"
#include "support/private_home.h"
#include "support/screen_kinds.h"
#include "support/test_ca.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QByteArray clientSecret = "Zq7SecretValueNeverPrinted0042";

// The sign-ins of the Welcome screens, each a real OAuth made from the settings of the moment
// (so a test may shorten the time-out between two presses), kept for the test to watch.
class RecordingSignIn final : public SignIn {
public:
    explicit RecordingSignIn(std::function<std::unique_ptr<OAuth>()> make,
                             QList<QFuture<Authorization>> &log)
        : _make(std::move(make)), _log(log) {}
    QFuture<Authorization> login() override {
        _made.push_back(_make());
        QFuture<Authorization> result = _made.back()->login();
        _log.append(result);
        return result;
    }

private:
    std::function<std::unique_ptr<OAuth>()> _make;
    QList<QFuture<Authorization>> &_log;
    std::vector<std::unique_ptr<OAuth>> _made;
};

// Sends everything written to stdout and stderr, the browser's and the second instance's
// included, to files for the length of one test.
class CapturedOutput {
public:
    CapturedOutput() {
        std::fflush(stdout);
        std::fflush(stderr);
        _file.open();
        _browserLog.open();
        qputenv("QUILLMERE_TEST_BROWSER_LOG", QFile::encodeName(_browserLog.fileName()));
        _savedOut = dup(STDOUT_FILENO);
        _savedErr = dup(STDERR_FILENO);
        dup2(_file.handle(), STDOUT_FILENO);
        dup2(_file.handle(), STDERR_FILENO);
    }
    // What was written so far.
    QByteArray soFar() const {
        std::fflush(stdout);
        std::fflush(stderr);
        QByteArray text;
        for (const QTemporaryFile *file : {&_file, &_browserLog}) {
            QFile read(file->fileName());
            read.open(QIODevice::ReadOnly);
            text += read.readAll();
        }
        return text;
    }
    // Restores the streams, shows what was written and returns it.
    QByteArray finish() {
        std::fflush(stdout);
        std::fflush(stderr);
        dup2(_savedOut, STDOUT_FILENO);
        dup2(_savedErr, STDERR_FILENO);
        close(_savedOut);
        close(_savedErr);
        const QByteArray text = soFar();
        std::fwrite(text.constData(), 1, text.size(), stdout);
        return text;
    }

private:
    QTemporaryFile _file;
    QTemporaryFile _browserLog;
    int _savedOut = -1, _savedErr = -1;
};

} // namespace

// Sign-in over the real pieces: the portal stand-in on loopback https, the scripted browser
// named by BROWSER, and the quillmere binary as the second instance that hands the redirect
// to this process's waiting sign-in.
class EndToEndTest : public QObject {
    Q_OBJECT

    TestCa _ca;
    QTemporaryDir _files;
    quint16 _port = 0;
    PeerProcess _devportal;
    std::unique_ptr<PrivateHome> _home;
    std::unique_ptr<CapturedOutput> _output;
    std::unique_ptr<BrowserWebAuthSession> _session;
    std::unique_ptr<ResumeWatcher> _watcher;
    std::unique_ptr<QuillmereApp> _app;
    QList<QFuture<Authorization>> _logins;
    int _timeoutSeconds = 300;
    // Lines after the usual settings, which they override.
    QByteArray _extraSettings;

    // The scripted browser, with its output and the second instance's (which the browser
    // starts) sent to the file named by QUILLMERE_TEST_BROWSER_LOG: a browser holds none of
    // this process's descriptors.
    QByteArray loggedBrowser() const { return QFile::encodeName(_files.filePath("browser")); }

    Navigator &navigator() { return _app->context().navigator; }
    ScreenState *top() { return navigator().screens().constLast(); }

    Settings loadTestSettings() {
        const QByteArray conf =
            "sign_in_host = 127.0.0.1:" + QByteArray::number(_port) +
            "\nportal_host = 127.0.0.1:" + QByteArray::number(_port) +
            "\nclient_id = QuillmereDevportalClient000001"
            "\nclient_secret = " +
            clientSecret + "\nca_bundle = " + _ca.caPath().toLocal8Bit() +
            "\nsign_in_timeout_seconds = " + QByteArray::number(_timeoutSeconds) + "\n" +
            _extraSettings;
        if (!_home->writeConfig(conf))
            return {};
        return loadSettings(standardConfigFiles(), QProcessEnvironment::systemEnvironment());
    }

    void login(const char *action, const char *delaySeconds = "0") {
        qputenv("SCRIPTED_BROWSER_ACTION", action);
        qputenv("SCRIPTED_BROWSER_DELAY", delaySeconds);
        auto *welcome = qobject_cast<WelcomePageState *>(top());
        QVERIFY(welcome);
        welcome->login();
    }

    void expectAppSelection() {
        QTRY_COMPARE_WITH_TIMEOUT(top()->kind(), Kind::AppListPage, 60'000);
        QCOMPARE(navigator().depth(), 1);
        QVERIFY(!top()->hasScreenBelow());
        // The token from the sign-in opens the portal: the list of apps arrives.
        QTRY_VERIFY_WITH_TIMEOUT(!top()->isLoading(), 30'000);
        QVERIFY(qobject_cast<AppListPageState *>(top())->rows()->rowCount() > 0);
    }

private slots:
    void initTestCase() {
        QVERIFY(_ca.isValid());
        _port = startDevportal(_devportal, QString::fromLatin1(clientSecret), &_ca).port(0);
        QVERIFY2(_port != 0, qPrintable(_devportal.errorText()));
        QFile browser(_files.filePath("browser"));
        QVERIFY(browser.open(QIODevice::WriteOnly));
        browser.write("#!/bin/sh\nexec '" QUILLMERE_SOURCE_DIR
                      "/tools/devportal/scripted_browser.py' "
                      "\"$@\" >>\"$QUILLMERE_TEST_BROWSER_LOG\" 2>&1\n");
        browser.close();
        QVERIFY(browser.setPermissions(browser.permissions() | QFile::ExeOwner));
        qputenv("BROWSER", loggedBrowser());
        qputenv("SCRIPTED_BROWSER_HANDLER", QUILLMERE_BINARY);
        qputenv("SCRIPTED_BROWSER_CA", _ca.caPath().toLocal8Bit());
        // The second instance never needs a display; it must not find one either.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    void init() {
        _home = std::make_unique<PrivateHome>();
        QVERIFY(_home->isValid());
        _timeoutSeconds = 300;
        _extraSettings.clear();
        _session = std::make_unique<BrowserWebAuthSession>();
        _watcher = std::make_unique<ResumeWatcher>(*_session);
        _logins.clear();
        const Settings settings = loadTestSettings();
        QVERIFY(!settings.signIn.clientId.isEmpty());
        _app = std::make_unique<QuillmereApp>(
            [this] {
                return std::make_unique<RecordingSignIn>(
                    [this] {
                        const Settings now = loadTestSettings();
                        return std::make_unique<OAuth>(now.signIn, now.caCertificates, *_session,
                                                       *_watcher);
                    },
                    _logins);
            },
            settings);
        navigator().start();
        _output = std::make_unique<CapturedOutput>();
    }

    // Nothing any piece printed holds the secret, a code, a token or a verifier.
    void cleanup() {
        const QByteArray output = _output->finish();
        _output.reset();
        for (const QByteArray &secret :
             {clientSecret, "code="_ba, "access_token"_ba, "code_verifier"_ba, "Bearer"_ba})
            QVERIFY2(!output.contains(secret), "a secret reached the output: " + secret);
        _app.reset();
        _watcher.reset();
        _session.reset();
        _home.reset();
    }

    void cleanupTestCase() { _devportal.stop(); }

    void signIn() {
        login("signin");
        expectAppSelection();
    }

    // The browser is closed without a redirect: nothing comes back and Welcome stays; the
    // time-out then ends the sign-in with nothing, and Login works again.
    void cancelThenTimeOut() {
        _timeoutSeconds = 10;
        ScreenState *welcome = top();
        login("cancel");
        QTest::qWait(1000);
        QCOMPARE(top(), welcome);
        QTRY_COMPARE_WITH_TIMEOUT(
            welcome->failure(),
            u"The sign-in timed out: no answer came from the browser within 10 seconds"_s, 30'000);
        QCOMPARE(top(), welcome);
        QCOMPARE(navigator().depth(), 1);

        _timeoutSeconds = 300;
        login("signin");
        expectAppSelection();
    }

    // The user presses Cancel on the sign-in page: the error redirect ends the sign-in.
    void deniedOnThePage() {
        ScreenState *welcome = top();
        QSignalSpy handedOver(_session.get(), &BrowserWebAuthSession::handedOver);
        login("deny");
        QTRY_COMPARE_WITH_TIMEOUT(handedOver.size(), 1, 30'000);
        QTRY_COMPARE_WITH_TIMEOUT(welcome->failure(),
                                  u"The portal refused the sign-in: access denied"_s, 10'000);
        QCOMPARE(top(), welcome);

        login("signin");
        expectAppSelection();
    }

    void refusedSignIn_data() {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QByteArray>("browser");
        QTest::addColumn<QString>("reason");
        const QByteArray scripted = loggedBrowser();
        QTest::newRow("issuer set, the portal names none")
            << "issuer = https://127.0.0.1/\n"_ba << scripted
            << u"The sign-in answer names no issuer; https://127.0.0.1/ was expected"_s;
        QTest::newRow("client secret the portal does not know")
            << "client_secret = WrongSecretValueNeverPrinted00\n"_ba << scripted
            << u"The sign-in server refused the token request: invalid_client"_s;
        QTest::newRow("no browser to start") << QByteArray() << "/nonexistent/browser"_ba
                                             << u"No browser could be opened for the sign-in"_s;
    }

    // Each refusal is said on the Welcome screen, and Login works again once the cause is gone.
    void refusedSignIn() {
        QFETCH(QByteArray, settings);
        QFETCH(QByteArray, browser);
        QFETCH(QString, reason);
        const QByteArray usualBrowser = qgetenv("BROWSER");
        qputenv("BROWSER", browser);
        _extraSettings = settings;
        ScreenState *welcome = top();
        login("signin");
        QTRY_COMPARE_WITH_TIMEOUT(welcome->failure(), reason, 30'000);
        QCOMPARE(top(), welcome);
        qputenv("BROWSER", usualBrowser);

        _extraSettings.clear();
        login("signin");
        QVERIFY(welcome->failure().isEmpty());
        expectAppSelection();
    }

    // A callback with a state no sign-in issued reaches nobody, and the second instance says
    // so; the pending sign-in still completes when its own redirect comes.
    void wrongState() {
        ScreenState *welcome = top();
        login("signin", "3");
        QProcess forged;
        forged.start(QUILLMERE_BINARY,
                     {"com.example.quillmere://callback?code=forgedcode&state=forgedstate"});
        // This process answers the second instance: wait without blocking its event loop.
        QTRY_VERIFY_WITH_TIMEOUT(forged.state() == QProcess::NotRunning, 30'000);
        QCOMPARE(forged.exitCode(), 1);
        QVERIFY(forged.readAllStandardError().contains("no sign-in is waiting for this URL"));
        QCOMPARE(top(), welcome);
        QVERIFY(!_logins.constFirst().isFinished());
        expectAppSelection();
    }

    // Coming back to the program while the browser is open gives the sign-in up; the redirect
    // that comes later changes nothing, and Login works again.
    void returnToTheProgramWhileTheBrowserIsOpen() {
        ScreenState *welcome = top();
        login("signin", "2");
        _watcher->applicationLeft();
        _watcher->applicationResumed();
        QTRY_COMPARE(welcome->failure(), u"The sign-in was cancelled before it finished"_s);
        QTRY_VERIFY_WITH_TIMEOUT(
            _output->soFar().contains("the sign-in for this URL was cancelled"), 30'000);
        QCOMPARE(top(), welcome);
        QCOMPARE(navigator().depth(), 1);

        login("signin");
        expectAppSelection();
    }
};

QTEST_MAIN(EndToEndTest)
#include "end_to_end_test.moc"
