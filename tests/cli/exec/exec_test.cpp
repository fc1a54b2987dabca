#include "cli/command_sign_in.h"
#include "cli/exec/exec_command.h"
#include "support/command_fixture.h"
#include "support/local_peers.h"
#include "support/peer_process.h"
#include "support/private_home.h"
#include "support/program_run.h"
#include "support/test_files.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QByteArray clientSecret = "Zq7ExecSecretNeverPrinted77";
// Ends before the "--", so that a test can add options such as --region first and then the
// program.
const QStringList developer{"exec", "--app", "AWS Development", "--role", "Developer"};
const QString developerArn = u"arn:aws:iam::123456789012:role/Developer"_s;

// The portal stand-in's seed with every role's credentials lasting 15 minutes.
QByteArray seedOfShortSessions() {
    QJsonObject seed =
        QJsonDocument::fromJson(readFile(QUILLMERE_SOURCE_DIR "/tools/devportal/seed.json"))
            .object();
    QJsonArray apps = seed["apps"].toArray();
    for (qsizetype i = 0; i < apps.size(); ++i) {
        QJsonObject app = apps[i].toObject();
        QJsonArray attributes = app["attributes"].toArray();
        for (qsizetype j = 0; j < attributes.size(); ++j) {
            QJsonObject attribute = attributes[j].toObject();
            // The attribute's value is text in seconds: 900 is 15 minutes.
            // renewsWithoutTheBrowser() relies on this length.
            if (attribute["name"].toString().endsWith(u"/SessionDuration"))
                attribute["value"] = u"900"_s;
            // Objects and arrays taken out of Qt JSON are copies, so each level has to be put back
            // into the one above it, or the change is lost.
            attributes[j] = attribute;
        }
        app["attributes"] = attributes;
        apps[i] = app;
    }
    seed["apps"] = apps;
    return QJsonDocument(seed).toJson();
}

// Splits each line at its first '=', so A=b=c gives A the value b=c. Lines without one, such as
// the byte count that wc prints, are skipped, and a value with a line break would lose its later
// lines.
QHash<QString, QString> environmentOf(const QByteArray &envOutput) {
    QHash<QString, QString> variables;
    for (const QByteArray &line : envOutput.split('\n'))
        if (line.contains('='))
            variables.insert(QString::fromUtf8(line.left(line.indexOf('='))),
                             QString::fromUtf8(line.mid(line.indexOf('=') + 1)));
    return variables;
}

// Asks the endpoint named in its environment, as the SDKs do, and prints the answer.
constexpr auto fetchScript = R"(#!/usr/bin/env python3
import os, sys, urllib.request
request = urllib.request.Request(os.environ["AWS_CONTAINER_CREDENTIALS_FULL_URI"],
    headers={"Authorization": os.environ["AWS_CONTAINER_AUTHORIZATION_TOKEN"]})
with urllib.request.urlopen(request) as answer:
    sys.stdout.write(answer.read().decode() + "\n")
)";

// Under python3 -c, argv[0] is "-c", so the STS address given after the script is argv[1]. Only
// that address is passed in; keys and region must come from what botocore finds by itself.
constexpr auto botocoreScript = R"(
import botocore.session, json, sys
session = botocore.session.get_session()
identity = session.create_client("sts", endpoint_url=sys.argv[1]).get_caller_identity()
print(json.dumps({"Arn": identity["Arn"], "region": session.get_config_variable("region")}))
)";

// Under node -e there is no script path in argv, so the address is argv[1] here too. A failure
// exits with 1, which exec passes on and the test then reports with the error text.
constexpr auto javascriptScript = R"(
const { STSClient, GetCallerIdentityCommand } = require("@aws-sdk/client-sts");
const { fromNodeProviderChain } = require("@aws-sdk/credential-providers");
(async () => {
    const client = new STSClient({ endpoint: process.argv[1], credentials: fromNodeProviderChain() });
    const identity = await client.send(new GetCallerIdentityCommand({}));
    console.log(JSON.stringify({ Arn: identity.Arn, region: await client.config.region() }));
})().catch((error) => { console.error(error.name, error.message); process.exit(1); });
)";

} // namespace

// quillmere exec as a terminal runs it, against the portal stand-in with its scripted browser
// and moto as AWS STS, with the user's own [default] profile holding other keys.
class ExecTest : public QObject {
    Q_OBJECT

    QByteArray _portalUrl;
    QString _stsUrl;
    PeerProcess _devportal;
    PeerProcess _moto;
    QTemporaryDir _files;
    std::unique_ptr<PrivateHome> _home;

    QString path(const QString &name) const { return _files.filePath(name); }
    // Counts one line for each start, over all tests so far. Only the difference between two calls
    // says anything about one command.
    int browserStarts() const { return readFile(path("browser-starts")).count('\n'); }
    // The exec-* folders in the runtime directory of the current home. Tests look after quillmere
    // has ended and expect none left behind.
    QStringList standInFolders() const {
        return QDir(_home->runtimeDir() + u"/quillmere"_s).entryList({"exec-*"}, QDir::Dirs);
    }

    QProcessEnvironment environment() const {
        QProcessEnvironment environment = commandEnvironment(_files.path(), *_home, _stsUrl);
        // Scripts given with node -e have no folder of their own to search for packages, so
        // require() needs this to find the AWS SDK.
        environment.insert("NODE_PATH", QUILLMERE_SOURCE_DIR "/tests/support/js/node_modules");
        // Puts the test's own folder first, so that the programs run by exec can call
        // fetch-credentials by name.
        environment.insert("PATH", path("bin") + u':' + environment.value("PATH"));
        return environment;
    }

    // An empty environment stands for the usual one, so this helper cannot run quillmere without
    // any variables. The parameter hides the method of that name, hence this->.
    ProgramRun quillmere(const QStringList &arguments,
                         const QProcessEnvironment &environment = QProcessEnvironment()) const {
        return runProgram(QUILLMERE_BINARY, arguments,
                          environment.isEmpty() ? this->environment() : environment);
    }

private slots:
    void initTestCase() {
        QVERIFY(_files.isValid());
        QVERIFY(QDir().mkpath(path("home/.aws")));
        QVERIFY(QDir().mkpath(path("home/.cache")));
        QVERIFY(QDir().mkpath(path("bin")));
        QVERIFY(writeScriptedBrowser(path("browser"), path("browser-starts")));
        // The tests call it by name through PATH, so it needs both its interpreter line and the
        // right to be executed.
        QVERIFY(writeFile(path("bin/fetch-credentials"), fetchScript, true));
        QVERIFY(writeFile(path("seed.json"), seedOfShortSessions()));
        // The user's own keys, and a process that fails, would each win over the endpoint.
        QVERIFY(writeFile(path("home/.aws/credentials"),
                          "[default]\naws_access_key_id = AKIAUSERSOWNKEY00001\n"
                          "aws_secret_access_key = usersOwnSecret\n"));
        QVERIFY(writeFile(path("home/.aws/config"),
                          "[default]\nregion = eu-west-3\ncredential_process = /bin/false\n"));

        _portalUrl = startDevportal(_devportal, QString::fromLatin1(clientSecret), nullptr,
                                    {"--seed", path("seed.json")})
                         .toEncoded();
        QVERIFY2(!_portalUrl.isEmpty(), qPrintable(_devportal.errorText()));
        _stsUrl = startMoto(_moto, nullptr).toString();
        QVERIFY2(!_stsUrl.isEmpty(), qPrintable(_moto.errorText()));
    }

    void init() {
        // QTest calls init() before every data row too, so no row finds a sign-in left in the home
        // by the row before it.
        _home = std::make_unique<PrivateHome>();
        QVERIFY(_home->isValid());
        // Each process signs in on its own, so that the browser counts what each one asks.
        QVERIFY(_home->writeConfig(standInConfiguration(_portalUrl, clientSecret)));
    }
    void cleanup() { _home.reset(); }

    void cleanupTestCase() {
        _devportal.stop();
        _moto.stop();
    }

    // Each reader gets the role's credentials from the endpoint, and the region of the user's
    // [default] profile.
    void sdksTakeTheEndpointsCredentials_data() {
        QTest::addColumn<QStringList>("command");
        // QTest asks for the data after initTestCase(), so _stsUrl is already filled in when the
        // rows are built.
        QTest::newRow("aws CLI") << QStringList{
            "/usr/bin/aws", "sts", "get-caller-identity", "--endpoint-url", _stsUrl,
            "--output",     "json"};
        QTest::newRow("botocore") << QStringList{"python3", "-c", botocoreScript, _stsUrl};
        QTest::newRow("JavaScript SDK") << QStringList{"node", "-e", javascriptScript, _stsUrl};
    }
    void sdksTakeTheEndpointsCredentials() {
        QFETCH(QStringList, command);
        QProcessEnvironment environment = this->environment();
        // Keys in the environment come before the container endpoint in the SDKs' search, and the
        // profile named here is not in the files written above. The call gives the Developer role
        // only if exec keeps all three from the program.
        environment.insert("AWS_ACCESS_KEY_ID", "AKIAENVIRONMENT00001");
        environment.insert("AWS_SECRET_ACCESS_KEY", "environmentSecret");
        environment.insert("AWS_PROFILE", "nowhere");
        const ProgramRun result = quillmere(developer + QStringList{"--"} + command, environment);
        QVERIFY2(result.exitCode == 0, result.err.constData());
        const QJsonObject answer = QJsonDocument::fromJson(result.out).object();
        // The identity comes from moto and depends on the keys that signed the request, so this
        // tells the role's credentials from the user's own.
        QVERIFY2(answer["Arn"].toString().contains("assumed-role/Developer"),
                 result.out.constData());
        // The two scripts print a region, but the aws command's get-caller-identity does not, so
        // its row skips this check.
        if (answer.contains("region"))
            QCOMPARE(answer["region"].toString(), u"eu-west-3"_s);
        QVERIFY(standInFolders().isEmpty());
    }

    void environmentOfTheProgram() {
        QProcessEnvironment environment = this->environment();
        // Each of these could lead an SDK to other credentials or describe keys that are no longer
        // in use. All are set by the user here, so one missing from the output was removed by
        // exec.
        const QStringList winning{"AWS_ACCESS_KEY_ID",
                                  "AWS_SECRET_ACCESS_KEY",
                                  "AWS_SESSION_TOKEN",
                                  "AWS_PROFILE",
                                  "AWS_DEFAULT_PROFILE",
                                  "AWS_WEB_IDENTITY_TOKEN_FILE",
                                  "AWS_ROLE_ARN",
                                  "AWS_CONTAINER_CREDENTIALS_RELATIVE_URI",
                                  "AWS_CONTAINER_AUTHORIZATION_TOKEN_FILE",
                                  "AWS_CREDENTIAL_EXPIRATION"};
        for (const QString &name : winning)
            environment.insert(name, "from-the-user");
        // Chooses no credentials, so it has to reach the program unchanged.
        environment.insert("AWS_RETRY_MODE", "adaptive");
        const QString userCredentials = path("home/.aws/credentials");
        environment.insert("AWS_SHARED_CREDENTIALS_FILE", userCredentials);

        // The inner shell expands the variable, so the file counted is the one that the program is
        // pointed to. The count comes last in the output, after the lines of env.
        const ProgramRun served =
            quillmere(developer + QStringList{"--region", "ap-south-1", "--", "sh", "-c",
                                              "env; cat \"$AWS_SHARED_"
                                              "CREDENTIALS_FILE\" | wc -c"},
                      environment);
        QVERIFY2(served.exitCode == 0, served.err.constData());
        const QHash<QString, QString> variables = environmentOf(served.out);
        for (const QString &name : winning)
            QVERIFY2(!variables.contains(name), qPrintable(name));
        QCOMPARE(variables.value("AWS_REGION"), u"ap-south-1"_s);
        QCOMPARE(variables.value("AWS_DEFAULT_REGION"), u"ap-south-1"_s);
        QCOMPARE(variables.value("AWS_RETRY_MODE"), u"adaptive"_s);
        QCOMPARE(variables.value("QUILLMERE_ROLE"), developerArn);
        QCOMPARE(variables.value("QUILLMERE_APP"), u"AWS Development"_s);
        QVERIFY(
            variables.value("AWS_CONTAINER_CREDENTIALS_FULL_URI").startsWith("http://127.0.0.1:"));
        QCOMPARE(variables.value("AWS_CONTAINER_AUTHORIZATION_TOKEN").size(), 64);
        // Keys in the shared credentials file would win over the endpoint, so the program is
        // pointed to another file instead of the user's own.
        QVERIFY(variables.value("AWS_SHARED_CREDENTIALS_FILE") != userCredentials);
        QVERIFY(served.out.endsWith("\n0\n")); // the credentials file CMD reads is empty
        QVERIFY(standInFolders().isEmpty());

        // With --env the program gets the keys themselves in its variables and no endpoint. The
        // same user environment goes in, so the two ways can be compared.
        const ProgramRun keys =
            quillmere(developer + QStringList{"--env", "--", "env"}, environment);
        QVERIFY2(keys.exitCode == 0, keys.err.constData());
        const QHash<QString, QString> keyVariables = environmentOf(keys.out);
        QVERIFY(keyVariables.value("AWS_ACCESS_KEY_ID").startsWith("ASIA"));
        QVERIFY(!keyVariables.value("AWS_SECRET_ACCESS_KEY").isEmpty());
        QVERIFY(!keyVariables.value("AWS_SESSION_TOKEN").isEmpty());
        // The user's "from-the-user" is not a date, so this also shows that the value was replaced
        // by the real expiry.
        QVERIFY(QDateTime::fromString(keyVariables.value("AWS_CREDENTIAL_EXPIRATION"),
                                      Qt::ISODate) > QDateTime::currentDateTimeUtc());
        for (const char *name : {"AWS_CONTAINER_CREDENTIALS_FULL_URI",
                                 "AWS_CONTAINER_AUTHORIZATION_TOKEN", "AWS_PROFILE"})
            QVERIFY2(!keyVariables.contains(QString::fromLatin1(name)), name);
        // Keys in the environment win over those in the file, so here the user's file can stay in
        // place.
        QCOMPARE(keyVariables.value("AWS_SHARED_CREDENTIALS_FILE"), userCredentials);
    }

    void exitStatuses_data() {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("signsIn");
        QTest::newRow("its own status") << QStringList{"sh", "-c", "exit 3"} << 3 << true;
        // $$ is the shell's own process id, so the shell ends itself. Its status is given as
        // shells do it, 128 plus the signal: 128 + 15 = 143.
        QTest::newRow("ended by SIGTERM")
            << QStringList{"sh", "-c", "kill -TERM $$"} << 143 << true;
        // The statuses follow the shells: 127 when the program is not found, 126 when it is there
        // but cannot be run. No sign-in is expected in these rows, so the program has to be looked
        // up before the browser opens.
        QTest::newRow("not on PATH") << QStringList{"no-such-program-anywhere"} << 127 << false;
        QTest::newRow("no such file") << QStringList{path("bin/missing")} << 127 << false;
        QTest::newRow("not executable") << QStringList{path("seed.json")} << 126 << false;
        QTest::newRow("a folder") << QStringList{path("bin")} << 126 << false;
    }
    void exitStatuses() {
        QFETCH(QStringList, command);
        QFETCH(int, status);
        QFETCH(bool, signsIn);
        const int startsBefore = browserStarts();
        const ProgramRun result = quillmere(developer + QStringList{"--"} + command);
        QVERIFY2(result.exitCode == status, result.err.constData());
        // A difference of 0 shows that a command that cannot run never troubled the user with a
        // sign-in.
        QCOMPARE(browserStarts(), startsBefore + (signsIn ? 1 : 0));
        if (!signsIn)
            QVERIFY(result.err.startsWith("quillmere: cannot run " + command.first().toUtf8()));
    }

    // A SIGTERM sent to quillmere reaches the program, whose endpoint still answers while it
    // ends; quillmere then ends with its status.
    void passesSignalsOn() {
        QProcess exec;
        exec.setProcessEnvironment(environment());
        const QString ready = path("ready"), after = path("after-signal");
        // The trap is set before the ready file appears, so the signal cannot come too early. A
        // shell runs a trap only once its current command ends, hence the short sleeps: the signal
        // waits a tenth of a second or so.
        exec.start(QUILLMERE_BINARY, developer + QStringList{"--", "sh", "-c",
                                                             "trap 'fetch-credentials > " + after +
                                                                 "; exit 7' TERM; touch " + ready +
                                                                 "; while :; do sleep 0.1; done"});
        // The file appears only after the whole sign-in, hence the long limit.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ready), 30'000);
        exec.terminate();
        QTRY_COMPARE_WITH_TIMEOUT(exec.state(), QProcess::NotRunning, 10'000);
        // A normal exit shows that the signal did not end quillmere itself; the 7 comes from the
        // trap.
        QCOMPARE(exec.exitStatus(), QProcess::NormalExit);
        QCOMPARE(exec.exitCode(), 7);
        // The trap wrote this file after the signal had arrived, so a key in it proves that the
        // endpoint was still answering then.
        QVERIFY2(
            QJsonDocument::fromJson(readFile(after))["AccessKeyId"].toString().startsWith("ASIA"),
            exec.readAllStandardError().constData());
        QVERIFY(standInFolders().isEmpty());
    }

    // An exec inside an exec for the same role, however it is named, takes the outer endpoint
    // without signing in; for another role it has its own.
    void nestedExecReusesTheOuterEndpoint() {
        const QByteArray inner = QUILLMERE_BINARY " exec --app ";
        // The single quotes keep the outer shell from expanding the variables, so each echo shows
        // what its own inner exec has set. The first inner exec passes 0oa1dev7k2 and the full ARN
        // where the outer one passes AWS Development and Developer.
        const QByteArray script = "echo \"$AWS_CONTAINER_CREDENTIALS_FULL_URI\"; " + inner +
                                  "0oa1dev7k2 --role " + developerArn.toUtf8() +
                                  " -- sh -c 'echo \"$AWS_CONTAINER_CREDENTIALS_FULL_URI\"'; " +
                                  inner +
                                  "'AWS Development' --role ReadOnly -- sh -c 'echo "
                                  "\"$AWS_CONTAINER_CREDENTIALS_FULL_URI\"; "
                                  "echo \"$QUILLMERE_ROLE\"'";
        const int startsBefore = browserStarts();
        const ProgramRun result =
            quillmere(developer + QStringList{"--", "sh", "-c", QString::fromUtf8(script)});
        QVERIFY2(result.exitCode == 0, result.err.constData());
        const QList<QByteArray> lines = result.out.trimmed().split('\n');
        // In order: the outer endpoint, the one seen for the same role, the one for ReadOnly, and
        // the role that the last exec names.
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[1], lines[0]);
        QVERIFY(lines[2] != lines[0]);
        QCOMPARE(lines[3], "arn:aws:iam::123456789012:role/ReadOnly");
        // One sign-in for the outer exec and one for ReadOnly; the exec for the same role adds
        // none.
        QCOMPARE(browserStarts(), startsBefore + 2);
    }

    // A command that opens the browser says so on the desktop, then how the sign-in ended;
    // one that needs no sign-in, or finds no notification service or no bus, shows nothing.
    void desktopNotices_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("browserAction");
        QTest::addColumn<bool>("service");
        QTest::addColumn<QStringList>("summaries");
        const QStringList credentials{"credentials", "--app",     "AWS Development",
                                      "--role",      "Developer", "--no-cache"};
        QTest::newRow("credentials, signed in")
            << credentials << QString() << true
            << QStringList{"Sign in to continue: Developer in AWS Development, for python3",
                           "Signed in"};
        // The notice names the program without its folder: /bin/true becomes "true".
        QTest::newRow("exec names its program")
            << developer + QStringList{"--", "/bin/true"} << QString() << true
            << QStringList{"Sign in to continue: Developer in AWS Development, for true",
                           "Signed in"};
        QTest::newRow("refused in the browser")
            << QStringList{"apps"} << u"deny"_s << true
            << QStringList{"Sign in to continue: your AWS applications, for python3",
                           "The portal refused the sign-in: access denied"};
        QTest::newRow("no sign-in needed")
            << QStringList{"exec", "--help"} << QString() << true << QStringList();
        QTest::newRow("no notification service")
            << credentials << QString() << false << QStringList();
    }
    void desktopNotices() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, browserAction);
        QFETCH(bool, service);
        QFETCH(QStringList, summaries);
        QProcessEnvironment environment = this->environment();
        if (!browserAction.isEmpty())
            environment.insert("SCRIPTED_BROWSER_ACTION", browserAction);
        const QString record = path("notices");
        // The record has a fixed path for all rows, so notices from the row before would otherwise
        // be counted again.
        QFile::remove(record);
        // Gives the command a session bus of its own, so that no notice reaches the desktop of
        // whoever runs the tests.
        QStringList command{"dbus-run-session", "--"};
        if (service)
            command << "/usr/bin/python3"
                    << QUILLMERE_SOURCE_DIR "/tests/cli/notification_service.py" << record << "--";
        const ProgramRun result = runProgram(
            command.takeFirst(), command + QStringList{QUILLMERE_BINARY} + arguments, environment);
        // The only action used in the rows is a refusal, so any action at all means exit status 3.
        QVERIFY2(result.exitCode == (browserAction.isEmpty() ? 0 : 3), result.err.constData());
        // Leaves out the first letter to match both "Notification" and "notification": trouble
        // with notices must not show up on the terminal.
        QVERIFY2(!result.err.contains("otif"), result.err.constData());
        QStringList shown;
        qint64 firstId = 0;
        for (const QByteArray &line : readFile(record).split('\n')) {
            if (line.isEmpty())
                continue;
            const QJsonObject notice = QJsonDocument::fromJson(line).object();
            QCOMPARE(notice["app"].toString(), u"Quillmere"_s);
            // The first is new, the rest replace it.
            QCOMPARE(notice["replaces"].toInteger(), firstId);
            firstId = notice["id"].toInteger();
            shown.append(notice["summary"].toString());
        }
        QCOMPARE(shown, summaries);
    }

    void noBusNoNotice() {
        QProcessEnvironment environment = this->environment();
        // Nothing creates a socket at this path, so connecting to the bus fails.
        environment.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + path("no-bus"));
        const ProgramRun result = quillmere({"apps"}, environment);
        QVERIFY2(result.exitCode == 0, result.err.constData());
        // Compares the whole error output, so one extra line about the missing bus would fail the
        // test.
        QCOMPARE(result.err, "quillmere: Signing in through your browser\u2026\n"_ba);
    }

    // Fifteen-minute credentials, and a clock that moves eight minutes on between two
    // requests: the second gets new keys, through the sign-in the process already has.
    void renewsWithoutTheBrowser() {
        const QProcessEnvironment environment = this->environment();
        // runExec works in this process, so the variables have to be set here, both for the
        // sign-in and for the program that inherits them. They stay set for the rest of the run.
        for (const char *name : {"HOME", "BROWSER", "SCRIPTED_BROWSER_HANDLER",
                                 "AWS_ENDPOINT_URL_STS", "AWS_EC2_METADATA_DISABLED", "PATH"})
            qputenv(name, environment.value(QString::fromLatin1(name)).toLocal8Bit());
        const QString moved = path("clock-moved");
        CommandContext context{loadSettings({_home->configFile()}, {}), nullptr, nullptr, {}};
        // The program itself moves the clock, by creating the file between its two requests. 480 s
        // of the 900 are then gone and 420 are left, which is few enough for a renewal; the first
        // request comes with nearly all 900 left and needs none.
        context.now = [moved] {
            return QDateTime::currentDateTimeUtc().addSecs(QFile::exists(moved) ? 8 * 60 : 0);
        };
        QNetworkAccessManager network;
        // The context gets only the addresses of network and signIn, so both must live until
        // runExec returns.
        context.network = &network;
        CommandSignIn signIn(context.settings);
        context.signIn = &signIn;
        ExecCommand command;
        command.app = u"AWS Development"_s;
        command.role = u"Developer"_s;
        const QString first = path("first"), second = path("second");
        // With && a failed fetch ends the chain and gives a status other than 0, which runExec
        // returns.
        command.program = QStringList{"sh", "-c",
                                      "fetch-credentials > " + first + " && touch " + moved +
                                          " && fetch-credentials > " + second};
        const int startsBefore = browserStarts();
        QCOMPARE(runExec(command, context), 0);

        const QJsonObject before = QJsonDocument::fromJson(readFile(first)).object();
        const QJsonObject after = QJsonDocument::fromJson(readFile(second)).object();
        QVERIFY(before["AccessKeyId"].toString().startsWith("ASIA"));
        QVERIFY(after["AccessKeyId"].toString().startsWith("ASIA"));
        QVERIFY(after["AccessKeyId"] != before["AccessKeyId"]);
        const qint64 lifetime = QDateTime::currentDateTimeUtc().secsTo(
            QDateTime::fromString(before["Expiration"].toString(), Qt::ISODate));
        // Confirms that the short sessions of the seed took effect. It is measured after the run
        // against the real clock, so up to 100 s may have passed since the keys were issued.
        QVERIFY2(lifetime > 800 && lifetime <= 900, qPrintable(QString::number(lifetime)));
        // The one start belongs to the first sign-in, so the new keys came without the browser.
        QCOMPARE(browserStarts(), startsBefore + 1);
    }
};

// Provides the application object and event loop that networking in this process needs, without a
// display.
QTEST_GUILESS_MAIN(ExecTest)
#include "exec_test.moc"
