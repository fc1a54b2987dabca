/*
 * Runs the quillmere program as a child process, directly and through the aws CLI, and checks its
 * exit status, its output, the files it leaves and how many browsers it started. initTestCase()
 * starts the portal and moto once and writes the seed, browser and AWS config the tests share;
 * init() gives each test or row a fresh home with settings. Output gathers in _allOutput, and
 * cleanupTestCase() searches it for the secrets the portal recorded. Browser starts and the
 * portal's log grow across tests, so tests compare them with an earlier reading.
 */
#include "core/auth/browser_launch.h"
#include "core/auth/oauth.h"
#include "core/auth/resume_watcher.h"
#include "ipc/browser_web_auth_session.h"
#include "ipc/hand_over.h"
#include "ipc/hand_over_listener.h"
#include "support/closed_loopback_port.h"
#include "support/command_fixture.h"
#include "support/http_stand_in.h"
#include "support/local_peers.h"
#include "support/peer_process.h"
#include "support/private_home.h"
#include "support/program_run.h"
#include "support/test_files.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

using Reply = HttpStandIn::Reply;

// The portal is started with this value and the settings carry it, so sign-ins are accepted; its
// unusual text lets cleanupTestCase() look for it in all the output.
const QByteArray clientSecret = "Zq7SecretValueNeverPrinted0042";
const QString awsCliV2 = u"/usr/bin/aws"_s;
const QStringList developerCredentials{"credentials", "--app", "AWS Development", "--role",
                                       "Developer"};
// An application the portal stand-in offers under a name that would forge rows and steer the
// terminal if printed as it is.
const QString hostileName = u"Evil\nquillmere: forged\t\x1b[2J\u0085\u00e9\x7f"_s;
// The line break, the tab, the escape character, U+0085 and DEL each become visible text. U+00E9
// is an ordinary letter and passes through as its two UTF-8 bytes, C3 A9.
const QByteArray hostileShown = "Evil\\nquillmere: forged\\t\\x1b[2J\\x85\xC3\xA9\\x7f";

// The stand-in's own seed, with one more application for the demo user: the first one's roles
// under the hostile name.
QByteArray seedWithHostileApp() {
    // The new application is a copy of the first with another id and name, and it is appended
    // last. Tests rely on both: the listing must end with it, and its roles clash with the first
    // one's when profiles are named.
    QJsonObject seed =
        QJsonDocument::fromJson(readFile(QUILLMERE_SOURCE_DIR "/tools/devportal/seed.json"))
            .object();
    QJsonArray apps = seed["apps"].toArray();
    QJsonObject hostile = apps.first().toObject();
    hostile["id"] = u"0oa9evil00"_s;
    hostile["name"] = hostileName;
    apps.append(hostile);
    seed["apps"] = apps;
    QJsonArray users = seed["users"].toArray();
    // The Qt JSON classes hand out copies, so each changed object has to be put back into its
    // array, and the array into the seed.
    for (qsizetype i = 0; i < users.size(); ++i) {
        QJsonObject user = users[i].toObject();
        if (user["username"] == u"demo"_s) {
            QJsonArray assigned = user["apps"].toArray();
            assigned.append(u"0oa9evil00"_s);
            user["apps"] = assigned;
            users[i] = user;
        }
    }
    seed["users"] = users;
    return QJsonDocument(seed).toJson();
}

// The token goes into the XML as it is, so a row can put a line break or tab in it. The expiry
// should be passed in UTC, for Qt::ISODate then ends it with "Z".
QByteArray stsCredentials(const QByteArray &token, const QDateTime &expiration) {
    return "<AssumeRoleWithSAMLResponse><AssumeRoleWithSAMLResult><Credentials>"
           "<AccessKeyId>ASIACANNED</AccessKeyId><SecretAccessKey>cannedSecret</SecretAccessKey>"
           "<SessionToken>" +
           token + "</SessionToken><Expiration>" + expiration.toString(Qt::ISODate).toUtf8() +
           "</Expiration></Credentials></AssumeRoleWithSAMLResult></AssumeRoleWithSAMLResponse>";
}

// The files of a folder with their text.
QHash<QString, QByteArray> filesIn(const QString &folder) {
    QHash<QString, QByteArray> files;
    // Subfolders and hidden files are not listed. Since the hash holds name and content, comparing
    // two results notices an added, a removed and a changed file alike.
    QDirIterator it(folder, QDir::Files);
    while (it.hasNext()) {
        const QString file = it.next();
        files.insert(file, readFile(file));
    }
    return files;
}

QHash<QString, QByteArray> credentialEntries(const QString &folder) {
    QHash<QString, QByteArray> files = filesIn(folder);
    // The cache folder holds other files too, so counting all of them would make the checks on the
    // number of entries wrong.
    files.removeIf([](const auto &file) {
        return !QFileInfo(file.key()).fileName().startsWith(u"credentials-");
    });
    return files;
}

// The lines the program itself wrote on standard error, but for the note that a sign-in starts.
QList<QByteArray> programLines(const QByteArray &err) {
    QList<QByteArray> lines;
    // The note about signing in is left out because it appears whenever a browser is needed,
    // whatever the test is about; tests can then compare the remaining lines exactly.
    for (const QByteArray &line : err.split('\n'))
        if (line.startsWith("quillmere: ") && !line.startsWith("quillmere: Signing in"))
            lines.append(line);
    return lines;
}

QStringList socketsIn(const QString &folder) {
    // On Unix QDir::System covers sockets, FIFOs and device files but not regular ones. A folder
    // that does not exist yet gives an empty list, which lets a test poll before the program has
    // made it.
    return QDir(folder).entryList(QDir::System);
}

// What a process that died while listening leaves: a socket file nobody answers on.
bool plantStaleSocket(const QString &path) {
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    // The path must be shorter than sun_path, so that at least one of the zeros the address was
    // initialised with stays behind it as the end of the name.
    if (descriptor < 0 || encoded.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::copy(encoded.begin(), encoded.end(), address.sun_path);
    // bind() creates the file, and closing the descriptor does not remove it. As listen() is never
    // called, a connection to it is refused. A name already in use makes bind() fail, and the
    // result is then false.
    const bool bound =
        ::bind(descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(descriptor);
    return bound;
}

} // namespace

// The quillmere commands as terminals and the AWS tools run them, against the portal
// stand-in with its scripted browser and moto as AWS STS.
class CommandLineTest : public QObject {
    Q_OBJECT

    QByteArray _portalUrl;
    QString _stsUrl;
    PeerProcess _devportal;
    PeerProcess _moto;
    // Refuses connections for the whole run, whichever row names it.
    const ClosedLoopbackPort _closedPort;
    QTemporaryDir _files;
    std::unique_ptr<PrivateHome> _home;
    // What the program printed over all tests. quillmere() adds to it, and the tests that start a
    // QProcess themselves add its standard error by hand; cleanupTestCase() then searches the
    // whole of it.
    QByteArray _allOutput;

    QString path(const QString &name) const { return _files.filePath(name); }
    // The private runtime folder, with the sign-in sockets, and the cache's folder in it.
    QString runtimeFolder() const { return _home->runtimeDir() + u"/quillmere"_s; }
    // Follows _home, so a path taken from here is good only until cleanup() resets that home.
    QString cacheFolder() const { return runtimeFolder() + u"/cache"_s; }
    // The browser script adds to this file when it starts, and the number runs on from test to
    // test. A test therefore reads it first and checks the difference.
    int browserStarts() const { return readFile(path("browser-starts")).count('\n'); }
    QByteArray portalLog() const { return readFile(path("devportal.log")); }

    // Each command signs in on its own: keeping the sign-in has a test of its own.
    QByteArray configuration(const QByteArray &extra = {}) const {
        // The extra text comes last for two reasons: a setting repeated in it takes the place of
        // the one before, as the row with a time-out of 10 seconds needs, and it may open a
        // section such as [accounts], after which no general setting could follow.
        return standInConfiguration(_portalUrl, clientSecret,
                                    "sign_in_timeout_seconds = 30\n" + extra);
    }

    QProcessEnvironment environment() const {
        // The AWS files are pointed into _files, so neither the program nor the aws CLI reads or
        // writes those of the user who runs the tests. The credentials file lies under home, which
        // cleanupTestCase() searches.
        QProcessEnvironment environment = commandEnvironment(_files.path(), *_home, _stsUrl);
        environment.insert("AWS_REGION", "us-east-1");
        environment.insert("AWS_CONFIG_FILE", path("aws-config"));
        environment.insert("AWS_SHARED_CREDENTIALS_FILE", path("home/.aws/credentials"));
        environment.insert("SHELL", "/bin/bash");
        return environment;
    }

    ProgramRun quillmere(const QStringList &arguments,
                         const QProcessEnvironment &environment = QProcessEnvironment()) {
        // An empty environment stands for "the usual one", so a test that wants changes starts
        // from environment() and passes the altered copy.
        const ProgramRun result = runProgram(
            QUILLMERE_BINARY, arguments, environment.isEmpty() ? this->environment() : environment);
        _allOutput += result.out + result.err;
        return result;
    }

    // This aws CLI takes the STS endpoint only as an argument.
    QStringList callerIdentity() const {
        // The profile named here has quillmere as its credential_process, so this one call makes
        // the aws CLI run the program under test.
        return {"sts", "get-caller-identity", "--profile", "quillmere", "--endpoint-url", _stsUrl};
    }

    // The cached credentials; the names kept for completion beside them are not counted.
    QHash<QString, QByteArray> cacheFiles() const { return credentialEntries(cacheFolder()); }

private slots:
    void initTestCase() {
        QVERIFY(_files.isValid());
        // The AWS tools and the program write below this folder; cleanupTestCase() walks it at the
        // end.
        QVERIFY(QDir().mkpath(path("home/.cache")));
        QVERIFY(writeScriptedBrowser(path("browser"), path("browser-starts")));

        QFile seed(path("seed.json"));
        QVERIFY(seed.open(QIODevice::WriteOnly));
        // Written before the portal starts, since the portal is given the file's name on its
        // command line.
        seed.write(seedWithHostileApp());
        seed.close();

        // Set before the start so that the log has the portal's output from its first line.
        _devportal.setOutputLog(path("devportal.log"));
        // With --record-secrets the portal writes down what it issues. That file is what
        // cleanupTestCase() compares the output and the written files with.
        _portalUrl = startDevportal(_devportal, QString::fromLatin1(clientSecret), nullptr,
                                    {"--log", "--record-secrets", path("issued-secrets"), "--seed",
                                     path("seed.json")})
                         .toEncoded();
        QVERIFY2(!_portalUrl.isEmpty(), qPrintable(_devportal.errorText()));

        _stsUrl = startMoto(_moto, nullptr).toString();
        QVERIFY2(!_stsUrl.isEmpty(), qPrintable(_moto.errorText()));

        QFile awsConfig(path("aws-config"));
        QVERIFY(awsConfig.open(QIODevice::WriteOnly));
        // credential_process is one command line, so the application's name, which has a space in
        // it, needs the quotation marks to stay one argument.
        awsConfig.write("[profile quillmere]\ncredential_process = " QUILLMERE_BINARY
                        " credentials --app \"AWS Development\" --role Developer\n");
    }

    void init() {
        // Each data row gets its own home as well, so an entry cached by one row cannot answer the
        // next.
        _home = std::make_unique<PrivateHome>();
        QVERIFY(_home->isValid());
        QVERIFY(_home->writeConfig(configuration()));
    }

    // Before the next test's home, which would otherwise take this one's folders as the ones
    // to restore.
    void cleanup() { _home.reset(); }

    void cleanupTestCase() {
        _devportal.stop();
        _moto.stop();
        // No secret the portal issued reached any output or any file the program wrote.
        const QList<QByteArray> issued = readFile(path("issued-secrets")).split('\n');
        // Without this check an empty record would let the loop below pass without having looked
        // for anything.
        QVERIFY(issued.size() > 3);
        // home/.aws and home/.cache start with a dot, so QDir::Hidden is needed for the walk to
        // enter them.
        QDirIterator it(path("home"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        QByteArray written;
        while (it.hasNext())
            written += readFile(it.next());
        for (const QByteArray &secret : issued) {
            // Splitting at line breaks leaves empty parts, and contains() is true for an empty
            // text, which would report a secret where there is none.
            if (secret.isEmpty())
                continue;
            QVERIFY2(!_allOutput.contains(secret), "a portal secret reached the output");
            QVERIFY2(!written.contains(secret), "a portal secret reached a file");
        }
        QVERIFY(!_allOutput.contains(clientSecret));
    }

    // The aws CLI gets its credentials from quillmere: through the browser the first time,
    // from the cache after that, and through the browser again once they near their expiry.
    void awsCliThroughCredentialProcess() {
        // The count is read first because earlier tests have started browsers too.
        const int startsBefore = browserStarts();
        ProgramRun aws = runProgram(awsCliV2, callerIdentity(), environment());
        QVERIFY2(aws.exitCode == 0, aws.err.constData());
        QVERIFY2(
            QJsonDocument::fromJson(aws.out)["Arn"].toString().contains("assumed-role/Developer"),
            aws.out.constData());
        QCOMPARE(browserStarts(), startsBefore + 1);
        QCOMPARE(cacheFiles().size(), 1);

        // The second call must leave the portal's log as it is. That is stricter than counting
        // browsers: it also rules out a request made without one.
        const QByteArray portalSoFar = portalLog();
        aws = runProgram(awsCliV2, callerIdentity(), environment());
        QVERIFY2(aws.exitCode == 0, aws.err.constData());
        QCOMPARE(browserStarts(), startsBefore + 1);
        QCOMPARE(portalLog(), portalSoFar);

        // Four minutes left: too little to hand out.
        const QString nearExpiry =
            QDateTime::currentDateTimeUtc().addSecs(240).toString(Qt::ISODate);
        // The range takes over the temporary hash, so the loop does not walk one that is already
        // gone, and rewriting the files does not change what it goes through.
        for (const auto &[file, text] : cacheFiles().asKeyValueRange()) {
            QJsonObject object = QJsonDocument::fromJson(text).object();
            object["Expiration"] = nearExpiry;
            QFile rewrite(file);
            QVERIFY(rewrite.open(QIODevice::WriteOnly | QIODevice::Truncate));
            rewrite.write(QJsonDocument(object).toJson());
        }
        aws = runProgram(awsCliV2, callerIdentity(), environment());
        QVERIFY2(aws.exitCode == 0, aws.err.constData());
        // Two starts in three calls: the first sign-in and this one, with the call between them
        // answered from the cache.
        QCOMPARE(browserStarts(), startsBefore + 2);
        QVERIFY(portalLog().size() > portalSoFar.size());
    }

    // A window's sign-in and two commands' wait at the same time; each browser hands its
    // redirect to the process that issued its state.
    void windowAndTwoCommandsWaitAtOnce() {
        // The delay holds each browser back, so that the three sign-ins overlap instead of
        // finishing one after the other.
        const QProcessEnvironment commandEnvironment = [this] {
            QProcessEnvironment environment = this->environment();
            environment.insert("SCRIPTED_BROWSER_DELAY", "2");
            return environment;
        }();
        // The window's side runs in this process, with the same session class the window uses.
        for (const QString &name : commandEnvironment.keys())
            if (name.startsWith(u"SCRIPTED_BROWSER_") || name == u"BROWSER")
                qputenv(name.toLocal8Bit(), commandEnvironment.value(name).toLocal8Bit());
        // The settings are those init() wrote for this home, so the window's side signs in to the
        // same portal as the commands.
        const Settings settings = loadSettings({_home->configFile()}, {});
        // The watcher and the OAuth object take the session by reference, so it is declared first
        // and destroyed last.
        BrowserWebAuthSession session;
        ResumeWatcher watcher(session);
        OAuth window(settings.signIn, {}, session, watcher);
        const QFuture<Authorization> windowLogin = window.login();

        QProcess commands[2];
        // start() does not wait, so both commands run while the window's own sign-in is still
        // open.
        for (QProcess &command : commands) {
            command.setProcessEnvironment(commandEnvironment);
            command.start(QUILLMERE_BINARY, {"apps", "--json"});
        }
        // The window's login and the child processes both report through this process's event
        // loop, which QTRY_VERIFY keeps running; a plain blocking wait would stop the login from
        // ever finishing.
        QTRY_VERIFY_WITH_TIMEOUT(windowLogin.isFinished(), 30'000);
        // result() blocks until the future is finished, which is why the wait comes first.
        QVERIFY(!windowLogin.result().accessToken().isEmpty());
        for (QProcess &command : commands) {
            QTRY_VERIFY_WITH_TIMEOUT(command.state() == QProcess::NotRunning, 30'000);
            const QByteArray err = command.readAllStandardError();
            // These processes do not go through quillmere(), so their output is added here for the
            // final search for secrets.
            _allOutput += err;
            QVERIFY2(command.exitCode() == 0, err.constData());
            QCOMPARE(QJsonDocument::fromJson(command.readAllStandardOutput())
                         .array()
                         .first()["name"]
                         .toString(),
                     u"AWS Development"_s);
        }
        // Every waiting socket went with its sign-in.
        QCOMPARE(socketsIn(runtimeFolder()), QStringList());
        // qputenv() changed the environment of the whole test process, so the same names are taken
        // out again for the tests that follow.
        for (const QString &name : commandEnvironment.keys())
            if (name.startsWith(u"SCRIPTED_BROWSER_") || name == u"BROWSER")
                qunsetenv(name.toLocal8Bit());
    }

    // The extra configuration is appended to the usual settings, each environment string has the
    // form NAME=value, and the reason is a part of the last line on standard error.
    void failures_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("extraConfiguration");
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reason");
        const QString closed = "http://127.0.0.1:" + QString::number(_closedPort.port());
        const QStringList noCache = developerCredentials + QStringList{"--no-cache"};
        // The line is added behind the usual settings and leaves client_secret without a value, so
        // the command stops before any sign-in.
        QTest::newRow("no settings") << QStringList{"apps"} << "client_secret =\n"_ba
                                     << QStringList() << 1 << "setting client_secret"_ba;
        QTest::newRow("sign-in refused")
            << QStringList{"apps"} << QByteArray() << QStringList{"SCRIPTED_BROWSER_ACTION=deny"}
            << 3 << "The portal refused the sign-in: access denied"_ba;
        // The browser gives no answer and the later setting cuts the usual 30 seconds to 10, which
        // is also the smallest value allowed, so the row ends as early as it can.
        QTest::newRow("sign-in timed out")
            << QStringList{"apps"} << "sign_in_timeout_seconds = 10\n"_ba
            << QStringList{"SCRIPTED_BROWSER_ACTION=cancel"} << 3 << "The sign-in timed out"_ba;
        QTest::newRow("no browser")
            << QStringList{"apps"} << QByteArray() << QStringList{"BROWSER=/nonexistent/browser"}
            << 3 << "No browser could be opened for the sign-in"_ba;
        QTest::newRow("unknown application")
            << QStringList{"roles", "--app", "AWS Nowhere"} << QByteArray() << QStringList() << 4
            << "no AWS application has the id or name \"AWS Nowhere\""_ba;
        // The application is given by its id here and found, so it is the role that the command
        // reports as missing.
        QTest::newRow("unknown role")
            << QStringList{"credentials", "--app", "0oa1dev7k2", "--role", "Admin", "--no-cache"}
            << QByteArray() << QStringList() << 4 << "offers no role \"Admin\""_ba;
        QTest::newRow("STS unreachable")
            << noCache << QByteArray() << QStringList{"AWS_ENDPOINT_URL_STS=" + closed} << 5
            << "could not reach AWS STS at 127.0.0.1: connection refused"_ba;
        // aws-config is a regular file, so no folder of that name can hold a credentials file and
        // saving has to fail whoever runs the test, root included.
        QTest::newRow("credentials file refused")
            << noCache + QStringList{"--profile", "work"} << QByteArray()
            << QStringList{"AWS_SHARED_CREDENTIALS_FILE=" + path("aws-config/credentials")} << 6
            << "Not saved"_ba;
        QTest::newRow("portal refuses connections")
            << QStringList{"apps"} << "portal_host = " + closed.toUtf8() + "\n"
            << QStringList() << 7
            << "could not reach the portal at 127.0.0.1: connection refused"_ba;
        // The top-level name "invalid" is reserved and does not resolve, so the row does not
        // depend on the network it runs in.
        QTest::newRow("portal's name does not resolve")
            << QStringList{"apps"} << "portal_host = portal.quillmere.invalid\n"_ba << QStringList()
            << 7
            << "could not reach the portal at portal.quillmere.invalid: the name does not resolve"_ba;
        // 2147484 seconds are 2147484000 milliseconds, just above 2147483647, the largest 32-bit
        // signed integer. The value must be refused by the range check and not wrap into a
        // negative or short time-out.
        QTest::newRow("time-out out of range")
            << QStringList{"apps"} << "sign_in_timeout_seconds = 2147484\n"_ba << QStringList() << 1
            << "quillmere.conf: setting sign_in_timeout_seconds must be a whole number of "
               "seconds from 10 to 86400"_ba;
        // The line break would split the section header in the file. Status 2 marks it as a wrong
        // argument, found before a browser is opened.
        QTest::newRow("profile name refused before signing in")
            << noCache + QStringList{"--profile", "two\nlines"} << QByteArray() << QStringList()
            << 2 << "--profile"_ba;
    }

    // What the window would list, with the account names of the settings.
    void listings() {
        // Replaces the settings from init(); the names given under [accounts] are what the JSON
        // has to show as accountName.
        QVERIFY(_home->writeConfig(configuration("[accounts]\n123456789012 = Development\n")));
        const ProgramRun apps = quillmere({"apps"});
        QVERIFY2(apps.exitCode == 0, apps.err.constData());
        // One line for each application, its id and name parted by a tab; the portal's first
        // application has to come first.
        QVERIFY(apps.out.startsWith("0oa1dev7k2\tAWS Development\n"));

        const ProgramRun roles = quillmere({"roles", "--app", "AWS Development", "--json"});
        QVERIFY2(roles.exitCode == 0, roles.err.constData());
        const QJsonObject first = QJsonDocument::fromJson(roles.out).array().first().toObject();
        QCOMPARE(first["roleName"].toString(), u"Developer"_s);
        QCOMPARE(first["accountId"].toString(), u"123456789012"_s);
        QCOMPARE(first["accountName"].toString(), u"Development"_s);
        QCOMPARE(first["roleArn"].toString(), u"arn:aws:iam::123456789012:role/Developer"_s);
    }

    // Each failure has its status and one line on standard error; standard output stays empty.
    void failures() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, extraConfiguration);
        QFETCH(QStringList, environment);
        QFETCH(int, status);
        QFETCH(QByteArray, reason);
        // Written anew for the row, since init() wrote the settings without the extra lines.
        QVERIFY(_home->writeConfig(configuration(extraConfiguration)));
        QProcessEnvironment changed = this->environment();
        // The text is split at the first "=" only: section(u'=', 1) takes everything behind it, so
        // a value may itself contain that character.
        for (const QString &setting : environment)
            changed.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
        const ProgramRun result = quillmere(arguments, changed);
        QVERIFY2(result.exitCode == status, result.err.constData());
        QVERIFY(result.out.isEmpty());
        // Only the last line is checked, because a command that got as far as the sign-in has
        // already written its note about it.
        const QByteArray lastLine = result.err.trimmed().split('\n').constLast();
        QVERIFY2(lastLine.startsWith("quillmere: ") && lastLine.contains(reason),
                 result.err.constData());
    }

    // A sign-in server that cannot be reached fails at once, naming it, and no browser opens
    // onto its dead page.
    void unreachableSignInServer_data() {
        QTest::addColumn<QByteArray>("host");
        QTest::addColumn<QByteArray>("reason");
        QTest::newRow("refuses connections")
            << "127.0.0.1:" + QByteArray::number(_closedPort.port())
            << "could not reach the sign-in server at 127.0.0.1: connection refused"_ba;
        QTest::newRow("name does not resolve")
            << "signin.quillmere.invalid"_ba
            << "could not reach the sign-in server at signin.quillmere.invalid: the name does "
               "not resolve"_ba;
    }
    void unreachableSignInServer() {
        QFETCH(QByteArray, host);
        QFETCH(QByteArray, reason);
        // The server that refuses connections is on the loopback address and is named with plain
        // http; the name that does not resolve gets https, as a real server would.
        const QByteArray scheme = host.startsWith("127.") ? "http://" : "https://";
        QVERIFY(_home->writeConfig(configuration("sign_in_host = " + scheme + host + "\n")));
        const int starts = browserStarts();
        const ProgramRun result = quillmere({"apps"});
        QCOMPARE(result.exitCode, 3);
        // The list must hold just this line, so a second message about the same failure would fail
        // the test.
        QCOMPARE(programLines(result.err), QList<QByteArray>{"quillmere: " + reason});
        // Read again after the command has ended: an unchanged count means that no browser was
        // opened.
        QCOMPARE(browserStarts(), starts);
    }

    // With the disk full, the command says so, keeps the old file and exits with 6.
    void fullDiskIsNotSaved() {
        if (::geteuid() != 0)
            QSKIP("only root may mount a small disk");
        QVERIFY(_home->writeConfig(configuration()));
        QTemporaryDir disk;
        QCOMPARE(
            QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", disk.path()}), 0);
        // Declared after disk and therefore run before its destructor: the file system is
        // unmounted first, and only then does QTemporaryDir remove the folder. It also runs when a
        // check below ends the test early.
        const auto unmount = qScopeGuard([&] { QProcess::execute("umount", {disk.path()}); });
        const QString file = disk.filePath("credentials");
        const QByteArray old = "[old]\naws_access_key_id = OLD\n";
        QFile seed(file);
        // Has to be written before dd takes the remaining space of the 64 KiB disk.
        QVERIFY(seed.open(QIODevice::WriteOnly) && seed.write(old) == old.size());
        seed.close();
        // dd ends with "No space left on device" once the disk is full.
        QProcess dd;
        // dd fails on purpose here, so only its end is awaited and its exit code is not checked.
        dd.start("dd", {"if=/dev/zero", "of=" + disk.filePath("filler"), "bs=4096"});
        QVERIFY(dd.waitForFinished());

        QProcessEnvironment changed = environment();
        changed.insert("AWS_SHARED_CREDENTIALS_FILE", file);
        const ProgramRun result =
            quillmere(developerCredentials + QStringList{"--no-cache", "--profile", "p"}, changed);

        QCOMPARE(result.exitCode, 6);
        QCOMPARE(result.err.trimmed().split('\n').constLast(),
                 "quillmere: Not saved: no space left on the device holding " + file.toUtf8());
        // The old text must still be complete: had the file been emptied before the new text was
        // written, a full disk would have cost the user both.
        QCOMPARE(readFile(file), old);
        // Hidden files are listed as well, so a temporary file left from the failed save would
        // show up here.
        QCOMPARE(
            QDir(disk.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList({"credentials", "filler"}));
    }

    // Long-term keys in the profile stay unless the command says they may go: status 6, one
    // line naming the profile and the key's ending, the file as it was.
    void longTermKeysStayUnlessReplaced() {
        QVERIFY(_home->writeConfig(configuration()));
        QVERIFY(QDir().mkpath(path("long-term")));
        const QString file = path("long-term/credentials");
        // A key starting with AKIA and no session token make this a long-term key. The message
        // expected below gives only its last four characters, WXYZ.
        const QByteArray old = "[work]\naws_access_key_id = AKIAIOSFODNN7WXYZ\n"
                               "aws_secret_access_key = wJiejBTlvKCXP/J8GAMUQ\n";
        QFile seed(file);
        QVERIFY(seed.open(QIODevice::WriteOnly) && seed.write(old) == old.size());
        seed.close();
        QProcessEnvironment changed = environment();
        changed.insert("AWS_SHARED_CREDENTIALS_FILE", file);
        // --no-cache makes each of the three runs fetch credentials of its own, so each one has
        // something new to save.
        const QStringList toWork =
            developerCredentials + QStringList{"--no-cache", "--profile", "work"};

        const ProgramRun kept = quillmere(toWork, changed);
        QCOMPARE(kept.exitCode, 6);
        QVERIFY(kept.out.isEmpty());
        QCOMPARE(kept.err.trimmed().split('\n').constLast(),
                 "quillmere: Not saved: the profile [work] holds the long-term keys \u2026WXYZ; "
                 "give --replace-long-term-keys to replace them"_ba);
        // The refusal must leave the file byte for byte, not merely keep the key in it.
        QCOMPARE(readFile(file), old);

        const ProgramRun replaced =
            quillmere(toWork + QStringList{"--replace-long-term-keys"}, changed);
        QVERIFY2(replaced.exitCode == 0, replaced.err.constData());
        // The aws CLI reads the profile back, which shows that the file is still well formed to
        // the tool it is meant for. Temporary keys start with ASIA.
        const ProgramRun read = runProgram(
            awsCliV2, {"configure", "get", "aws_access_key_id", "--profile", "work"}, changed);
        QVERIFY(read.out.startsWith("ASIA"));

        // Temporary keys, with their token, are replaced without a word.
        const ProgramRun again = quillmere(toWork, changed);
        QVERIFY2(again.exitCode == 0, again.err.constData());
    }

    // Names from the portal and words from the command line reach the terminal escaped, one
    // line each; JSON carries them as they are.
    void controlCharactersShownEscaped() {
        const ProgramRun json = quillmere({"apps", "--json"});
        QVERIFY2(json.exitCode == 0, json.err.constData());
        const QJsonArray listed = QJsonDocument::fromJson(json.out).array();
        // The hostile application was appended to the seed, so it is the last one listed, and JSON
        // has to give its name back unchanged.
        QCOMPARE(listed.last()["name"].toString(), hostileName);

        const ProgramRun apps = quillmere({"apps"});
        QVERIFY2(apps.exitCode == 0, apps.err.constData());
        QVERIFY(apps.out.endsWith("0oa9evil00\t" + hostileShown + '\n'));
        // As many line breaks as applications: a name that kept its own line break would add one.
        QCOMPARE(apps.out.count('\n'), listed.size());
        QVERIFY(!apps.out.contains('\x1b'));

        // The name is passed unescaped and still finds the application, so the escaping is a
        // matter of display and not of comparison.
        const ProgramRun roles = quillmere({"roles", "--app", hostileName});
        QVERIFY2(roles.exitCode == 0, roles.err.constData());
        QVERIFY(roles.out.startsWith("Developer\t123456789012\t\t"));

        // A mistyped word comes back escaped, whichever part of the program names it.
        const QString typed = u"no\nquillmere: forged\x1b]0;title\x07"_s;
        // What the typed text must look like: the line break, the escape character and the bell
        // are written out, while "]0;title" has nothing to escape.
        const QByteArray shown = "no\\nquillmere: forged\\x1b]0;title\\x07";
        // The word arrives in four ways: as an application's name, a stray argument, an unknown
        // option and a callback URL. The last message does not repeat the word at all.
        const QList<std::pair<QStringList, QByteArray>> mistyped{
            {{"roles", "--app", typed}, shown},
            {{"apps", typed}, shown},
            {{"--" + typed}, "--" + shown},
            {{"com.example.quillmere://callback?state=" + typed}, "the URL is not valid"}};
        for (const auto &[arguments, expected] : mistyped) {
            const ProgramRun failed = quillmere(arguments);
            QVERIFY(failed.exitCode != 0);
            QVERIFY2(failed.err.contains(expected), failed.err.constData());
            QVERIFY(!failed.err.contains('\x1b'));
            // Each line is looked at, since an unescaped line break would put the forged text at
            // the start of a line of its own.
            for (const QByteArray &line : failed.err.split('\n'))
                QVERIFY2(!line.startsWith("quillmere: forged"), failed.err.constData());
        }
    }

    // What a canned STS answers: a message that would forge a line, credentials no SDK could
    // use, and values that env and ini could not carry.
    void stsAnswers_data() {
        // The answers are closed by the server after one response. For status 0 the reason is not
        // looked at, so that row leaves it empty.
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reason"); // the last line of standard error
        const QDateTime later = QDateTime::currentDateTimeUtc().addSecs(3600);
        QTest::newRow("message with a line break")
            << Reply::closingAnswer(403, "<ErrorResponse><Error><Type>Sender</Type><Code>"
                                         "AccessDenied</Code><Message>no\nquillmere: forged"
                                         "</Message></Error></ErrorResponse>")
            << "json" << 5
            << "quillmere: AWS STS at 127.0.0.1 refused: HTTP 403 AccessDenied: no\\nquillmere: "
               "forged"_ba;
        // "later" is one hour ahead, so 7200 seconds less puts the expiry one hour in the past.
        QTest::newRow("expired credentials")
            << Reply::closingAnswer(200, stsCredentials("tok", later.addSecs(-7200))) << "json" << 5
            << "quillmere: AWS answered with unusable credentials"_ba;
        QTest::newRow("empty session token")
            << Reply::closingAnswer(200, stsCredentials("", later)) << "json" << 5
            << "quillmere: AWS answered with unusable credentials"_ba;
        // A line break in an ini value would start a new line, and "[other]" on it would open a
        // section that is not the user's. The command fails instead of printing it.
        QTest::newRow("line break in a value, as ini")
            << Reply::closingAnswer(200, stsCredentials("tok\n[other]", later)) << "ini" << 1
            << "quillmere: cannot print the credentials as --format ini: a credential value "
               "holds a control character"_ba;
        QTest::newRow("tab in a value, as env")
            << Reply::closingAnswer(200, stsCredentials("tok\t[2J", later)) << "env" << 1
            << "quillmere: cannot print the credentials as --format env: a credential value "
               "holds a control character"_ba;
        // The same token as in the ini row, but JSON can write the line break as an escape, so the
        // command succeeds.
        QTest::newRow("line break in a value, as JSON")
            << Reply::closingAnswer(200, stsCredentials("tok\n[other]", later)) << "json" << 0
            << ""_ba;
    }
    void stsAnswers() {
        QFETCH(QByteArray, answer);
        QFETCH(QString, format);
        QFETCH(int, status);
        QFETCH(QByteArray, reason);
        HttpStandIn sts;
        QVERIFY(sts.startPlain());
        // One answer is queued, and the check on the number of requests below shows that the
        // command asks once and does not try again after a refusal.
        sts.enqueue(Reply::raw(answer));
        QProcessEnvironment environment = this->environment();
        // Takes the place of moto's address for this run; the sign-in before it still goes to the
        // portal.
        environment.insert("AWS_ENDPOINT_URL_STS", sts.baseUrl().toString());
        const ProgramRun result =
            quillmere(developerCredentials + QStringList{"--format", format}, environment);
        QVERIFY2(result.exitCode == status, result.err.constData());
        QCOMPARE(sts.requests().size(), 1);
        if (status != 0) {
            QCOMPARE(result.out, QByteArray());
            const QList<QByteArray> lines = result.err.trimmed().split('\n');
            QCOMPARE(lines.constLast(), reason);
            for (const QByteArray &line : lines)
                QVERIFY2(!line.startsWith("quillmere: forged"), result.err.constData());
            // Unusable credentials are not kept for the next call.
            if (status == 5)
                QCOMPARE(cacheFiles().size(), 0);
            return;
        }
        // Parsing has to give the token back with its real line break, so nothing was dropped or
        // escaped twice.
        QCOMPARE(QJsonDocument::fromJson(result.out)["SessionToken"].toString(), u"tok\n[other]"_s);
    }

    // The browser, and what it starts, never sees the program's client secret.
    void browserStartsWithoutTheClientSecret() {
        QFile browser(path("environment-browser"));
        QVERIFY(browser.open(QIODevice::WriteOnly));
        // The script writes to a ".part" file and renames it when it is complete. The test waits
        // for the final name to exist, so it cannot read half a list.
        browser.write("#!/bin/sh\nenv > '" + path("browser-environment").toUtf8() +
                      ".part' && mv '" + path("browser-environment").toUtf8() + ".part' '" +
                      path("browser-environment").toUtf8() + "'\n");
        browser.close();
        // A newly written file has no execute permission, and the script could not be started
        // without it.
        QVERIFY(browser.setPermissions(browser.permissions() | QFile::ExeOwner));
        // openInBrowser() is called in this process, so the variables have to be set here and not
        // in an environment for a child.
        qputenv("BROWSER", path("environment-browser").toLocal8Bit());
        qputenv("QUILLMERE_CLIENT_SECRET", clientSecret);
        qputenv("QUILLMERE_TEST_MARK", "passed on");
        const bool started = openInBrowser(QUrl(u"https://signin.example.com/authorize"_s));
        // Cleared before the result is checked, as a failing check ends the test and would leave
        // them set for the others.
        for (const char *name : {"BROWSER", "QUILLMERE_CLIENT_SECRET", "QUILLMERE_TEST_MARK"})
            qunsetenv(name);
        QVERIFY(started);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path("browser-environment")), 10'000);
        const QByteArray seen = readFile(path("browser-environment"));
        // The mark shows that the browser does inherit the environment; only then does the missing
        // secret mean that it was taken out. The value is searched for as well, in case it travels
        // under another name.
        QVERIFY(seen.contains("QUILLMERE_TEST_MARK=passed on\n"));
        QVERIFY(!seen.contains("QUILLMERE_CLIENT_SECRET"));
        QVERIFY(!seen.contains(clientSecret));
    }

    // The aws CLI reads credential_process output to its end: a browser that lives on after
    // the sign-in must hold none of our descriptors, or the CLI waits for the browser to end.
    void browserHoldsNothingOfOurs() {
        QFile browser(path("recording-browser"));
        QVERIFY(browser.open(QIODevice::WriteOnly));
        // The script records its process and session ids and where each of its open descriptors
        // leads, leaving out those under /proc/. The record is renamed into place once complete.
        // It then lets the scripted browser finish the sign-in and sleeps 30 seconds, so that it
        // outlives the command.
        browser.write(
            "#!/usr/bin/python3\n"
            "import os, subprocess, sys, time\n"
            "record = sys.argv[1]\n"
            "held = {}\n"
            "for fd in os.listdir('/proc/self/fd'):\n"
            "    try: held[fd] = os.readlink('/proc/self/fd/' + fd)\n"
            "    except OSError: pass\n"
            "held = {fd: target for fd, target in held.items()\n"
            "        if not target.startswith('/proc/')}\n"
            "with open(record + '.part', 'w') as out:\n"
            "    out.write('%d %d\\n' % (os.getpid(), os.getsid(0)))\n"
            "    for fd in sorted(held, key=int): out.write(fd + ' ' + held[fd] + '\\n')\n"
            "os.rename(record + '.part', record)\n"
            "subprocess.run([sys.executable, '" QUILLMERE_SOURCE_DIR
            "/tools/devportal/scripted_browser.py', sys.argv[2]])\n"
            "time.sleep(30)\n");
        browser.close();
        QVERIFY(browser.setPermissions(browser.permissions() | QFile::ExeOwner));
        const QString record = path("browser-record");
        QProcessEnvironment environment = this->environment();
        // BROWSER holds a command with arguments here: the record's path becomes the script's
        // first argument, and %s marks the place of the URL, which it reads as the second.
        environment.insert("BROWSER", browser.fileName() + " " + record + " %s");

        const ProgramRun aws = runProgram(awsCliV2, callerIdentity(), environment);
        QVERIFY2(aws.exitCode == 0, aws.err.constData());
        const QList<QByteArray> lines = readFile(record).trimmed().split('\n');
        // At least the line with the ids and one descriptor; without the second the comparison
        // further down would have nothing to show.
        QVERIFY(lines.size() >= 2);
        const QList<QByteArray> ids = lines.first().split(' ');
        const pid_t browserPid = ids.value(0).toInt();
        // toInt() gives 0 for text that is no number, and kill() with 0 would signal the test's
        // own process group, so the id is checked first.
        QVERIFY(browserPid > 0);
        // Signal 0 sends nothing and only tells whether the process exists. It has to be asked
        // before the SIGTERM below; had the aws CLI waited for the browser, its sleep would be
        // over by now.
        const bool stillAlive = ::kill(browserPid, 0) == 0;
        ::kill(browserPid, SIGTERM);
        QVERIFY2(stillAlive, "the aws CLI waited for the browser to end");
        // A session of its own keeps the browser apart from the terminal the command runs in, so
        // the end of that terminal does not end the browser.
        QVERIFY(ids.value(1).toInt() != ::getsid(0));
        // Just the three standard descriptors, all on /dev/null: a pipe or socket inherited from
        // the command would appear as a further line or another target.
        QCOMPARE(lines.mid(1), (QList<QByteArray>{"0 /dev/null", "1 /dev/null", "2 /dev/null"}));
    }

    // The STS call needs no keys: a credentials file that cannot be read leaves it unsigned,
    // and one line on standard error says why.
    void unreadableCredentialsFileLeavesTheCallUnsigned_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QByteArray>("reason");
        QTest::newRow("a folder") << "folder"
                                  << " is a folder, not a regular file"_ba;
        QTest::newRow("not UTF-8") << "latin-1"
                                   << " is not valid UTF-8"_ba;
    }
    void unreadableCredentialsFileLeavesTheCallUnsigned() {
        QFETCH(QString, form);
        QFETCH(QByteArray, reason);
        const QString file = path("unreadable-" + form);
        if (form == u"folder") {
            QVERIFY(QDir().mkpath(file));
        } else {
            QFile credentials(file);
            QVERIFY(credentials.open(QIODevice::WriteOnly));
            // The byte E9 opens a three-byte sequence in UTF-8, and the line break after it cannot
            // continue one, so the file is not valid UTF-8.
            credentials.write("[default]\naws_access_key_id = AK\naws_secret_access_key = S\xe9\n");
        }
        QProcessEnvironment changed = environment();
        changed.insert("AWS_SHARED_CREDENTIALS_FILE", file);
        const ProgramRun result =
            quillmere(developerCredentials + QStringList{"--no-cache"}, changed);
        QVERIFY2(result.exitCode == 0, result.err.constData());
        // The credentials come all the same, as the problem with the file costs only the signature
        // of the STS call.
        QVERIFY(QJsonDocument::fromJson(result.out)["AccessKeyId"].toString().startsWith("ASIA"));
        const QList<QByteArray> said = result.err.trimmed().split('\n');
        // Counts the lines that name the file, so the same complaint from two places in the
        // program would fail the test.
        QCOMPARE(
            std::count_if(said.cbegin(), said.cend(),
                          [&](const QByteArray &line) { return line.contains(file.toUtf8()); }),
            1);
        QVERIFY2(result.err.contains(reason), result.err.constData());
    }

    // The profiles of every role, in the AWS config file, for the aws CLI and botocore: two
    // roles that come to one name write nothing; a dry run writes nothing; the written
    // profiles get credentials through quillmere; the user's own profile stays; a second run
    // finds all up to date.
    void profilesForTheAwsTools() {
        // The account's name is what the profile names are made of: "Payments production" with the
        // role Developer becomes payments-production-developer.
        QVERIFY(
            _home->writeConfig(configuration("[accounts]\n123456789012 = Payments production\n")));
        const QString config = path("profiles-config");
        // The nested s3 setting would be lost or changed if the file were parsed and written out
        // afresh instead of being kept as text.
        const QByteArray mine = "[profile mine]\nregion = eu-west-1\ns3 =\n"
                                "  max_concurrent_requests = 20\n";
        QFile seed(config);
        QVERIFY(seed.open(QIODevice::WriteOnly | QIODevice::Truncate) && seed.write(mine) > 0);
        seed.close();
        QProcessEnvironment changed = environment();
        changed.insert("AWS_CONFIG_FILE", config);

        // The hostile application offers the development roles again.
        const ProgramRun clash = quillmere({"profiles"}, changed);
        // Without --app the hostile application is included. It has the same roles in the same
        // account, so two profiles come to one name and the command refuses with status 2.
        QCOMPARE(clash.exitCode, 2);
        QVERIFY2(clash.err.contains("are both named payments-production-developer"),
                 clash.err.constData());
        QCOMPARE(readFile(config), mine);

        // Naming two applications leaves the hostile one out and with it the clash. One is given
        // by name and one by id.
        const QStringList twoApps{"profiles",    "--app",    "AWS Development", "--app",
                                  "0oa2prod9m4", "--region", "eu-central-1"};
        const ProgramRun dry = quillmere(twoApps + QStringList{"--dry-run"}, changed);
        QVERIFY2(dry.exitCode == 0, dry.err.constData());
        // The account of the third role has no name in the settings, so its number takes that
        // place: 210987654321-operator.
        QCOMPARE(dry.out, "add     payments-production-developer\n"
                          "add     payments-production-readonly\n"
                          "add     210987654321-operator\n"_ba);
        QCOMPARE(readFile(config), mine);

        const ProgramRun made = quillmere(twoApps, changed);
        QVERIFY2(made.exitCode == 0, made.err.constData());
        // The real run prints nothing on standard output; what was added is told on standard
        // error, unlike the list of a dry run.
        QVERIFY(made.out.isEmpty());
        QVERIFY2(made.err.contains("quillmere: added 3 to " + config.toUtf8() +
                                   ": payments-production-developer, "
                                   "payments-production-readonly, 210987654321-operator\n"),
                 made.err.constData());
        // The user's text is still at the start, byte for byte, with the generated profiles behind
        // it.
        QVERIFY(readFile(config).startsWith(mine));

        const ProgramRun listed = runProgram(awsCliV2, {"configure", "list-profiles"}, changed);
        // The empty last element comes from splitting at the line break that ends the output.
        QCOMPARE(listed.out.split('\n'),
                 (QList<QByteArray>{"mine", "payments-production-developer",
                                    "payments-production-readonly", "210987654321-operator", ""}));
        // Uses a generated profile for real: the aws CLI has to run its credential_process and get
        // credentials that STS accepts for the right account and role.
        const ProgramRun aws =
            runProgram(awsCliV2,
                       {"sts", "get-caller-identity", "--profile", "payments-production-developer",
                        "--endpoint-url", _stsUrl},
                       changed);
        QVERIFY2(aws.exitCode == 0, aws.err.constData());
        QVERIFY2(QJsonDocument::fromJson(aws.out)["Arn"].toString().contains(
                     "123456789012:assumed-role/Developer"),
                 aws.out.constData());

        const ProgramRun botocore =
            runProgram("python3",
                       {"-c", "import botocore.session, json\n"
                              "for name in ('payments-production-developer', 'mine'):\n"
                              "    c = botocore.session.Session(profile=name).get_scoped_config()\n"
                              "    print(json.dumps([c.get('credential_process'), c.get('region'),"
                              " c.get('s3')]))\n"},
                       changed);
        // The command written into the profile uses the application's id and the role's ARN,
        // although the application was given by name, so a renamed application does not break it.
        // The second line shows that botocore still reads the user's nested setting.
        QCOMPARE(botocore.out,
                 "[\"" QUILLMERE_BINARY " credentials --app 0oa1dev7k2 --role "
                 "arn:aws:iam::123456789012:role/Developer\", \"eu-central-1\", null]\n"
                 "[null, \"eu-west-1\", {\"max_concurrent_requests\": \"20\"}]\n"_ba);

        const QByteArray written = readFile(config);
        const ProgramRun again = quillmere(twoApps, changed);
        QVERIFY2(again.exitCode == 0, again.err.constData());
        QCOMPARE(programLines(again.err),
                 QList<QByteArray>{"quillmere: " + config.toUtf8() +
                                   " is up to date: 3 generated profiles"});
        // The second run must leave the same bytes, so running the command again and again does
        // not make the file grow or reorder it.
        QCOMPARE(readFile(config), written);
    }

    // Every format of one set of credentials, all from the cache after the first sign-in.
    void formatsFromTheCache() {
        const ProgramRun first = quillmere(developerCredentials);
        QVERIFY2(first.exitCode == 0, first.err.constData());
        QVERIFY(first.err.contains("Signing in through your browser\u2026"));
        const QString accessKey = QJsonDocument::fromJson(first.out)["AccessKeyId"].toString();
        QVERIFY(accessKey.startsWith(u"ASIA"));
        // Read after the first call, which did need a browser; the check at the end then covers
        // all the formats that follow.
        const int starts = browserStarts();

        const ProgramRun env = quillmere(developerCredentials + QStringList{"--format", "env"});
        QCOMPARE(env.exitCode, 0);
        // An answer from the cache writes nothing on standard error, not even the note about a
        // sign-in.
        QVERIFY(env.err.isEmpty());
        // The printed text is run by bash as it stands, with a printf behind it. So the test
        // covers what a user would do with it, quoting included, and not its wording.
        const ProgramRun shell = runProgram(
            "bash", {"-c", QString::fromUtf8(env.out) + "printf %s \"$AWS_ACCESS_KEY_ID\""}, {});
        QCOMPARE(QString::fromUtf8(shell.out), accessKey);

        const ProgramRun ini = quillmere(developerCredentials + QStringList{"--format", "ini"});
        QCOMPARE(ini.exitCode, 0);
        // Named for the role: a paste never lands on the default profile.
        QVERIFY(ini.out.startsWith("[Developer]\naws_access_key_id = " + accessKey.toUtf8()));

        // Written through the credentials file's writer, read back by the aws CLI; nothing
        // printed.
        const ProgramRun profile =
            quillmere(developerCredentials + QStringList{"--profile", "work"});
        QCOMPARE(profile.exitCode, 0);
        QVERIFY(profile.out.isEmpty());
        QVERIFY(profile.err.contains("Saved profile [work]"));
        // Another program reads the saved profile, and the key must be the one from the first
        // call, so saving took it from the cache too.
        const ProgramRun read =
            runProgram(awsCliV2, {"configure", "get", "aws_access_key_id", "--profile", "work"},
                       environment());
        QCOMPARE(QString::fromUtf8(read.out).trimmed(), accessKey);

        QCOMPARE(browserStarts(), starts);
    }

    void cacheModes() {
        QVERIFY(quillmere(developerCredentials).exitCode == 0);
        int starts = browserStarts();
        // Kept with its content, so the comparison after --no-cache shows that the call neither
        // replaced the entry nor added one.
        const QHash<QString, QByteArray> cached = cacheFiles();
        QCOMPARE(cached.size(), 1);

        // Skipped both ways.
        ProgramRun result = quillmere(developerCredentials + QStringList{"--no-cache"});
        QCOMPARE(result.exitCode, 0);
        // A new browser start although a good entry exists shows that --no-cache does not read the
        // cache; the next line shows that it does not write it.
        QCOMPARE(browserStarts(), ++starts);
        QCOMPARE(cacheFiles(), cached);

        // Another duration is another entry.
        result = quillmere(developerCredentials + QStringList{"--duration", "900"});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(browserStarts(), ++starts);
        // The entry for the call without a duration stays beside the new one, so the two calls do
        // not push each other out.
        QCOMPARE(cacheFiles().size(), 2);

        // A damaged entry is passed over and replaced.
        const QString file = cached.keys().constFirst();
        QFile damage(file);
        QVERIFY(damage.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The text breaks off inside a value, as after an interrupted write.
        damage.write("{\"AccessKeyId\": \"ASIA");
        damage.close();
        result = quillmere(developerCredentials);
        QVERIFY2(result.exitCode == 0, result.err.constData());
        QCOMPARE(browserStarts(), ++starts);
        // The entry under the same name now holds the key that was just printed. The call after it
        // needs no browser, so the repaired entry is in use again.
        QCOMPARE(QJsonDocument::fromJson(readFile(file))["AccessKeyId"],
                 QJsonDocument::fromJson(result.out)["AccessKeyId"]);
        result = quillmere(developerCredentials);
        QCOMPARE(browserStarts(), starts);
    }

    // A cache folder or entry the program did not make is not trusted, followed or written
    // through; the command answers without it, and a folder it cannot use gets one line.
    void cacheItCannotTrust_data() {
        // An empty line means that the program should say nothing: a planted entry is simply
        // replaced, while a folder that cannot be used is reported.
        QTest::addColumn<QString>("planted");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("folder is a link") << "folder link"
                                          << "is a link"_ba;
        QTest::newRow("folder open to others") << "0755"
                                               << "has mode 0755, not 0700"_ba;
        QTest::newRow("another user's folder") << "foreign"
                                               << "belongs to another user"_ba;
        QTest::newRow("entry links to another entry") << "entry link" << QByteArray();
        QTest::newRow("entry links to a file elsewhere") << "victim link" << QByteArray();
    }
    void cacheItCannotTrust() {
        QFETCH(QString, planted);
        QFETCH(QByteArray, line);
        if (planted == "foreign" && ::geteuid() != 0)
            QSKIP("giving a folder to another user needs root");
        // A first call lets the program make the folder and the entry itself, so that each row
        // differs from a working cache only in what is planted.
        QVERIFY(quillmere(developerCredentials).exitCode == 0);
        const QString entry = cacheFiles().keys().constFirst();
        // A second duration gives a second valid entry. It is the target of the entry link, so
        // following that link would hand out credentials that belong to another call.
        QVERIFY(quillmere(developerCredentials + QStringList{"--duration", "900"}).exitCode == 0);
        QHash<QString, QByteArray> others = cacheFiles();
        others.remove(entry);
        const QString otherEntry = others.keys().constFirst();
        const QByteArray victimText = "[default]\naws_access_key_id = MINE\n";
        QFile victim(path("victim"));
        QVERIFY(victim.open(QIODevice::WriteOnly | QIODevice::Truncate));
        victim.write(victimText);
        victim.close();

        // The folder whose files must not change. If the cache folder becomes a link, this is the
        // real folder it was moved to, because that is where a program following the link would
        // write.
        QString untouched = cacheFolder();
        if (planted == "folder link") {
            untouched = runtimeFolder() + "/elsewhere";
            QVERIFY(QDir().rename(cacheFolder(), untouched));
            QVERIFY(QFile::link(untouched, cacheFolder()));
        } else if (planted == "0755") {
            QCOMPARE(::chmod(QFile::encodeName(cacheFolder()).constData(), 0755), 0);
        } else if (planted == "foreign") {
            QCOMPARE(::chown(QFile::encodeName(cacheFolder()).constData(), 65534, 65534), 0);
        } else {
            QVERIFY(QFile::remove(entry));
            QVERIFY(QFile::link(planted == "entry link" ? otherEntry : victim.fileName(), entry));
        }
        // Taken after the planting and just before the run, so any difference later is the
        // program's doing.
        const QHash<QString, QByteArray> before = filesIn(untouched);
        const int starts = browserStarts();

        const ProgramRun result = quillmere(developerCredentials);
        QVERIFY2(result.exitCode == 0, result.err.constData());
        QVERIFY(QJsonDocument::fromJson(result.out)["AccessKeyId"].toString().startsWith(u"ASIA"));
        // One more start in each row: nothing planted was used as an answer, and the command still
        // succeeded by signing in.
        QCOMPARE(browserStarts(), starts + 1);
        QCOMPARE(readFile(victim.fileName()), victimText);
        const QList<QByteArray> lines = programLines(result.err);
        if (line.isEmpty()) {
            QVERIFY2(lines.isEmpty(), result.err.constData());
            // The planted link gave way to the cache's own file.
            QVERIFY(!QFileInfo(entry).isSymLink());
            QCOMPARE(QJsonDocument::fromJson(readFile(entry))["AccessKeyId"],
                     QJsonDocument::fromJson(result.out)["AccessKeyId"]);
            // Writing through the link would have put the new credentials into this entry, so its
            // old content shows that the link itself was replaced.
            QCOMPARE(readFile(otherEntry), before.value(otherEntry));
        } else {
            QCOMPARE(lines.size(), 1);
            QCOMPARE(lines[0], "quillmere: not using the cache: the folder " +
                                   QFile::encodeName(cacheFolder()) + " " + line);
            // An unusable folder is left as it was: no entry added, none rewritten and none
            // removed.
            QCOMPARE(filesIn(untouched), before);
        }
    }

    // A command killed while it waits for its sign-in takes its socket with it, and ends as
    // killed by that signal.
    void killedWhileWaitingForTheSignIn_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
    }
    void killedWhileWaitingForTheSignIn() {
        QFETCH(int, signal);
        QProcessEnvironment environment = this->environment();
        // The browser does not finish the sign-in, so the command keeps waiting until the signal
        // comes.
        environment.insert("SCRIPTED_BROWSER_ACTION", "cancel");
        QProcess command;
        command.setProcessEnvironment(environment);
        command.start(QUILLMERE_BINARY, {"apps"});
        // The socket's appearance shows that the command has reached its wait; a signal sent
        // earlier could end it before there was anything to clean up.
        QTRY_VERIFY_WITH_TIMEOUT(!socketsIn(runtimeFolder()).isEmpty(), 20'000);
        QCOMPARE(::kill(pid_t(command.processId()), signal), 0);
        QVERIFY(command.waitForFinished(10'000));
        _allOutput += command.readAllStandardError();
        // Qt reports an end by a signal as CrashExit and gives the signal's number as the exit
        // code. A program that caught the signal and then exited normally would fail here, and a
        // calling shell could not tell that it was interrupted.
        QCOMPARE(command.exitStatus(), QProcess::CrashExit);
        QCOMPARE(command.exitCode(), signal);
        QCOMPARE(socketsIn(runtimeFolder()), QStringList());
    }

    // A socket left at a sign-in's path by a process that is gone gives way to the new one.
    void staleSocketReplaced() {
        const QString state = u"stale-state"_s;
        QUrl taken;
        // Returning true accepts the URL; it is kept to be compared with the one handed over.
        HandOverListener listener([&taken](const QUrl &url) {
            taken = url;
            return true;
        });
        try {
            // The listener must find the name already taken. listen() reports failure by throwing,
            // which the catch turns into a readable test failure.
            QVERIFY(plantStaleSocket(handOverSocketPath(state)));
            listener.listen(state);
        } catch (const Error &error) {
            QFAIL(qPrintable(error.message()));
        }
        // The state in the URL is the one the listener waits for, and the socket's path is made
        // from it; that is how the second process finds this one.
        const QUrl redirect("com.example.quillmere://callback?code=c&state=" + state);
        QProcess handOver;
        handOver.setProcessEnvironment(environment());
        handOver.start(QUILLMERE_BINARY, {redirect.toString()});
        // The listener is served by this process's event loop, so the wait has to keep it running.
        // waitForFinished() would block it, and the other side would get no answer.
        QTRY_VERIFY_WITH_TIMEOUT(handOver.state() == QProcess::NotRunning, 20'000);
        QVERIFY2(handOver.exitCode() == 0, handOver.readAllStandardError().constData());
        QCOMPARE(taken, redirect);
    }

    // Without XDG_RUNTIME_DIR the private folder is quillmere/ under XDG_CACHE_HOME, used only
    // when it is private; otherwise the sign-in says why and no socket or entry goes there.
    void withoutRuntimeFolder_data() {
        QTest::addColumn<QString>("fallback");
        QTest::addColumn<QByteArray>("why");
        QTest::newRow("made private") << "missing" << QByteArray();
        QTest::newRow("open to others") << "0755"
                                        << "has mode 0755, not 0700"_ba;
        QTest::newRow("another user's") << "foreign"
                                        << "belongs to another user"_ba;
    }
    void withoutRuntimeFolder() {
        QFETCH(QString, fallback);
        QFETCH(QByteArray, why);
        if (fallback == "foreign" && ::geteuid() != 0)
            QSKIP("giving a folder to another user needs root");
        const QTemporaryDir cacheHome;
        const QString folder = cacheHome.filePath("quillmere");
        if (fallback != "missing") {
            QVERIFY(QDir().mkpath(folder));
            // Set to 0700 first, so that each of the two rows below spoils just one thing: the
            // mode or the owner.
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
        }
        if (fallback == "0755")
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
        if (fallback == "foreign")
            QCOMPARE(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
        QProcessEnvironment environment = this->environment();
        // With this variable gone the program has to fall back on XDG_CACHE_HOME, where the row
        // has prepared the folder or left it out.
        environment.remove("XDG_RUNTIME_DIR");
        environment.insert("XDG_CACHE_HOME", cacheHome.path());
        const int starts = browserStarts();

        const ProgramRun result = quillmere(developerCredentials, environment);
        if (why.isEmpty()) {
            QVERIFY2(result.exitCode == 0, result.err.constData());
            // Qt reports the rights twice, for the owner and for the current user, who is the same
            // here; together they stand for mode 0700 with nothing for group or others.
            QCOMPARE(QFile::permissions(folder), QFile::ReadOwner | QFile::WriteOwner |
                                                     QFile::ExeOwner | QFile::ReadUser |
                                                     QFile::WriteUser | QFile::ExeUser);
            QCOMPARE(credentialEntries(folder + "/cache").size(), 1);
            QVERIFY(!QFile::exists(runtimeFolder()));
            return;
        }
        // Unlike an unusable cache folder, this one also stops the sign-in, because the socket
        // would have to lie in it. So the status is 3 and no browser is opened.
        QCOMPARE(result.exitCode, 3);
        QCOMPARE(browserStarts(), starts);
        const QByteArray reason = "the folder " + QFile::encodeName(folder) + " " + why;
        // The same reason appears twice, once for the cache and once for the sign-in, and in that
        // order, as the cache is tried first.
        QCOMPARE(programLines(result.err),
                 (QList<QByteArray>{"quillmere: not using the cache: " + reason,
                                    "quillmere: Sign-in cannot start: " + reason}));
        // QDir::System makes sockets show up too, so an empty list means that neither an entry nor
        // a socket was put there.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
                 QStringList());
    }

    // A folder path far beyond the 107 bytes of a socket's name, whichever variable gives it:
    // the sign-in still waits for its answer there, and leaves no socket behind.
    void longFolderPaths_data() {
        QTest::addColumn<QString>("variable");
        QTest::newRow("XDG_RUNTIME_DIR of 200 characters") << "XDG_RUNTIME_DIR";
        QTest::newRow("HOME of 200 characters, no XDG folders") << "HOME";
    }
    void longFolderPaths() {
        QFETCH(QString, variable);
        QString folder = path("long");
        // Each round adds a slash and up to 50 letters, and the last one fits the rest. At 149
        // characters it adds 1 + 50 and reaches 200; at 190 it adds 1 + 9. At 199 it adds the
        // slash alone.
        while (folder.size() < 200)
            folder += u"/"_s + QString(std::min<qsizetype>(50, 200 - folder.size() - 1), u'x');
        QCOMPARE(folder.size(), 200);
        QVERIFY(QDir().mkpath(folder));
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
        QProcessEnvironment environment = this->environment();
        // Both folders are taken out first, so that in the HOME row nothing but HOME can lead to
        // the long path.
        environment.remove("XDG_RUNTIME_DIR");
        environment.remove("XDG_CACHE_HOME");
        environment.insert(variable, folder);
        const ProgramRun result = quillmere(developerCredentials, environment);
        QVERIFY2(result.exitCode == 0, result.err.constData());
        QVERIFY(QJsonDocument::fromJson(result.out)["AccessKeyId"].toString().startsWith(u"ASIA"));
        // HOME is no private folder itself, so the default cache folder .cache comes between it
        // and quillmere.
        const QString privateFolder =
            folder + (variable == u"HOME" ? u"/.cache/quillmere"_s : u"/quillmere"_s);
        QCOMPARE(socketsIn(privateFolder), QStringList());
        // The entries show that the long path was really used and that the program did not turn to
        // some shorter folder.
        QVERIFY(!filesIn(privateFolder + u"/cache"_s).isEmpty());
        QVERIFY(QDir(folder).removeRecursively());
    }

    // A cached answer maps no library of Qt's at all, and the hand-over no GUI library: those
    // are the window program's.
    void librariesLoaded() {
        // Fills the cache, so that the traced call below can be answered from it.
        QVERIFY(quillmere(developerCredentials).exitCode == 0);
        QProcessEnvironment traced = environment();
        // With this setting the dynamic loader of glibc writes each library it loads to standard
        // error, which is where the checks look.
        traced.insert("LD_DEBUG", "files");
        // Started through runProgram() and not quillmere(), which keeps the loader's long trace
        // out of _allOutput.
        const ProgramRun cached = runProgram(QUILLMERE_BINARY, developerCredentials, traced);
        QCOMPARE(cached.exitCode, 0);
        QVERIFY2(!cached.err.contains("libQt6"), cached.err.constData());
        QVERIFY2(!cached.err.contains("libcrypto"), cached.err.constData());
        const ProgramRun handOver =
            runProgram(QUILLMERE_BINARY, {"com.example.quillmere://callback?state=nobody"}, traced);
        // Finding Qt's core library here also proves that the trace works, without which the
        // checks for missing names would pass on an empty output. Nobody waits for this state, so
        // the exit code is not checked.
        QVERIFY(handOver.err.contains("file=libQt6Core.so"));
        for (const char *library :
             {"libQt6Gui", "libQt6Qml", "libQt6Quick", "libGL", "libquillmere_gui"})
            QVERIFY2(!handOver.err.contains(library), library);
    }
};

// The guiless main makes a QCoreApplication, so the tests have an event loop but need no display.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "command_line_test.moc"
