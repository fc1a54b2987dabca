/*
 * Runs the quillmere console command as a separate process against local servers and checks what
 * reaches the browser, the outputs and the disk. initTestCase() writes a script that acts as the
 * browser, then starts moto and after it the portal, which needs moto's URL. Each quillmere() call
 * adds its output to _allOutput, and the browser script appends each command line to
 * browser-calls; neither is reset between tests. cleanupTestCase() searches the outputs and files
 * for the tokens the portal issued, so a test that prints a login URL on purpose must first blank
 * it in _allOutput.
 */
#include "support/closed_loopback_port.h"
#include "support/command_fixture.h"
#include "support/headless_chromium.h"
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
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QByteArray clientSecret = "Zq7SecretValueNeverPrinted0042";
const QString developerArn = u"arn:aws:iam::123456789012:role/Developer"_s;

// Puts the #!/bin/sh line before text and sets the owner's execute bit. The file is closed first,
// since Linux refuses to execute a file that is still open for writing. Returns false when
// opening, writing or setting the permissions fails.
bool writeScript(const QString &path, const QByteArray &text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("#!/bin/sh\n" + text) < 0)
        return false;
    file.close();
    return file.setPermissions(file.permissions() | QFile::ExeOwner);
}

// The body of a GET, with the event loop running; empty when it fails.
QByteArray fetch(const QUrl &url, int *status = nullptr) {
    QNetworkAccessManager network;
    QNetworkRequest request(url);
    // Redirects are not followed, so the status and body are those of the very address asked for.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = network.get(request);
    // The reply advances only while events are handled, which qWaitFor does. After 20 seconds it
    // is aborted, which leaves it finished and fit to be read below.
    if (!QTest::qWaitFor([reply] { return reply->isFinished(); }, 20'000))
        reply->abort();
    // With no HTTP answer, as when the connection is refused, the attribute is unset and the
    // status becomes 0.
    if (status)
        *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->readAll();
    delete reply;
    return body;
}

} // namespace

// quillmere console against the portal stand-in, whose /federation is paired with moto as
// AWS STS, with Debian's headless Chromium as the browser.
class ConsoleCommandTest : public QObject {
    Q_OBJECT

    QByteArray _portalUrl;
    QString _stsUrl;
    PeerProcess _devportal;
    PeerProcess _moto;
    // What the program may write to, searched for the sign-in tokens at the end.
    QTemporaryDir _files;
    // The browser's own profile, which keeps what it visited, as browsers do.
    QTemporaryDir _browserProfile;
    std::unique_ptr<PrivateHome> _home;
    // Standard output and error of all runs made through quillmere(), kept for the whole class
    // because the search for tokens comes last.
    QByteArray _allOutput;

    QString path(const QString &name) const { return _files.filePath(name); }
    QList<QByteArray> browserCalls() const {
        // The script ends each record with a newline, so split() leaves an empty entry at the end,
        // which is removed before anyone counts calls.
        QList<QByteArray> calls = readFile(path("browser-calls")).split('\n');
        calls.removeAll(QByteArray());
        return calls;
    }
    // Sign-in pages are told apart by /oauth/ in their address. Leaving them out gives the console
    // openings, and the difference in size to browserCalls() is the number of sign-ins.
    QList<QByteArray> consoleCalls() const {
        QList<QByteArray> calls = browserCalls();
        calls.removeIf([](const QByteArray &call) { return call.contains("/oauth/"); });
        return calls;
    }

    // extra comes after the fixed lines, so it can end with a section of its own, as
    // consoleBrowserSetting() does with [accounts].
    QByteArray configuration(const QByteArray &extra = {}) const {
        return standInConfiguration(_portalUrl, clientSecret,
                                    "sign_in_timeout_seconds = 30\nsts_region = us-east-2\n" +
                                        extra);
    }

    QProcessEnvironment environment() const {
        QProcessEnvironment environment = commandEnvironment(_files.path(), *_home, _stsUrl);
        environment.insert("AWS_ENDPOINT_URL_SIGNIN", QString::fromLatin1(_portalUrl));
        // Differs from the sts_region in configuration(), so a console address with
        // region=eu-west-1 shows which of the two was used.
        environment.insert("AWS_REGION", "eu-west-1");
        // Lies under _files, so the search in cleanupTestCase() covers it too.
        environment.insert("AWS_SHARED_CREDENTIALS_FILE", path("home/.aws/credentials"));
        return environment;
    }

    ProgramRun quillmere(const QStringList &arguments,
                         const QProcessEnvironment &environment = QProcessEnvironment()) {
        // An empty environment stands for the usual one. The parameter hides the method of the
        // same name, hence this->.
        const ProgramRun result =
            runProgram(QUILLMERE_BINARY, arguments,
                       environment.isEmpty() ? this->environment() : environment, 90'000);
        _allOutput += result.out + result.err;
        return result;
    }

    // The sign-in tokens the stand-in's federation endpoint issued, with what it knows of them.
    QJsonArray issuedTokens() const {
        // A failed fetch gives an empty body and so an empty array, which the size check in
        // cleanupTestCase() turns into a failure.
        return QJsonDocument::fromJson(
                   fetch(QUrl(QString::fromLatin1(_portalUrl) + u"/devportal/signin-tokens"_s)))
            .array();
    }

private slots:
    void initTestCase() {
        QVERIFY(_files.isValid() && _browserProfile.isValid());
        QVERIFY(QDir().mkpath(path("home/.cache")));
        // Records its command line; signs in as the user would, or shows the console page.
        const QByteArray chromium =
            "exec chromium '" +
            headlessChromiumArguments(_browserProfile.path()).join("' '").toUtf8() +
            "' --dump-dom \"$1\" > '" + path("page.html").toUtf8() + "' 2>/dev/null\n";
        // The command line is recorded first, because exec replaces the shell. An address with
        // /oauth/ goes to the scripted sign-in and never reaches the Chromium line; any other
        // falls through to it.
        QVERIFY(writeScript(path("browser"),
                            "echo \"$*\" >> '" + path("browser-calls").toUtf8() +
                                "'\ncase \"$1\" in *'/oauth/'*) exec python3 '" QUILLMERE_SOURCE_DIR
                                "/tools/devportal/scripted_browser.py' \"$@\";; esac\n" +
                                chromium));
        _stsUrl = startMoto(_moto, nullptr).toString();
        QVERIFY2(!_stsUrl.isEmpty(), qPrintable(_moto.errorText()));
        _portalUrl = startDevportal(_devportal, QString::fromLatin1(clientSecret), nullptr,
                                    {"--sts-url", _stsUrl})
                         .toEncoded();
        QVERIFY2(!_portalUrl.isEmpty(), qPrintable(_devportal.errorText()));
    }

    void init() {
        _home = std::make_unique<PrivateHome>();
        QVERIFY(_home->isValid());
        QVERIFY(_home->writeConfig(configuration()));
        // A page left by an earlier test would satisfy the wait for </html> at once and be checked
        // in place of the new one.
        QFile::remove(path("page.html"));
    }

    void cleanup() { _home.reset(); }

    // No sign-in token reached an output, a command line or a file under the test's folders.
    void cleanupTestCase() {
        // The list comes from the portal itself, so it must be fetched before the portal is
        // stopped.
        const QJsonArray issued = issuedTokens();
        _devportal.stop();
        _moto.stop();
        // With no tokens issued the loop below would pass without having searched for anything.
        QVERIFY(issued.size() >= 2);
        QByteArray written;
        // Hidden entries are included so that the search also goes into dot directories such as
        // home/.cache and home/.aws.
        QDirIterator it(_files.path(), QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            written += readFile(it.next());
        for (const QJsonValue &grant : issued) {
            const QByteArray token = grant["SigninToken"].toString().toLatin1();
            QVERIFY2(!written.contains(token), "a sign-in token reached a file");
            QVERIFY2(!_allOutput.contains(token), "a sign-in token reached an output");
        }
    }

    // The browser gets a one-time address, never the login URL, and lands on the console page
    // for the role and service asked for.
    void opensTheConsole() {
        const ProgramRun run = quillmere(
            {"console", "--app", "AWS Development", "--role", "Developer", "--service", "s3"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.contains("Opened the AWS console for Developer"), run.err.constData());
        QVERIFY(run.out.isEmpty());
        // The browser may still be loading or writing the page when the command has ended, so this
        // polls for the closing tag for up to 30 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(readFile(path("page.html")).contains("</html>"), 30'000);
        const QByteArray page = readFile(path("page.html"));
        QVERIFY2(page.contains("Signed in as Developer"), page.constData());
        QVERIFY(page.contains("<dd id=\"account\">123456789012</dd>"));
        QVERIFY(page.contains("https://console.aws.amazon.com/s3/home?region=eu-west-1"));
        QVERIFY(page.contains("<dd id=\"issuer\">" + _portalUrl + "</dd>"));

        const QList<QByteArray> calls = consoleCalls();
        QCOMPARE(calls.size(), 1);
        // Anchored at both ends: 32 hexadecimal digits and nothing after them, so no query with a
        // token or a login URL could pass.
        static const QRegularExpression oneTime(u"^http://127\\.0\\.0\\.1:[0-9]+/[0-9a-f]{32}$"_s);
        QVERIFY2(oneTime.match(QString::fromLatin1(calls.constFirst())).hasMatch(),
                 calls.constFirst().constData());
        for (const QByteArray &call : browserCalls())
            QVERIFY2(!call.contains("SigninToken"), call.constData());
        // Served once, then gone with the command.
        int status = 0;
        QVERIFY(!fetch(QUrl(QString::fromLatin1(calls.constFirst())), &status).contains("Signed"));
        // 0 means that nothing answered at the address any more, 404 that something did but
        // without the page; both count as gone.
        QVERIFY(status == 0 || status == 404);
        const QJsonArray issued = issuedTokens();
        // Chromium followed the login to the console page, which used up the newest token.
        QVERIFY(issued.last()["used"].toBool());
        QCOMPARE(issued.last()["role"].toString(), u"Developer"_s);
    }

    // --print writes the login URL alone on standard output; it opens the console once.
    void printsTheLoginUrl() {
        // browser-calls grows over all tests, so the count is compared with the one before the run
        // and not with 0.
        const qsizetype callsBefore = consoleCalls().size();
        const ProgramRun run = quillmere(
            {"console", "--app", "AWS Development", "--role", developerArn, "--destination",
             "https://us-east-1.console.aws.amazon.com/ec2/home#Instances:", "--print"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.contains("keep it secret"), run.err.constData());
        QCOMPARE(consoleCalls().size(), callsBefore);
        // One newline, at the very end, means the output is a single line that a script can take
        // whole.
        QVERIFY(run.out.endsWith('\n') && run.out.count('\n') == 1);
        // Strict parsing leaves the URL empty when the text is malformed, and the prefix check on
        // the next line then fails.
        const QUrl login(QString::fromLatin1(run.out.trimmed()), QUrl::StrictMode);
        QVERIFY(login.toString().startsWith(QString::fromLatin1(_portalUrl) + u"/federation?"_s));
        const QJsonArray issued = issuedTokens();
        QVERIFY(run.out.contains(issued.last()["SigninToken"].toString().toLatin1()));
        QVERIFY(!issued.last()["used"].toBool());
        // The printed token is the one output allowed to hold one.
        _allOutput.replace(run.out, "(printed)");

        // The first fetch spends the token and shows the destination with status 200; the second,
        // of the same URL, gets 400.
        int status = 0;
        QVERIFY(fetch(login, &status)
                    .contains("https://us-east-1.console.aws.amazon.com/ec2/home#Instances:"));
        QCOMPARE(status, 200);
        fetch(login, &status);
        QCOMPARE(status, 400);
    }

    // A role named by its ARN with credentials in the cache needs neither the portal nor a
    // sign-in: the console comes from the credentials the credentials command left.
    void cachedCredentialsNeedNoSignIn() {
        const QStringList role{"--app", "AWS Development", "--role", developerArn};
        ProgramRun run = quillmere(QStringList{"credentials"} + role);
        QCOMPARE(run.exitCode, 0);
        // Counted after the credentials command, which may itself have signed in, so only sign-ins
        // caused by the console run would change the number.
        const qsizetype signInsBefore = browserCalls().size() - consoleCalls().size();
        run = quillmere(QStringList{"console"} + role + QStringList{"--print"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(browserCalls().size() - consoleCalls().size(), signInsBefore);
        // The run printed a login URL, whose token would otherwise fail the search in
        // cleanupTestCase().
        _allOutput.replace(run.out, "(printed)");
        QCOMPARE(issuedTokens().last()["role"].toString(), u"Developer"_s);
    }

    // console_browser opens it instead, with the role's details in its own words.
    void consoleBrowserSetting() {
        // Writes its arguments one to a line, then drops the first six, three options with their
        // values, so that $1 is the address handed on to the ordinary browser script.
        QVERIFY(writeScript(path("profile-browser"),
                            "printf '%s\\n' \"$@\" > '" + path("profile-browser-words").toUtf8() +
                                "'\nshift 6\nexec '" + path("browser").toUtf8() + "' \"$1\"\n"));
        // The account is given a name here, yet {account} must still come out as its number. {app}
        // must stay one word despite the space in AWS Development, or the address would not be the
        // seventh.
        QVERIFY(_home->writeConfig(
            configuration("console_browser = '" + path("profile-browser").toUtf8() +
                          "' --account {account} --role {role} --app {app} {url}\n"
                          "[accounts]\n123456789012 = Payments production\n")));
        const ProgramRun run =
            quillmere({"console", "--app", "AWS Development", "--role", "Developer"});
        QCOMPARE(run.exitCode, 0);
        QTRY_VERIFY_WITH_TIMEOUT(readFile(path("page.html")).contains("</html>"), 30'000);
        const QList<QByteArray> words = readFile(path("profile-browser-words")).split('\n');
        QCOMPARE(words.mid(0, 6), (QList<QByteArray>{"--account", "123456789012", "--role",
                                                     "Developer", "--app", "AWS Development"}));
        QVERIFY(words.value(6).startsWith("http://127.0.0.1:"));
        QVERIFY(readFile(path("page.html")).contains("console/home?region=eu-west-1"));
    }

    // Each failure is one line with its status, the federation endpoint's naming its host.
    void failures_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("signIn"); // AWS_ENDPOINT_URL_SIGNIN; "canned": this test's
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("line");
        const QString standIn;
        // The host begins with console.aws.amazon.com but goes on with .example.net, so comparing
        // only the beginning would accept it.
        QTest::newRow("destination off the console")
            << QStringList{"--destination", "https://console.aws.amazon.com.example.net/"}
            << standIn << 2
            << "quillmere: --destination must be an https URL on "
               "console.aws.amazon.com"_ba;
        QTest::newRow("service with capitals") << QStringList{"--service", "S3"} << standIn << 2
                                               << "quillmere: --service takes lower-case"_ba;
        QTest::newRow("service and destination")
            << QStringList{"--service", "s3", "--destination", "https://console.aws.amazon.com/"}
            << standIn << 2 << "quillmere: --service and --destination go one at a time"_ba;
        QTest::newRow("malformed region") << QStringList{"--region", "eu west"} << standIn << 2
                                          << "quillmere: --region is not a region name"_ba;
        // The options are empty because failures() picks the unknown role by this row's tag; under
        // another tag the run would ask for Developer.
        QTest::newRow("no such role") << QStringList{} << standIn << 4 << "no role"_ba;
        QTest::newRow("sign-in endpoint over plain http elsewhere")
            << QStringList{} << u"http://signin.example.net"_s << 1
            << "quillmere: AWS_ENDPOINT_URL_SIGNIN must be an https URL"_ba;
        QTest::newRow("federation endpoint unreachable")
            << QStringList{} << u"gone"_s << 5 << "127.0.0.1 refused the connection"_ba;
        // The text after the status code is the body of the answer queued in failures().
        QTest::newRow("federation endpoint refuses")
            << QStringList{} << u"canned"_s << 5
            << "quillmere: The AWS federation endpoint at 127.0.0.1 answered with HTTP status "
               "400: Session is invalid"_ba;
    }
    void failures() {
        QFETCH(QStringList, options);
        QFETCH(QString, signIn);
        QFETCH(int, status);
        QFETCH(QByteArray, line);
        HttpStandIn canned;
        QVERIFY(canned.startPlain());
        // Queued for each row, though only the "canned" one points the program at this server.
        canned.enqueue(HttpStandIn::Reply::raw(
            HttpStandIn::Reply::closingAnswer(400, "Session is invalid", "text/plain")));
        QProcessEnvironment environment = this->environment();
        const ClosedLoopbackPort closed;
        // "canned" and "gone" stand for ports known only at run time; any other text that is not
        // empty is used as the endpoint itself.
        if (signIn == u"canned") {
            environment.insert("AWS_ENDPOINT_URL_SIGNIN", canned.baseUrl().toString());
        } else if (signIn == u"gone") {
            environment.insert("AWS_ENDPOINT_URL_SIGNIN",
                               u"http://127.0.0.1:%1"_s.arg(closed.port()));
        } else if (!signIn.isEmpty()) {
            environment.insert("AWS_ENDPOINT_URL_SIGNIN", signIn);
        }
        const QString role =
            QTest::currentDataTag() == QByteArray("no such role") ? u"Nobody"_s : u"Developer"_s;
        const qsizetype callsBefore = consoleCalls().size();
        const ProgramRun run =
            quillmere(QStringList{"console", "--app", "AWS Development", "--role", role} + options,
                      environment);
        QCOMPARE(run.exitCode, status);
        QVERIFY2(run.err.contains(line), run.err.constData());
        QVERIFY(run.out.isEmpty());
        // A sign-in may have taken place before the failure, and consoleCalls() leaves those out;
        // what must not happen is a console page being opened.
        QCOMPARE(consoleCalls().size(), callsBefore);
    }
};

// Gives the tests a QCoreApplication, whose event loop fetch() and the timed waits need, without
// asking for a display.
QTEST_GUILESS_MAIN(ConsoleCommandTest)
#include "console_command_test.moc"
