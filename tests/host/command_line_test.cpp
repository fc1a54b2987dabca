#include "browser_web_auth_session.h"
#include "fakes/private_home.h"
#include "infrastructures/oauth/oauth.h"
#include "infrastructures/oauth/resume_watcher.h"
#include "support/local_peers.h"
#include "support/peer_process.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QByteArray clientSecret = "Zq7SecretValueNeverPrinted0042";
const QString awsCliV2 = u"/usr/bin/aws"_s;
// The same application and role as in the aws-config file that initTestCase writes.
const QStringList developerCredentials{"credentials", "--app", "AWS Development", "--role",
                                       "Developer"};

struct Run {
    // Stays -1 for a program that did not start, crashed or ran out of time, so it never passes
    // for a real status.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Run run(const QString &program, const QStringList &arguments,
        const QProcessEnvironment &environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Run result;
    // Also false when the program could not be started. The killed process is waited for, so that
    // none is left running when the QProcess goes; its output is dropped.
    if (!process.waitForFinished(60'000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    if (process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// A file that cannot be opened reads as empty, so browserStarts() is 0 before the first browser
// has run.
QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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
    // Lasts for the whole run, unlike _home: the browser script, the logs and the saved
    // credentials file are shared by the tests.
    QTemporaryDir _files;
    std::unique_ptr<PrivateHome> _home;
    // Filled by quillmere() and by the window test, and searched in cleanupTestCase. A program
    // started with run() directly is not in it.
    QByteArray _allOutput;

    QString path(const QString &name) const { return _files.filePath(name); }
    // Lies in the private home's runtime folder, so a new home starts without cached credentials.
    QString cacheFolder() const { return _home->runtimeDir() + u"/quillmere"_s; }
    int browserStarts() const { return readAll(path("browser-starts")).count('\n'); }
    QByteArray portalLog() const { return readAll(path("devportal.log")); }

    // The extra text comes last for two reasons: it may open a section such as [accounts], which
    // would swallow any top-level key after it, and the failures rows repeat a key in it and count
    // on the later line to win.
    QByteArray configuration(const QByteArray &extra = {}) const {
        return "sign_in_host = " + _portalUrl + "\nportal_host = " + _portalUrl +
               "\nclient_id = QuillmereDevportalClient000001\nclient_secret = " + clientSecret +
               "\nsign_in_timeout_seconds = 30\n" + extra;
    }

    QProcessEnvironment environment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // keys() returns a list of its own, so removing variables inside the loop is fine. The
        // developer's own AWS settings must not decide a result.
        for (const QString &name : environment.keys())
            if (name.startsWith(u"AWS_") || name.startsWith(u"SCRIPTED_BROWSER_"))
                environment.remove(name);
        // The commands have to work without a display, as in a plain terminal.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(name);
        environment.insert("HOME", path("home"));
        environment.insert("XDG_RUNTIME_DIR", _home->runtimeDir());
        environment.insert("XDG_CONFIG_HOME", _home->configDir());
        // Keeps a system-wide configuration on the machine from mixing with the test's own.
        environment.insert("XDG_CONFIG_DIRS", _home->configDir() + "/no-system");
        environment.insert("XDG_CACHE_HOME", path("home/.cache"));
        environment.insert("BROWSER", path("browser"));
        environment.insert("SCRIPTED_BROWSER_HANDLER", QUILLMERE_BINARY);
        // Stops the AWS tools from asking the EC2 metadata service for credentials when no other
        // source has any.
        environment.insert("AWS_EC2_METADATA_DISABLED", "true");
        environment.insert("AWS_ENDPOINT_URL_STS", _stsUrl);
        environment.insert("AWS_REGION", "us-east-1");
        environment.insert("AWS_CONFIG_FILE", path("aws-config"));
        environment.insert("AWS_SHARED_CREDENTIALS_FILE", path("home/.aws/credentials"));
        environment.insert("SHELL", "/bin/bash");
        return environment;
    }

    Run quillmere(const QStringList &arguments,
                  const QProcessEnvironment &environment = QProcessEnvironment()) {
        // An empty environment stands for the usual one. The parameter hides the method of the
        // same name, hence this->.
        const Run result = run(QUILLMERE_BINARY, arguments,
                               environment.isEmpty() ? this->environment() : environment);
        _allOutput += result.out + result.err;
        return result;
    }

    // This aws CLI takes the STS endpoint only as an argument.
    QStringList callerIdentity() const {
        return {"sts", "get-caller-identity", "--profile", "quillmere", "--endpoint-url", _stsUrl};
    }

    // The files under the cache folder, with their text.
    QHash<QString, QByteArray> cacheFiles() const {
        QHash<QString, QByteArray> files;
        // Looks at the folder itself and not below it; a folder that does not exist gives an empty
        // hash.
        QDirIterator it(cacheFolder(), QDir::Files);
        while (it.hasNext()) {
            const QString file = it.next();
            files.insert(file, readAll(file));
        }
        return files;
    }

private slots:
    void initTestCase() {
        QVERIFY(_files.isValid());
        QVERIFY(QDir().mkpath(path("home/.cache")));
        // Counts its starts, then signs in as the user would.
        QFile browser(path("browser"));
        QVERIFY(browser.open(QIODevice::WriteOnly));
        // The script writes one line for each start, which browserStarts() counts, then becomes
        // the Python script with the same arguments, the address to open among them.
        browser.write("#!/bin/sh\necho started >> '" + path("browser-starts").toUtf8() +
                      "'\nexec python3 '" QUILLMERE_SOURCE_DIR
                      "/tools/devportal/scripted_browser.py' \"$@\"\n");
        browser.close();
        QVERIFY(browser.setPermissions(browser.permissions() | QFile::ExeOwner));

        _devportal.setErrorLog(path("devportal.log"));
        // The portal writes the secrets it hands out to issued-secrets, the list that
        // cleanupTestCase searches for. An empty address means that it did not start.
        _portalUrl = startDevportal(_devportal, QString::fromLatin1(clientSecret), nullptr,
                                    {"--log", "--record-secrets", path("issued-secrets")})
                         .toEncoded();
        QVERIFY2(!_portalUrl.isEmpty(), qPrintable(_devportal.errorText()));

        _stsUrl = startMoto(_moto, nullptr).toString();
        QVERIFY2(!_stsUrl.isEmpty(), qPrintable(_moto.errorText()));

        QFile awsConfig(path("aws-config"));
        QVERIFY(awsConfig.open(QIODevice::WriteOnly));
        // The aws CLI runs this command whenever it needs credentials for the profile. The text
        // reaches the disk when awsConfig closes at the end of this function, before any test
        // runs.
        awsConfig.write("[profile quillmere]\ncredential_process = " QUILLMERE_BINARY
                        " credentials --app \"AWS Development\" --role Developer\n");
    }

    void init() {
        _home = std::make_unique<PrivateHome>();
        QVERIFY(_home->isValid());
        QVERIFY(_home->writeConfig(configuration()));
    }

    // Before the next test's home, which would otherwise take this one's folders as the ones
    // to restore.
    void cleanup() { _home.reset(); }

    void cleanupTestCase() {
        // Stopped before its list is read, so that nothing is added to it any more.
        _devportal.stop();
        _moto.stop();
        // No secret the portal issued reached any output or any file the program wrote.
        const QList<QByteArray> issued = readAll(path("issued-secrets")).split('\n');
        // Without this check an empty or absent list would let the search below pass with nothing
        // to look for.
        QVERIFY(issued.size() > 3);
        // Hidden is needed to get into .aws and .cache, where the credentials file and the cache
        // home lie.
        QDirIterator it(path("home"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        QByteArray written;
        while (it.hasNext())
            written += readAll(it.next());
        for (const QByteArray &secret : issued) {
            // The newline at the end of the list leaves an empty last entry, and contains() is
            // true for an empty string.
            if (secret.isEmpty())
                continue;
            QVERIFY2(!_allOutput.contains(secret), "a portal secret reached the output");
            QVERIFY2(!written.contains(secret), "a portal secret reached a file");
        }
        // Only the output is searched for the client secret.
        QVERIFY(!_allOutput.contains(clientSecret));
    }

    // The aws CLI gets its credentials from quillmere: through the browser the first time,
    // from the cache after that, and through the browser again once they near their expiry.
    void awsCliThroughCredentialProcess() {
        const int startsBefore = browserStarts();
        Run aws = run(awsCliV2, callerIdentity(), environment());
        QVERIFY2(aws.exitCode == 0, aws.err.constData());
        QVERIFY2(
            QJsonDocument::fromJson(aws.out)["Arn"].toString().contains("assumed-role/Developer"),
            aws.out.constData());
        // One browser start and one cache entry: the aws CLI got its answer from a single sign-in.
        QCOMPARE(browserStarts(), startsBefore + 1);
        QCOMPARE(cacheFiles().size(), 1);

        const QByteArray portalSoFar = portalLog();
        aws = run(awsCliV2, callerIdentity(), environment());
        QVERIFY2(aws.exitCode == 0, aws.err.constData());
        QCOMPARE(browserStarts(), startsBefore + 1);
        // An unchanged log shows that the cached answer did not even contact the portal.
        QCOMPARE(portalLog(), portalSoFar);

        // Four minutes left: too little to hand out.
        const QString nearExpiry =
            QDateTime::currentDateTimeUtc().addSecs(240).toString(Qt::ISODate);
        for (const auto &[file, text] : cacheFiles().asKeyValueRange()) {
            QJsonObject object = QJsonDocument::fromJson(text).object();
            // Only the expiry changes and the rest of the entry stays whole, so time alone must be
            // what sends the next run back to the browser.
            object["Expiration"] = nearExpiry;
            QFile rewrite(file);
            QVERIFY(rewrite.open(QIODevice::WriteOnly | QIODevice::Truncate));
            rewrite.write(QJsonDocument(object).toJson());
        }
        aws = run(awsCliV2, callerIdentity(), environment());
        QVERIFY2(aws.exitCode == 0, aws.err.constData());
        // One more than after the first run, as the second run added none.
        QCOMPARE(browserStarts(), startsBefore + 2);
        QVERIFY(portalLog().size() > portalSoFar.size());
    }

    // A window's sign-in and two commands' wait at the same time; each browser hands its
    // redirect to the process that issued its state.
    void windowAndTwoCommandsWaitAtOnce() {
        const QProcessEnvironment commandEnvironment = [this] {
            QProcessEnvironment environment = this->environment();
            // Holds each scripted browser back, so that the three sign-ins are still waiting side
            // by side.
            environment.insert("SCRIPTED_BROWSER_DELAY", "2");
            return environment;
        }();
        // The window's side runs in this process, with the same session class the window uses.
        for (const QString &name : commandEnvironment.keys())
            if (name.startsWith(u"SCRIPTED_BROWSER_") || name == u"BROWSER")
                qputenv(name.toLocal8Bit(), commandEnvironment.value(name).toLocal8Bit());
        const Settings settings = loadSettings({_home->configFile()}, {});
        // The watcher uses the session and the sign-in uses both. Declared in this order, they are
        // destroyed in the reverse one.
        BrowserWebAuthSession session;
        ResumeWatcher watcher(session);
        OAuth window(settings.signIn, {}, session, watcher);
        // Returns at once with a future, which leaves this process free to start the two commands
        // while its own sign-in waits.
        const QFuture<Authorization> windowLogin = window.login();

        QProcess commands[2];
        for (QProcess &command : commands) {
            command.setProcessEnvironment(commandEnvironment);
            // start() does not wait, so the second command begins while the first is still
            // running.
            command.start(QUILLMERE_BINARY, {"apps", "--json"});
        }
        // The window's sign-in lives in this process and needs its event loop, which QTRY keeps
        // turning; a blocking wait would stall it.
        QTRY_VERIFY_WITH_TIMEOUT(windowLogin.isFinished(), 30'000);
        QVERIFY(!windowLogin.result().accessToken().isEmpty());
        for (QProcess &command : commands) {
            QTRY_VERIFY_WITH_TIMEOUT(command.state() == QProcess::NotRunning, 30'000);
            const QByteArray err = command.readAllStandardError();
            _allOutput += err;
            QVERIFY2(command.exitCode() == 0, err.constData());
            QCOMPARE(QJsonDocument::fromJson(command.readAllStandardOutput())
                         .array()
                         .first()["name"]
                         .toString(),
                     u"AWS Development"_s);
        }
        // Every waiting socket went with its sign-in.
        QCOMPARE(QDir(_home->runtimeDir()).entryList(QDir::System), QStringList());
        // The variables were set for this process, so they are taken out again before the later
        // tests run.
        for (const QString &name : commandEnvironment.keys())
            if (name.startsWith(u"SCRIPTED_BROWSER_") || name == u"BROWSER")
                qunsetenv(name.toLocal8Bit());
    }

    // QTest calls a data function before init, when there is no _home, so the rows may use path()
    // but nothing of the private home.
    void failures_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("extraConfiguration");
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reason");
        const QString closed = "http://127.0.0.1:" + QString::number(freeLoopbackPort());
        const QStringList noCache = developerCredentials + QStringList{"--no-cache"};
        QTest::newRow("no settings") << QStringList{"apps"} << "client_secret =\n"_ba
                                     << QStringList() << 1 << "setting client_secret"_ba;
        QTest::newRow("sign-in refused")
            << QStringList{"apps"} << QByteArray() << QStringList{"SCRIPTED_BROWSER_ACTION=deny"}
            << 3 << "refused or cancelled in the browser: access_denied"_ba;
        // The extra line replaces the 30 seconds of configuration() with 2, so the row does not
        // wait half a minute for a browser that gives no answer.
        QTest::newRow("sign-in timed out")
            << QStringList{"apps"} << "sign_in_timeout_seconds = 2\n"_ba
            << QStringList{"SCRIPTED_BROWSER_ACTION=cancel"} << 3 << "The sign-in timed out"_ba;
        QTest::newRow("no browser")
            << QStringList{"apps"} << QByteArray() << QStringList{"BROWSER=/nonexistent/browser"}
            << 3 << "No browser could be opened for the sign-in"_ba;
        QTest::newRow("unknown application")
            << QStringList{"roles", "--app", "AWS Nowhere"} << QByteArray() << QStringList() << 4
            << "no AWS application has the id or name \"AWS Nowhere\""_ba;
        // Names the application by its id, where other tests use its name; both have to be
        // accepted. The application is found here and only the role is not.
        QTest::newRow("unknown role")
            << QStringList{"credentials", "--app", "0oa1dev7k2", "--role", "Admin", "--no-cache"}
            << QByteArray() << QStringList() << 4 << "offers no role \"Admin\""_ba;
        // Status 5 is for a failure at STS, after the portal's part has gone well. Without
        // --no-cache, a cached entry could answer before STS was asked.
        QTest::newRow("STS unreachable")
            << noCache << QByteArray() << QStringList{"AWS_ENDPOINT_URL_STS=" + closed} << 5
            << "AWS STS"_ba;
        // aws-config is a plain file, so no file can be made beneath it, and saving the profile
        // has to fail.
        QTest::newRow("credentials file refused")
            << noCache + QStringList{"--profile", "work"} << QByteArray()
            << QStringList{"AWS_SHARED_CREDENTIALS_FILE=" + path("aws-config/credentials")} << 6
            << "Not saved"_ba;
        QTest::newRow("portal unreachable")
            << QStringList{"apps"} << "portal_host = " + closed.toUtf8() + "\n"
            << QStringList() << 7 << "the portal"_ba;
        // A line break would split the profile's [name] header in the credentials file.
        QTest::newRow("profile name refused before signing in")
            << noCache + QStringList{"--profile", "two\nlines"} << QByteArray() << QStringList()
            << 2 << "--profile"_ba;
    }

    // What the window would list, with the account names of the settings.
    void listings() {
        // Written over the configuration from init, with an account name for the number that
        // appears in the role's ARN.
        QVERIFY(_home->writeConfig(configuration("[accounts]\n123456789012 = Development\n")));
        const Run apps = quillmere({"apps"});
        QVERIFY2(apps.exitCode == 0, apps.err.constData());
        // The plain listing has one application on each line, its id and name parted by a tab.
        QVERIFY(apps.out.startsWith("0oa1dev7k2\tAWS Development\n"));

        const Run roles = quillmere({"roles", "--app", "AWS Development", "--json"});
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
        QVERIFY(_home->writeConfig(configuration(extraConfiguration)));
        QProcessEnvironment changed = this->environment();
        // Cuts at the first equals sign only, so a value may contain more of them:
        // BROWSER=/nonexistent/browser gives BROWSER and /nonexistent/browser.
        for (const QString &setting : environment)
            changed.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
        const Run result = quillmere(arguments, changed);
        QVERIFY2(result.exitCode == status, result.err.constData());
        QVERIFY(result.out.isEmpty());
        // The notice that a sign-in is starting also goes to standard error, so the reason is
        // looked for in the last line.
        const QByteArray lastLine = result.err.trimmed().split('\n').constLast();
        QVERIFY2(lastLine.startsWith("quillmere: ") && lastLine.contains(reason),
                 result.err.constData());
    }

    // Every format of one set of credentials, all from the cache after the first sign-in.
    void formatsFromTheCache() {
        const Run first = quillmere(developerCredentials);
        QVERIFY2(first.exitCode == 0, first.err.constData());
        QVERIFY(first.err.contains("Signing in through your browser\u2026"));
        const QString accessKey = QJsonDocument::fromJson(first.out)["AccessKeyId"].toString();
        // AWS starts the access key ids of temporary credentials with ASIA, those of long-term
        // users with AKIA.
        QVERIFY(accessKey.startsWith(u"ASIA"));
        const int starts = browserStarts();

        const Run env = quillmere(developerCredentials + QStringList{"--format", "env"});
        QCOMPARE(env.exitCode, 0);
        // The sign-in notice would be printed here, so silence is a first sign that the cache
        // answered.
        QVERIFY(env.err.isEmpty());
        // Runs the printed text as shell code and then prints the variable, which shows that a
        // shell can take the output as it is. The text must end its last command itself, as printf
        // follows directly.
        const Run shell = run(
            "bash", {"-c", QString::fromUtf8(env.out) + "printf %s \"$AWS_ACCESS_KEY_ID\""}, {});
        QCOMPARE(QString::fromUtf8(shell.out), accessKey);

        const Run ini = quillmere(developerCredentials + QStringList{"--format", "ini"});
        QCOMPARE(ini.exitCode, 0);
        // Without --profile the section is called [default].
        QVERIFY(ini.out.startsWith("[default]\naws_access_key_id = " + accessKey.toUtf8()));

        // Written through the credentials file's writer, read back by the aws CLI; nothing
        // printed.
        const Run profile = quillmere(developerCredentials + QStringList{"--profile", "work"});
        QCOMPARE(profile.exitCode, 0);
        QVERIFY(profile.out.isEmpty());
        QVERIFY(profile.err.contains("Saved profile [work]"));
        const Run read =
            run(awsCliV2, {"configure", "get", "aws_access_key_id", "--profile", "work"},
                environment());
        QCOMPARE(QString::fromUtf8(read.out).trimmed(), accessKey);

        // Still the count from after the first run: the env, ini and profile runs all used its
        // credentials.
        QCOMPARE(browserStarts(), starts);
    }

    void cacheModes() {
        QVERIFY(quillmere(developerCredentials).exitCode == 0);
        int starts = browserStarts();
        // Kept with the text of the entry, so that the comparison after --no-cache notices a
        // rewritten file as well as a new one.
        const QHash<QString, QByteArray> cached = cacheFiles();
        QCOMPARE(cached.size(), 1);

        // Skipped both ways.
        Run result = quillmere(developerCredentials + QStringList{"--no-cache"});
        QCOMPARE(result.exitCode, 0);
        // Expects exactly one more start and moves the count on for the next check.
        QCOMPARE(browserStarts(), ++starts);
        QCOMPARE(cacheFiles(), cached);

        // Another duration is another entry.
        result = quillmere(developerCredentials + QStringList{"--duration", "900"});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(browserStarts(), ++starts);
        QCOMPARE(cacheFiles().size(), 2);

        // A damaged entry is passed over and replaced.
        const QString file = cached.keys().constFirst();
        QFile damage(file);
        QVERIFY(damage.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // JSON cut off in the middle of a string, as after a write that was broken off.
        damage.write("{\"AccessKeyId\": \"ASIA");
        damage.close();
        result = quillmere(developerCredentials);
        QVERIFY2(result.exitCode == 0, result.err.constData());
        QCOMPARE(browserStarts(), ++starts);
        // The same file has to hold the credentials just printed: the damaged entry is replaced in
        // place and not joined by another.
        QCOMPARE(QJsonDocument::fromJson(readAll(file))["AccessKeyId"],
                 QJsonDocument::fromJson(result.out)["AccessKeyId"]);
        result = quillmere(developerCredentials);
        // No ++ this time, because the replaced entry must serve this run without a browser.
        QCOMPARE(browserStarts(), starts);
    }

    // A cached answer maps QtCore alone; the hand-over QtCore and QtNetwork; neither a GUI
    // library.
    void librariesLoaded() {
        // Fills the cache, so that the traced run below is answered from it.
        QVERIFY(quillmere(developerCredentials).exitCode == 0);
        QProcessEnvironment traced = environment();
        // Makes the dynamic loader report each library it opens on standard error, where the
        // checks below look for the names.
        traced.insert("LD_DEBUG", "files");
        // Each command line is paired with whether QtNetwork should be loaded. Nobody waits for
        // the state in the second, but its libraries are loaded all the same.
        const QList<std::pair<QStringList, bool>> runs{
            {developerCredentials, false},
            {{"com.example.quillmere://callback?state=nobody"}, true}};
        for (const auto &[arguments, networked] : runs) {
            // Uses run() and not quillmere(), which keeps the long loader trace out of _allOutput.
            const Run result = run(QUILLMERE_BINARY, arguments, traced);
            // Proves that the trace is really there; without it, the checks for absent libraries
            // would pass on empty output.
            QVERIFY(result.err.contains("file=libQt6Core.so"));
            QCOMPARE(result.err.contains("file=libQt6Network.so"), networked);
            for (const char *library : {"libQt6Gui", "libQt6Qml", "libQt6Quick", "libGL",
                                        "libquillmere_app", "libquillmere_window"})
                QVERIFY2(!result.err.contains(library), library);
        }
    }
};

// No GUI is needed, but the window's side of the sign-in test still relies on this application's
// event loop.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "command_line_test.moc"
