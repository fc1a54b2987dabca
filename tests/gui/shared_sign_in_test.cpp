#include "gui/quillmere_app.h"
#include "gui/screens/welcome/welcome_page_state.h"
#include "ipc/browser_web_auth_session.h"
#include "support/local_peers.h"
#include "support/peer_process.h"
#include "support/program_run.h"
#include "support/screen_kinds.h"
#include "support/test_files.h"

#include <QDir>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

// The portal is started with this value and quillmere.conf is written with it, so both sides have
// to go on using the one constant.
const QByteArray clientSecret = "Zq7SecretValueNeverPrinted0042";

// Returned by value, so a caller can append an option such as --no-cache to the result with <<
// without touching another call's list.
QStringList credentialsFor(const QString &app, const QString &role) {
    return {"credentials", "--app", app, "--role", role};
}

// A session bus of the test's own, listening in its folder; it activates no service, so that
// nothing answers for the Secret Service unless the test starts one.
class SessionBus {
public:
    // Does nothing more when cleanupTestCase has stopped the bus already, as stop() returns at
    // once for a process that is not running.
    ~SessionBus() { stop(); }
    // Returns true only when the daemon runs and has reported an address; a failed write, a failed
    // launch or 10 s of silence gives false.
    bool start(const QString &folder) {
        const QString config = folder + u"/bus.conf"_s;
        if (!writeFile(config, "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-BUS Bus "
                               "Configuration 1.0//EN\" "
                               "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">"
                               "<busconfig><type>session</type><listen>unix:dir=" +
                                   folder.toUtf8() +
                                   "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                                   "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                   "<allow eavesdrop=\"true\"/><allow own=\"*\"/>"
                                   "</policy></busconfig>"))
            return false;
        // Only the address may arrive on standard output: merged channels could put a warning in
        // front of the line read below.
        _daemon.setProcessChannelMode(QProcess::SeparateChannels);
        // With --nofork the daemon stays this object's child, so that stop() reaches it. The
        // config names only a folder to listen in, so the socket's real address has to be learned
        // from the daemon, which prints it on descriptor 1.
        _daemon.start("dbus-daemon", {"--config-file=" + config, "--nofork", "--print-address=1"});
        if (!_daemon.waitForStarted() || !_daemon.waitForReadyRead(10'000))
            return false;
        address = QString::fromUtf8(_daemon.readLine().trimmed());
        return !address.isEmpty();
    }
    void stop() {
        if (_daemon.state() == QProcess::NotRunning)
            return;
        _daemon.terminate();
        _daemon.waitForFinished();
    }
    // Empty until start() has read it; environment() passes it on as the session bus address.
    QString address;

private:
    QProcess _daemon;
};

// The window program's sign-in and screens, built in this process as the window builds them, on
// the environment this process has when it is made.
class InProcessWindow {
public:
    // The settings go in as a function that reads the config files and this process's environment
    // when it is called. A test must therefore have set its variables with qputenv before it makes
    // an InProcessWindow.
    InProcessWindow()
        : _app(_session, [] {
              return loadSettings(standardConfigFiles(), QProcessEnvironment::systemEnvironment());
          }) {
        // top() takes the last screen of the stack, which must not be empty, so the navigator is
        // started before anyone can ask.
        navigator().start();
    }
    Navigator &navigator() { return _app.context().navigator; }
    ScreenState *top() { return navigator().screens().constLast(); }

private:
    // Declared before _app, whose constructor receives it: members are made in this order and
    // destroyed in reverse, so the session outlives the application that uses it.
    BrowserWebAuthSession _session;
    QuillmereApp _app;
};

} // namespace

// One browser sign-in for many quillmere processes, kept in a real Secret Service
// (gnome-keyring on a bus of the test's own), against the portal stand-in and moto.
class SharedSignInTest : public QObject {
    Q_OBJECT

    QTemporaryDir _files;
    PeerProcess _devportal;
    PeerProcess _moto;
    SessionBus _keyringBus;
    QProcess _keyring;
    // No keyring is ever started on this bus, so a program given its address finds no Secret
    // Service.
    SessionBus _emptyBus;
    QByteArray _portalUrl;
    // Filled by initTestCase before the first call of environment(), which copies it into every
    // child's settings.
    QString _stsUrl;

    QString path(const QString &name) const { return _files.filePath(name); }
    // One line per launch, never reset during the run. Tests compare with an earlier count, for
    // example 3 before and 4 after one sign-in.
    int launches() const { return readFile(path("browser-starts")).count('\n'); }
    // A line is added when the browser script cannot make its marker folder because another
    // launch's folder is still there. This too counts from the start of the run, not per test.
    int overlaps() const { return readFile(path("browser-overlaps")).count('\n'); }

    // Starts from an empty environment, not from this process's own, so a child sees just the
    // variables listed here. That keeps the user's configuration, keyring and AWS credentials out
    // of the tests, and also keeps out whatever a test set here with qputenv.
    QProcessEnvironment environment(const QString &busAddress) const {
        QProcessEnvironment environment;
        environment.insert("PATH", qEnvironmentVariable("PATH"));
        environment.insert("HOME", path("home"));
        // The program's sign-in sockets appear below this folder, in run/quillmere, where
        // cancelGivesTheSignInUp looks for them.
        environment.insert("XDG_RUNTIME_DIR", path("run"));
        environment.insert("XDG_CONFIG_HOME", path("config"));
        environment.insert("XDG_CONFIG_DIRS", path("config/no-system"));
        environment.insert("XDG_CACHE_HOME", path("home/.cache"));
        environment.insert("XDG_DATA_HOME", path("home/.local/share"));
        environment.insert("TMPDIR", path("tmp"));
        environment.insert("DBUS_SESSION_BUS_ADDRESS", busAddress);
        environment.insert("BROWSER", path("browser"));
        environment.insert("SCRIPTED_BROWSER_HANDLER", path("handler"));
        // Keeps an AWS SDK from asking the instance metadata service for credentials.
        environment.insert("AWS_EC2_METADATA_DISABLED", "true");
        environment.insert("AWS_ENDPOINT_URL_STS", _stsUrl);
        environment.insert("AWS_SHARED_CREDENTIALS_FILE", path("home/.aws/credentials"));
        return environment;
    }

    // The commands, all started before any is waited for.
    QList<ProgramRun> quillmereAtOnce(const QList<QStringList> &commands,
                                      const QString &busAddress) {
        // QProcess cannot be copied, so the vector holds pointers. The processes stay alive until
        // all results are collected, and one still running after its wait is killed when the
        // vector is destroyed.
        std::vector<std::unique_ptr<QProcess>> processes;
        for (const QStringList &arguments : commands) {
            auto &process = processes.emplace_back(std::make_unique<QProcess>());
            process->setProcessEnvironment(environment(busAddress));
            process->start(QUILLMERE_BINARY, arguments);
        }
        QList<ProgramRun> runs;
        for (auto &process : processes) {
            // exitCode is set only after a normal exit within the wait; after a crash or a timeout
            // it keeps the default. The waits follow each other, so each command has up to 120 s
            // from the moment its own turn comes.
            ProgramRun run;
            if (process->waitForFinished(120'000) && process->exitStatus() == QProcess::NormalExit)
                run.exitCode = process->exitCode();
            run.out = process->readAllStandardOutput();
            run.err = process->readAllStandardError();
            runs.append(run);
        }
        // The results are in the order of the commands, not in the order they finished;
        // lockedKeyringIsGivenUp picks out its logout by position.
        return runs;
    }

    // Blocks this process's event loop until the command ends. While an InProcessWindow has to
    // answer, the tests use a QProcess of their own with QTRY_ waits instead.
    ProgramRun quillmere(const QStringList &arguments) {
        return quillmereAtOnce({arguments}, _keyringBus.address).constFirst();
    }

    // The sign-in the program keeps, read with the Secret Service's own tool.
    QByteArray keptEntry() const {
        // Both output channels are joined, so that callers can search the text whichever one the
        // tool prints a field on.
        QProcess lookup;
        lookup.setProcessEnvironment(environment(_keyringBus.address));
        lookup.start("secret-tool", {"search", "--all", "server", "Quillmere"});
        lookup.waitForFinished();
        return lookup.readAllStandardOutput() + lookup.readAllStandardError();
    }

    // Asks the bus itself who owns the name, so the question does not depend on the keyring being
    // ready to answer calls. A timeout counts as no.
    bool secretServiceAnswers() const {
        QProcess ask;
        ask.setProcessEnvironment(environment(_keyringBus.address));
        ask.start("dbus-send", {"--session", "--print-reply", "--dest=org.freedesktop.DBus",
                                "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                                "string:org.freedesktop.secrets"});
        return ask.waitForFinished(5'000) && ask.readAllStandardOutput().contains("boolean true");
    }

    // Switches the refusing on or off. The result tells whether the portal accepted the switch
    // with HTTP 200 within 10 s, not whether it is refusing.
    bool portalRefusesTokens(bool refusing) const {
        QNetworkAccessManager network;
        QNetworkRequest request(
            QUrl(QString::fromUtf8(_portalUrl) + (refusing ? u"/devportal/refuse-tokens?on=1"_s
                                                           : u"/devportal/refuse-tokens?on=0"_s)));
        // The reply is declared after the manager and so is deleted before it. The wait below must
        // run the event loop, or the request would make no progress.
        std::unique_ptr<QNetworkReply> reply(network.post(request, QByteArray()));
        return QTest::qWaitFor([&] { return reply->isFinished(); }, 10'000) &&
               reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
    }

private slots:
    // The order matters: folders and scripts first, then the servers, whose addresses are known
    // only once they run, then the config file and the environments that carry those addresses.
    void initTestCase() {
        QVERIFY(_files.isValid());
        for (const char *folder :
             {"home/.cache", "run", "config", "tmp", "keyring-bus", "empty-bus"})
            QVERIFY(QDir().mkpath(path(folder)));
        // A runtime directory is expected to be accessible to its owner alone.
        QVERIFY(QFile::setPermissions(path("run"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // Counts its launches, and every launch while another one's page is still open; the
        // page closes when the redirect comes.
        QVERIFY(writeFile(path("browser"),
                          "#!/bin/sh\necho started >> '" + path("browser-starts").toUtf8() +
                              "'\nmkdir '" + path("browser-open").toUtf8() +
                              "' 2>/dev/null || echo overlap >> '" +
                              path("browser-overlaps").toUtf8() +
                              "'\nexec python3 '" QUILLMERE_SOURCE_DIR
                              "/tools/devportal/scripted_browser.py' \"$@\"\n",
                          true));
        // Receives the redirect in place of the program. The marker folder is removed before the
        // program gets the URL, because finishing this sign-in may let a waiting process open its
        // own browser at once, which would otherwise be counted as an overlap.
        QVERIFY(writeFile(path("handler"),
                          "#!/bin/sh\nrmdir '" + path("browser-open").toUtf8() +
                              "'\nexec '" QUILLMERE_BINARY "' \"$@\"\n",
                          true));

        _portalUrl =
            startDevportal(_devportal, QString::fromLatin1(clientSecret), nullptr).toEncoded();
        QVERIFY2(!_portalUrl.isEmpty(), qPrintable(_devportal.errorText()));
        _stsUrl = startMoto(_moto, nullptr).toString();
        QVERIFY2(!_stsUrl.isEmpty(), qPrintable(_moto.errorText()));
        QVERIFY(writeFile(path("config/quillmere.conf"),
                          "sign_in_host = " + _portalUrl + "\nportal_host = " + _portalUrl +
                              "\nclient_id = QuillmereDevportalClient000001\nclient_secret = " +
                              clientSecret + "\nsign_in_timeout_seconds = 60\n"));

        QVERIFY(_keyringBus.start(path("keyring-bus")));
        QVERIFY(_emptyBus.start(path("empty-bus")));
        // Also puts the keyring's data folder below the test's home, so the user's keyrings are
        // not touched.
        _keyring.setProcessEnvironment(environment(_keyringBus.address));
        // In the foreground the daemon stays a child that cleanupTestCase can terminate. With
        // --unlock it reads the password from standard input up to the end, which is why the
        // channel is closed after the write.
        _keyring.start("gnome-keyring-daemon",
                       {"--foreground", "--unlock", "--components=secrets"});
        QVERIFY(_keyring.waitForStarted());
        _keyring.write("keyring-password-of-the-test");
        _keyring.closeWriteChannel();
        // A started process has not necessarily taken its name on the bus yet, and a command run
        // too early would find no Secret Service.
        QTRY_VERIFY_WITH_TIMEOUT(secretServiceAnswers(), 20'000);
    }

    // The keyring ends before the bus it is connected to, and the servers go once no test needs
    // them.
    void cleanupTestCase() {
        _keyring.terminate();
        _keyring.waitForFinished();
        _keyringBus.stop();
        _emptyBus.stop();
        _devportal.stop();
        _moto.stop();
    }

    // Eight credential_process calls at once with nothing cached: one browser, one set of keys.
    // Then another role and another application need no browser.
    void eightColdCallsShareOneSignIn() {
        QList<QStringList> commands;
        for (int i = 0; i < 8; ++i)
            commands.append(credentialsFor("AWS Development", "Developer"));
        const QList<ProgramRun> runs = quillmereAtOnce(commands, _keyringBus.address);
        QSet<QString> keys;
        for (const ProgramRun &run : runs) {
            QVERIFY2(run.exitCode == 0, run.err.constData());
            keys.insert(QJsonDocument::fromJson(run.out)["AccessKeyId"].toString());
        }
        // All eight must print the same key. Output that is not JSON would add an empty string to
        // the set, which this check or the prefix check below catches.
        QCOMPARE(keys.size(), 1);
        // Which process wins the turn, and how many arrive in time to wait for it, varies from run
        // to run, so one waiting message is enough.
        QVERIFY(std::any_of(runs.cbegin(), runs.cend(), [](const ProgramRun &run) {
            return run.err.contains("Waiting for another sign-in to finish\u2026");
        }));
        // AWS gives the key IDs of temporary credentials this prefix.
        QVERIFY(keys.begin()->startsWith(u"ASIA"));
        // An absolute count, so no slot that opens the browser may be placed before this one.
        QCOMPARE(launches(), 1);
        QVERIFY(keptEntry().contains("sign-in "));

        for (const QStringList &other : {credentialsFor("AWS Development", "ReadOnly"),
                                         credentialsFor("AWS Production", "Operator")}) {
            // Neither role was asked for before, so the unchanged launch count below has to come
            // from the kept sign-in, not from stored keys.
            const ProgramRun run = quillmere(other + QStringList{"--no-cache"});
            QVERIFY2(run.exitCode == 0, run.err.constData());
            QVERIFY2(!run.err.contains("Signing in"), run.err.constData());
        }
        QCOMPARE(launches(), 1);
    }

    void logoutForgetsTheSignIn() {
        const ProgramRun logout = quillmere({"logout"});
        QVERIFY2(logout.exitCode == 0, logout.err.constData());
        QVERIFY(logout.out.isEmpty());
        QVERIFY(!keptEntry().contains("sign-in "));
        const int before = launches();
        const ProgramRun run =
            quillmere(credentialsFor("AWS Development", "ReadOnly") << "--no-cache");
        QVERIFY2(run.exitCode == 0, run.err.constData());
        // The new launch shows that nothing usable was left, and it leaves a fresh sign-in in the
        // keyring for the next slot.
        QCOMPARE(launches(), before + 1);
    }

    // The portal withdraws its tokens: the kept one is dropped and one browser sign-in follows.
    void refusedTokenSignsInOnceMore() {
        QNetworkAccessManager network;
        QNetworkRequest revoke(QUrl(QString::fromUtf8(_portalUrl) + u"/devportal/revoke-tokens"_s));
        std::unique_ptr<QNetworkReply> reply(network.post(revoke, QByteArray()));
        QTRY_VERIFY(reply->isFinished());
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);

        // Taken after the portal withdrew its tokens: the keyring still holds the old sign-in,
        // which the next command has to find, drop and replace.
        const QByteArray refused = keptEntry();
        const int before = launches();
        const ProgramRun run =
            quillmere(credentialsFor("AWS Production", "Operator") << "--no-cache");
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QCOMPARE(launches(), before + 1);
        QVERIFY(keptEntry().contains("sign-in "));
        QVERIFY(keptEntry() != refused);
        // Asks for a third application, to show that the replacement was kept and works without
        // another browser.
        const ProgramRun after =
            quillmere(credentialsFor("AWS Sandbox", "Sandbox") << "--no-cache");
        QVERIFY2(after.exitCode == 0, after.err.constData());
        QCOMPARE(launches(), before + 1);
    }

    void windowAndCommandShareOneSignIn_data() {
        QTest::addColumn<QString>("first");
        // The empty string matches neither name in the test and so selects its last branch, where
        // neither side is made to wait for the other.
        QTest::newRow("at once") << QString();
        QTest::newRow("the window first") << u"window"_s;
        QTest::newRow("the command first") << u"command"_s;
    }

    // With nothing kept, the window presses Login as a credentials command starts: one browser
    // between them, and both signed in. The one that comes second, while the first one's page
    // is still open, waits for its turn and takes the sign-in from the Secret Service.
    void windowAndCommandShareOneSignIn() {
        QFETCH(QString, first);
        // The rows run one after another and each ends with a sign-in kept, which would spare the
        // browser in the next one.
        const ProgramRun logout = quillmere({"logout"});
        QVERIFY2(logout.exitCode == 0, logout.err.constData());
        const int before = launches();

        QProcessEnvironment commandEnvironment = environment(_keyringBus.address);
        // Set before the loop below, so that the window's browser gets the delay as well as the
        // command's.
        commandEnvironment.insert("SCRIPTED_BROWSER_DELAY", "2");
        // The window runs here, so this process takes the commands' folders, bus and browser.
        for (const QString &name : commandEnvironment.keys())
            qputenv(qPrintable(name), commandEnvironment.value(name).toUtf8());
        // Made only after the loop, because its settings and its browser come from the variables
        // just set.
        InProcessWindow window;
        // Goes with its screen once the window is signed in.
        const QPointer welcome = qobject_cast<WelcomePageState *>(window.top());
        QVERIFY(welcome);

        QProcess command;
        command.setProcessEnvironment(commandEnvironment);
        const auto startCommand = [&] {
            command.start(QUILLMERE_BINARY, credentialsFor("AWS Development", "Developer")
                                                << "--no-cache");
        };
        if (first == u"window") {
            welcome->login();
            // A launch seen here means that the window has the turn and its page is open, so the
            // command started next is certain to come second.
            QTRY_COMPARE_WITH_TIMEOUT(launches(), before + 1, 20'000);
            startCommand();
        } else if (first == u"command") {
            startCommand();
            QTRY_COMPARE_WITH_TIMEOUT(launches(), before + 1, 20'000);
            welcome->login();
            // The pointer is checked first because the screen may be deleted while the event loop
            // runs.
            QTRY_VERIFY(welcome && welcome->waitingFor() == otherSignInWaitText());
        } else {
            startCommand();
            welcome->login();
        }

        // The window answers its browser's hand-over here: wait without blocking the loop.
        QTRY_VERIFY_WITH_TIMEOUT(command.state() == QProcess::NotRunning, 120'000);
        const QByteArray err = command.readAllStandardError();
        QCOMPARE(command.exitStatus(), QProcess::NormalExit);
        QVERIFY2(command.exitCode() == 0, err.constData());
        QVERIFY(QJsonDocument::fromJson(command.readAllStandardOutput())["AccessKeyId"]
                    .toString()
                    .startsWith(u"ASIA"));
        // Checked only where the order was forced. With both started at once the command may be
        // the first and never wait.
        if (first == u"window")
            QVERIFY2(err.contains("Waiting for another sign-in to finish\u2026"), err.constData());

        // The window may finish after the command, so its change of screen is waited for as well,
        // and then the loading of the list.
        QTRY_COMPARE_WITH_TIMEOUT(window.top()->kind(), Kind::AppListPage, 60'000);
        QTRY_VERIFY_WITH_TIMEOUT(!window.top()->isLoading(), 30'000);
        QVERIFY(window.top()->failure().isEmpty());
        QCOMPARE(launches(), before + 1);
    }

    // Cancel on the Welcome screen gives the sign-in's turn and socket up at once: a command
    // signs in without waiting, and the redirect that comes later is taken by nobody and told
    // that its sign-in was cancelled.
    void cancelGivesTheSignInUp() {
        // Without a kept sign-in, Login has to open the browser, which the rest of the test relies
        // on.
        QVERIFY(quillmere({"logout"}).exitCode == 0);
        QProcessEnvironment windowEnvironment = environment(_keyringBus.address);
        // The window's browser only notes where it was sent.
        QVERIFY(writeFile(path("noting-browser"),
                          "#!/bin/sh\necho \"$1\" > '" + path("sign-in-url").toUtf8() + "'\n",
                          true));
        // Only the window and the late redirect use this environment; the command in between gets
        // a new one with the scripted browser, so that its sign-in can complete.
        windowEnvironment.insert("BROWSER", path("noting-browser"));
        for (const QString &name : windowEnvironment.keys())
            qputenv(qPrintable(name), windowEnvironment.value(name).toUtf8());
        // A file left from before would satisfy the wait below without any browser having started.
        QFile::remove(path("sign-in-url"));
        InProcessWindow window;
        const QPointer welcome = qobject_cast<WelcomePageState *>(window.top());
        QVERIFY(welcome);
        welcome->login();
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path("sign-in-url")), 20'000);
        const QString folder = path("run/quillmere");
        // Sockets are listed only with QDir::System. A new QDir is made for each call, so every
        // answer is read from the disk.
        const auto signInSockets = [&folder] {
            return QDir(folder).entryList({"sign-in-*"}, QDir::System);
        };
        QCOMPARE(signInSockets().size(), 1);

        welcome->cancel();
        // Compared directly, with no event loop run since cancel(), so the socket has to be gone
        // by the time that call returns.
        QCOMPARE(signInSockets(), QStringList());

        QProcess command;
        command.setProcessEnvironment(environment(_keyringBus.address));
        command.start(QUILLMERE_BINARY, credentialsFor("AWS Development", "Developer")
                                            << "--no-cache");
        QTRY_VERIFY_WITH_TIMEOUT(command.state() == QProcess::NotRunning, 60'000);
        const QByteArray err = command.readAllStandardError();
        QVERIFY2(command.exitCode() == 0, err.constData());
        QVERIFY2(!err.contains("Waiting for another sign-in"), err.constData());

        // The state value ties a redirect to the sign-in that asked for it, so the late URL has to
        // carry the one the window's browser was sent with.
        const QString state =
            QUrlQuery(QUrl(QString::fromUtf8(readFile(path("sign-in-url")).trimmed())))
                .queryItemValue("state");
        QVERIFY(!state.isEmpty());
        QProcess late;
        late.setProcessEnvironment(windowEnvironment);
        late.start(QUILLMERE_BINARY,
                   {"com.example.quillmere://callback?code=latecode&state=" + state});
        QTRY_VERIFY_WITH_TIMEOUT(late.state() == QProcess::NotRunning, 20'000);
        QCOMPARE(late.exitCode(), 1);
        QCOMPARE(late.readAllStandardError(),
                 "quillmere: the sign-in for this URL was cancelled\n"_ba);
        // Gives the window time to react to the redirect, if it was going to, before the checks
        // that it has not moved.
        QTest::qWait(200);
        QCOMPARE(window.top()->kind(), Kind::WelcomePage);
        QVERIFY(welcome && !welcome->isWaiting());
    }

    // The token lives in the Secret Service alone: no file of the test's folders or of /tmp
    // holds it.
    void keptTokenIsInNoFile() {
        // Relies on the sign-in that the previous slot's command kept.
        const QByteArray entry = keptEntry();
        const qsizetype start = entry.indexOf("secret = ");
        QVERIFY2(start >= 0, entry.constData());
        // The value runs from behind the label to the end of its line. With the label at 100 it
        // starts at 109, and a line break at 149 gives 40 bytes, which are base64 around a JSON
        // object.
        const qsizetype from = start + qsizetype(strlen("secret = "));
        const QByteArray secret =
            QByteArray::fromBase64(entry.mid(from, entry.indexOf('\n', from) - from));
        const QByteArray token =
            QJsonDocument::fromJson(secret)["accessToken"].toString().toLatin1();
        // An empty pattern would match every file and a very short one could match by chance, so
        // the length is checked before the search.
        QVERIFY(token.size() > 20);
        QProcess grep;
        // The token is searched as plain text and only file names are printed; -- keeps a token
        // that begins with a dash from being read as an option. The exit code is not compared,
        // since /tmp may hold files this user cannot read.
        grep.start("grep", {"-rlsF", "--", QString::fromLatin1(token), _files.path(), "/tmp"});
        QVERIFY(grep.waitForFinished(120'000));
        QCOMPARE(grep.readAllStandardOutput(), QByteArray());
    }

    // With no Secret Service on the bus nothing is kept, each process signs in, and never
    // two browsers at once.
    void withoutSecretServiceOneBrowserAtATime() {
        const int before = launches();
        QList<QStringList> commands;
        for (int i = 0; i < 8; ++i)
            commands.append(credentialsFor("AWS Development", "Developer") << "--no-cache");
        const QList<ProgramRun> runs = quillmereAtOnce(commands, _emptyBus.address);
        for (const ProgramRun &run : runs) {
            QVERIFY2(run.exitCode == 0, run.err.constData());
            QVERIFY2(run.err.contains("quillmere: the sign-in is not kept: "), run.err.constData());
        }
        // Exactly one launch per process: with nothing kept, waiting for the turn spares no one a
        // sign-in.
        QCOMPARE(launches(), before + 8);
        QCOMPARE(overlaps(), 0);
    }

    // A portal that refuses every token, however fresh: 32 cold calls at once open one browser
    // between them and all fail as the portal's refusal. The next call, with the refused
    // sign-in kept from before it started, renews it once and fails the same way.
    void freshSignInRefusedOpensNoOtherBrowser() {
        const ProgramRun logout = quillmere({"logout"});
        QVERIFY2(logout.exitCode == 0, logout.err.constData());
        QVERIFY(portalRefusesTokens(true));
        const int before = launches();
        const QList<ProgramRun> runs =
            quillmereAtOnce(QList<QStringList>(32, credentialsFor("AWS Production", "Operator")),
                            _keyringBus.address);
        const QByteArray refused = "quillmere: the portal at 127.0.0.1 refused a fresh sign-in: "
                                   "HTTP 401\n";
        for (const ProgramRun &run : runs) {
            QCOMPARE(run.exitCode, 7);
            // Only the end is compared, because a command that waited or signed in may have
            // written other lines first.
            QVERIFY2(run.err.endsWith(refused), run.err.constData());
        }
        QCOMPARE(launches(), before + 1);

        const ProgramRun later = quillmere(credentialsFor("AWS Production", "Operator"));
        QCOMPARE(later.exitCode, 7);
        QVERIFY2(later.err.endsWith(refused), later.err.constData());
        // With 10 launches before, the 32 calls bring the count to 11 and the renewal to 12. A
        // third would mean that a sign-in made just now was thrown away for yet another.
        QCOMPARE(launches(), before + 2);
        // The next slot needs a portal that accepts tokens again.
        QVERIFY(portalRefusesTokens(false));
    }

    // The keyring's collection locked, and its unlock prompt owned by a prompter that never
    // answers: every keyring call is given up after 10 s, the commands sign in without keeping
    // (the second one got the sign-in lock, so it was not held for ever), and logout says that
    // nothing was removed. Last: the collection stays locked.
    void lockedKeyringIsGivenUp() {
        const ProgramRun kept =
            quillmere(credentialsFor("AWS Development", "Developer") << "--no-cache");
        QVERIFY2(kept.exitCode == 0, kept.err.constData());
        // Something has to be in the keyring, so that the logout below fails over an entry that
        // exists.
        QVERIFY(keptEntry().contains("sign-in "));

        QProcess prompter;
        prompter.setProcessEnvironment(environment(_keyringBus.address));
        prompter.start("/usr/bin/python3",
                       {"-c", "import dbus, time\nbus = dbus.SessionBus()\n"
                              "bus.request_name('org.gnome.keyring.SystemPrompter')\n"
                              "print('owned', flush=True)\ntime.sleep(600)\n"});
        // The line is printed only after the name is taken, and flushed because Python buffers
        // output to a pipe. Locking before that could let another prompter take the unlock
        // request.
        QVERIFY(prompter.waitForReadyRead(10'000));
        QProcess lock;
        lock.setProcessEnvironment(environment(_keyringBus.address));
        lock.start("dbus-send", {"--session", "--print-reply", "--dest=org.freedesktop.secrets",
                                 "/org/freedesktop/secrets", "org.freedesktop.Secret.Service.Lock",
                                 "array:objpath:/org/freedesktop/secrets/collection/login"});
        QVERIFY(lock.waitForFinished(10'000));
        QCOMPARE(lock.exitCode(), 0);

        const int before = launches();
        const QList<ProgramRun> runs =
            quillmereAtOnce({credentialsFor("AWS Development", "ReadOnly") << "--no-cache",
                             credentialsFor("AWS Production", "Operator") << "--no-cache",
                             {"logout"}},
                            _keyringBus.address);
        for (const ProgramRun &run : runs.first(2)) {
            QVERIFY2(run.exitCode == 0, run.err.constData());
            QVERIFY2(run.err.contains("quillmere: the sign-in is not kept: the keyring did not "
                                      "answer within 10 s\n"),
                     run.err.constData());
        }
        // Both commands needed a browser although a sign-in is stored, since the locked collection
        // gives nothing out.
        QCOMPARE(launches(), before + 2);
        const ProgramRun &logout = runs.constLast();
        QCOMPARE(logout.exitCode, 1);
        QCOMPARE(logout.out, QByteArray());
        QCOMPARE(logout.err, "quillmere: the sign-in could not be removed: the keyring did not "
                             "answer within 10 s\n");
        prompter.kill();
        prompter.waitForFinished();
    }
};

// Supplies main() with the application object whose event loop the QTRY_ waits and the in-process
// window need. The .moc include below is required because the Q_OBJECT class is defined in a
// source file.
QTEST_MAIN(SharedSignInTest)
#include "shared_sign_in_test.moc"
