/*
 * Runs the built programs as child processes and judges them by exit code, output and the files
 * they leave. A test makes its own home, builds an environment that points into it, and either
 * waits for a short run or starts a lasting instance, which stopInstance() ends. Output gathers in
 * _allOutput from test to test, and cleanupTestCase(), which Qt Test calls last, searches it for
 * the client secret and the redirect code; a new test has to add its output there, or a leak goes
 * unseen.
 */
#include "support/http_stand_in.h"
#include "support/private_home.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QByteArray secret = "Zq7SecretValueNeverPrinted0042";
const QByteArray goodConf = "sign_in_host = 127.0.0.1:9\nportal_host = 127.0.0.1:9\n"
                            "client_id = QuillmereTestClient00000000001\nclient_secret = " +
                            secret + "\n";

// The defaults stand for a run that did not finish: after a timeout, run() returns them, and a
// check of crashed or exitCode fails.
struct Run {
    int exitCode = -1;
    bool crashed = true;
    QByteArray out;
    QByteArray err;
};

// The program's environment in a private home: no display unless the test gives one.
QProcessEnvironment environmentIn(const PrivateHome &home) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", home.runtimeDir());
    // Both configuration variables lead into the home, so settings of the user who runs the tests
    // stay out.
    environment.insert("XDG_CONFIG_HOME", home.configDir());
    environment.insert("XDG_CONFIG_DIRS", home.configDir() + "/no-system");
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.remove("QUILLMERE_CLIENT_SECRET");
    return environment;
}

// quillmere itself, unless another of its programs is named.
Run run(const QStringList &arguments, const QProcessEnvironment &environment,
        const QString &program = QStringLiteral(QUILLMERE_BINARY)) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Run result;
    if (!process.waitForFinished(60'000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.crashed = process.exitStatus() != QProcess::NormalExit;
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

} // namespace

// The quillmere binary against bad input: arguments, a missing instance, display or window
// program, bad settings, and garbage on the instance socket.
class BinaryTest : public QObject {
    Q_OBJECT

    // Everything any run printed, checked for the secret at the end.
    QByteArray _allOutput;

    void keep(const Run &result) { _allOutput += result.out + result.err; }

    // Starts the first instance in home and waits until it answers on its socket.
    bool startInstance(QProcess &instance, const PrivateHome &home) {
        instance.setProcessEnvironment(environmentIn(home));
        instance.start(QStringLiteral(QUILLMERE_BINARY), {});
        if (!instance.waitForStarted(30'000))
            return false;
        const QString socket = home.runtimeDir() + "/quillmere/window";
        // Ends at whichever comes first: the socket file, the program's exit or 30 seconds.
        // qWait() runs the event loop, which keeps instance.state() up to date.
        QDeadlineTimer deadline(30'000);
        while (!QFile::exists(socket) && instance.state() == QProcess::Running &&
               !deadline.hasExpired())
            QTest::qWait(50);
        if (instance.state() == QProcess::Running && QFile::exists(socket))
            return true;
        stopInstance(instance);
        return false;
    }

    void stopInstance(QProcess &instance) {
        // terminate() sends SIGTERM, which lets the program remove its socket; kill() follows
        // after 10 seconds. The output is read last, to include what the program writes while
        // ending.
        instance.terminate();
        if (!instance.waitForFinished(10'000)) {
            instance.kill();
            instance.waitForFinished();
        }
        _allOutput += instance.readAllStandardOutput() + instance.readAllStandardError();
    }

private slots:
    // An empty byte array matches whatever was printed, because contains() finds an empty text
    // everywhere: such a row leaves the text of that stream open.
    void arguments_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<QByteArray>("stdoutHolds");
        QTest::addColumn<QByteArray>("stderrHolds");
        // The leading line break ends the error line itself, so the error and this hint make the
        // two line breaks that arguments() counts.
        const QByteArray hint = "\nRun 'quillmere --help' for the commands.\n";
        QTest::newRow("unknown option") << QStringList{"--bogus"} << false << QByteArray()
                                        << "quillmere: unknown option '--bogus'" + hint;
        QTest::newRow("mistyped option")
            << QStringList{"--verison"} << false << QByteArray()
            << "quillmere: unknown option '--verison'; did you mean '--version'?" + hint;
        QTest::newRow("unknown short option") << QStringList{"-x"} << false << QByteArray()
                                              << "quillmere: unknown option '-x'" + hint;
        QTest::newRow("mistyped command")
            << QStringList{"credentails", "--app", "a"} << false << QByteArray()
            << "quillmere: unknown command 'credentails'; did you mean 'credentials'?" + hint;
        QTest::newRow("two URLs") << QStringList{"a://b", "c://d"} << false << QByteArray() << hint;
        QTest::newRow("completion script") << QStringList{"completion", "bash"} << true
                                           << "complete -F _quillmere quillmere"_ba << QByteArray();
        QTest::newRow("help of a command") << QStringList{"help", "profiles"} << true
                                           << "Usage: quillmere profiles"_ba << QByteArray();
        QTest::newRow("help") << QStringList{"--help"} << true << "Usage:"_ba << QByteArray();
        QTest::newRow("version") << QStringList{"--version"} << true << "Quillmere "_ba
                                 << QByteArray();
    }

    void arguments() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, succeeds);
        QFETCH(QByteArray, stdoutHolds);
        QFETCH(QByteArray, stderrHolds);
        PrivateHome home;
        const Run result = run(arguments, environmentIn(home));
        // Before the checks: a failing one returns from the function, and the output would miss
        // the search at the end.
        keep(result);
        QVERIFY(!result.crashed);
        QCOMPARE(result.exitCode, succeeds ? 0 : 2);
        QVERIFY2(result.out.contains(stdoutHolds), result.out.constData());
        // A usage error is two lines, never the whole usage.
        if (!succeeds)
            QCOMPARE(result.err.count('\n'), 2);
        QVERIFY2(result.err.contains(stderrHolds), result.err.constData());
    }

    void handOverWithoutInstance_data() {
        QTest::addColumn<QString>("url");
        // The first URL is well formed but no sign-in waits for its state; in the second, %zz is
        // no valid percent-encoding. Both carry the code, so an error message that quotes its URL
        // is caught.
        QTest::newRow("callback") << "com.example.quillmere://callback?code=SecretCode1&state=s";
        QTest::newRow("invalid URL") << "com.example.quillmere://callback?code=%zzSecretCode1";
    }

    // One line, status 1, and never the code.
    void handOverWithoutInstance() {
        QFETCH(QString, url);
        PrivateHome home;
        const Run result = run({url}, environmentIn(home));
        keep(result);
        QVERIFY(!result.crashed);
        QCOMPARE(result.exitCode, 1);
        QVERIFY(result.out.isEmpty());
        QCOMPARE(result.err.count('\n'), 1);
        QVERIFY(result.err.startsWith("quillmere: "));
        QVERIFY(!result.err.contains("SecretCode1"));
    }

    void noDisplay() {
        PrivateHome home;
        QVERIFY(home.writeConfig(goodConf));
        QProcessEnvironment environment = environmentIn(home);
        // QT_QPA_PLATFORM has to go as well: environmentIn() sets it to offscreen, which needs no
        // display.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(name);
        const Run result = run({}, environment);
        keep(result);
        QVERIFY(!result.crashed);
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.err.count('\n'), 1);
        QVERIFY2(result.err.contains("display"), result.err.constData());
    }

    // A copy of the program without the window program beside it, as a broken installation.
    void withoutTheWindowProgram() {
        PrivateHome home;
        QTemporaryDir folder;
        const QString alone = folder.filePath("quillmere");
        QVERIFY(QFile::copy(QStringLiteral(QUILLMERE_BINARY), alone));
        QProcess process;
        process.setProcessEnvironment(environmentIn(home));
        process.start(alone, {});
        QVERIFY(process.waitForFinished(30'000));
        const QByteArray err = process.readAllStandardError();
        _allOutput += err;
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        QCOMPARE(err.count('\n'), 1);
        QVERIFY2(err.startsWith("quillmere: cannot start the window"), err.constData());
    }

    void badSetting_data() {
        QTest::addColumn<QByteArray>("conf");
        QTest::addColumn<QByteArray>("line");
        // Rows that add to goodConf give a key a second time and expect the later value to be
        // judged.
        QTest::newRow("malformed client id") << goodConf + "client_id = not-valid\n"
                                             << "setting client_id is malformed"_ba;
        QTest::newRow("missing secret") << "client_id = QuillmereTestClient00000000001\n"_ba
                                        << "setting client_secret is missing"_ba;
        // The bad value holds the secret itself, so a message that quotes it fails the test.
        QTest::newRow("malformed secret") << goodConf + "client_secret = " + secret + " and\n"
                                          << "setting client_secret is malformed"_ba;
        QTest::newRow("plain http elsewhere") << goodConf + "sign_in_host = http://a.example\n"
                                              << "setting sign_in_host"_ba;
    }

    // Reported at start in one line naming the setting; the program still runs.
    void badSetting() {
        QFETCH(QByteArray, conf);
        QFETCH(QByteArray, line);
        PrivateHome home;
        QVERIFY(home.writeConfig(conf));
        QProcess instance;
        QVERIFY(startInstance(instance, home));
        QByteArray err;
        QTRY_VERIFY_WITH_TIMEOUT((err += instance.readAllStandardError()).contains('\n'), 30'000);
        // The first line has come; a short wait gives an unwanted second one time to appear, which
        // the count of 1 then catches.
        QTest::qWait(200);
        err += instance.readAllStandardError();
        QCOMPARE(instance.state(), QProcess::Running);
        stopInstance(instance);
        // err was already taken from the process, so stopInstance() no longer finds it.
        _allOutput += err;
        QCOMPARE(err.count('\n'), 1);
        QVERIFY2(err.contains(line), err.constData());
        QVERIFY(!err.contains(secret));
    }

    // With one instance running: a second start only raises it, a callback is handed over,
    // and nothing a stranger writes on the socket disturbs it.
    void runningInstance() {
        PrivateHome home;
        QVERIFY(home.writeConfig(goodConf));
        QProcess instance;
        QVERIFY(startInstance(instance, home));
        const QString socketPath = home.runtimeDir() + "/quillmere/window";
        // Mode 0700. Qt reports the rights of the current user beside those of the owner, who are
        // the same here, so three rights give six flags.
        QCOMPARE(QFile::permissions(home.runtimeDir() + "/quillmere"),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser |
                     QFile::WriteUser | QFile::ExeUser);

        Run second = run({}, environmentIn(home));
        keep(second);
        QCOMPARE(second.exitCode, 0);
        // The window has no sign-in waiting: the URL reaches nobody, and the start says so;
        // the same from the window program, as the desktop entry starts it for a redirect.
        const QString redirect = "com.example.quillmere://callback?code=SecretCode1&state=nobody";
        second = run({redirect}, environmentIn(home));
        keep(second);
        QCOMPARE(second.exitCode, 1);
        QCOMPARE(second.err.count('\n'), 1);
        const Run fromTheEntry =
            run({redirect}, environmentIn(home), QStringLiteral(QUILLMERE_WINDOW_BINARY));
        keep(fromTheEntry);
        QCOMPARE(fromTheEntry.exitCode, second.exitCode);
        QCOMPARE(fromTheEntry.out, second.out);
        QCOMPARE(fromTheEntry.err, second.err);
        // Started from the menu, it only raises the window, as quillmere does.
        QCOMPARE(run({}, environmentIn(home), QStringLiteral(QUILLMERE_WINDOW_BINARY)).exitCode, 0);

        // The socket takes messages of at most 1024 bytes, so the 100,000 and 20,000 byte ones get
        // the client dropped, and half a message never becomes a line. The others are whole lines
        // but not the raise command. The text with a zero byte needs its length given, or it would
        // end there: 5 bytes for "open ", 4 odd ones and the line break make 10.
        const QList<std::pair<const char *, QByteArray>> garbage = {
            {"not a command", "hello\n"},
            {"open, not a URL", "open ::::\n"},
            {"open, another scheme", "open https://evil.example/?code=x&state=y\n"},
            {"open, empty", "open \n"},
            {"bytes that are not text", QByteArray("open \xff\xfe\x00\x01\n", 10)},
            {"over-long message",
             "open com.example.quillmere://callback?code=" + QByteArray(100'000, 'a') + "\n"},
            {"half a message", "open com.example.quillmere://call"},
            {"no line break at all", QByteArray(20'000, 'x')},
        };
        for (const auto &[name, message] : garbage) {
            QLocalSocket stranger;
            stranger.connectToServer(socketPath);
            QVERIFY2(stranger.waitForConnected(10'000), name);
            stranger.write(message);
            // Results are ignored: the server may drop the client before the whole message is
            // written, and may send no reply.
            stranger.waitForBytesWritten(5'000);
            stranger.waitForReadyRead(500);
            stranger.disconnectFromServer();
            // Time for a crash to happen and for the event loop to notice it; without it the state
            // could be out of date.
            QTest::qWait(100);
            QVERIFY2(instance.state() == QProcess::Running, name);
        }
        // Still serving.
        second = run({}, environmentIn(home));
        keep(second);
        QCOMPARE(second.exitCode, 0);
        QCOMPARE(instance.state(), QProcess::Running);
        stopInstance(instance);
    }

    // A crash of either program under an unlimited core size leaves no core file: the memory
    // holds tokens and keys. Run as another user when the test may, where the owner of the
    // process's /proc files shows that it is no longer dumpable.
    void noCoreFile_data() {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<QString>("readyEntry");
        QTest::addColumn<bool>("guarded");
        // This row must leave a core file, and so shows that the guarded rows could have. It
        // passes only where the system writes core files into the working directory under a name
        // beginning with core.
        QTest::newRow("a program without the guard, as a check of the check")
            << QStringList{"/usr/bin/sleep", "60"} << QString() << false;
        // readyEntry is the start of the socket's name in the runtime folder: the prefix from
        // handOverSocketPath() here, the fixed name from InstanceChannel below.
        QTest::newRow("a command waiting for its sign-in")
            << QStringList{QUILLMERE_BINARY, "apps"} << "sign-in-" << true;
        QTest::newRow("the window") << QStringList{QUILLMERE_BINARY} << "window" << true;
    }
    void noCoreFile() {
        QFETCH(QStringList, command);
        QFETCH(QString, readyEntry);
        QFETCH(bool, guarded);
        // Changing the user takes root, so without it the test runs as the caller and leaves out
        // the ownership check.
        const bool asAnotherUser = ::geteuid() == 0;
        const uid_t user = asAnotherUser ? 65534 : ::geteuid();
        HttpStandIn signInServer;
        QVERIFY(signInServer.startPlain());
        QTemporaryDir base;
        QVERIFY(base.isValid());
        const QString runtime = base.filePath("runtime"), config = base.filePath("config"),
                      workDir = base.filePath("work");
        for (const QString &folder : {runtime, config, workDir})
            QVERIFY(QDir().mkpath(folder));
        QFile conf(config + "/quillmere.conf");
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write("sign_in_host = " + signInServer.baseUrl().toEncoded() +
                   "\nportal_host = " + signInServer.baseUrl().toEncoded() +
                   "\nclient_id = QuillmereTestClient00000000001\nclient_secret = " + secret +
                   "\nkeep_sign_in = false\n");
        conf.close();
        // The base folder is among them: created by the calling user, it would otherwise keep the
        // other user from reaching anything inside.
        for (const QString &entry : {base.path(), runtime, config, workDir, conf.fileName()}) {
            QCOMPARE(::chmod(QFile::encodeName(entry).constData(), 0700), 0);
            QCOMPARE(::chown(QFile::encodeName(entry).constData(), user, user), 0);
        }

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", base.path());
        environment.insert("XDG_RUNTIME_DIR", runtime);
        environment.insert("XDG_CONFIG_HOME", config);
        environment.insert("XDG_CONFIG_DIRS", config + "/no-system");
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        // /bin/true succeeds without opening anything, so no redirect comes and the command stays
        // waiting for its sign-in.
        environment.insert("BROWSER", "/bin/true");
        // The word sh after the script becomes $0 and the command becomes "$@". exec replaces the
        // shell, so the process id that QProcess knows is the program's own, as /proc and kill()
        // below need.
        QStringList arguments{"-c", "ulimit -c unlimited && exec \"$@\"", "sh"};
        arguments += command;
        QString program = "/bin/sh";
        if (asAnotherUser) {
            // The result is setpriv, its options, /bin/sh, -c, the script, sh and the command.
            // setpriv also executes what follows in its own place, so the process id stays the
            // same.
            arguments.prepend(program);
            arguments =
                QStringList{"--reuid", "65534", "--regid", "65534", "--clear-groups"} + arguments;
            program = "/usr/bin/setpriv";
        }
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(workDir);
        process.start(program, arguments);
        QVERIFY(process.waitForStarted(10'000));
        // A failed check returns early; the guard keeps the process from outliving the test.
        const auto stop = qScopeGuard([&process] {
            process.kill();
            process.waitForFinished();
        });
        // Ready once it executes the program, or ours once they listen for their answer.
        const QString proc = "/proc/" + QString::number(process.processId());
        // Before the last exec, /proc still names the shell or setpriv as the executable. An exit
        // ends the wait too and is then caught by the check of the state. QDir::System is needed
        // because a socket is not a regular file and would not be listed as one.
        QTRY_VERIFY_WITH_TIMEOUT(
            process.state() != QProcess::Running ||
                (readyEntry.isEmpty()
                     ? QFileInfo(proc + "/exe").symLinkTarget() == command.constFirst()
                     : !QDir(runtime + "/quillmere")
                            .entryList({readyEntry + "*"}, QDir::System)
                            .isEmpty()),
            20'000);
        QCOMPARE(process.state(), QProcess::Running);

        // Read while the process lives, since its /proc folder goes with it.
        QFile limits(proc + "/limits");
        QVERIFY(limits.open(QIODevice::ReadOnly));
        QByteArray coreLimit;
        // The limit's name fills the first 26 columns, followed by the soft limit, the hard limit
        // and the unit: "0  unlimited  bytes" gives "0".
        for (const QByteArray &line : limits.readAll().split('\n'))
            if (line.startsWith("Max core file size"))
                coreLimit = line.mid(26).simplified().split(' ').value(0);
        QCOMPARE(coreLimit, guarded ? "0"_ba : "unlimited"_ba);
        // Linux gives the /proc files of a process that is not dumpable to root, id 0; for a
        // process of root itself the owner would be the same either way.
        if (asAnotherUser)
            QCOMPARE(QFileInfo(proc + "/status").ownerId(), guarded ? 0u : uint(user));

        QCOMPARE(::kill(pid_t(process.processId()), SIGSEGV), 0);
        QVERIFY(process.waitForFinished(10'000));
        keep({process.exitCode(), true, process.readAllStandardOutput(),
              process.readAllStandardError()});
        // (A sanitized build reports the signal itself and exits.)
        const QStringList cores = QDir(workDir).entryList({"core*"}, QDir::Files);
        QCOMPARE(cores.isEmpty(), guarded);
    }

    void cleanupTestCase() {
        // With nothing gathered, the two searches would pass without having looked at anything.
        QVERIFY(!_allOutput.isEmpty());
        QVERIFY2(!_allOutput.contains(secret), "the client secret reached the output");
        QVERIFY2(!_allOutput.contains("SecretCode1"), "a code reached the output");
    }
};

// Runs with a QCoreApplication and no GUI, so the test itself needs no display while its timers
// and processes still have an event loop.
QTEST_GUILESS_MAIN(BinaryTest)
#include "binary_test.moc"
