/*
 * Checks which words complete a quillmere command line, first by calling completions() in this
 * process and then by running the generated bash, fish and zsh scripts in the shells themselves.
 * init() makes a new PrivateHome for each run and stores two applications and the roles of one of
 * them, and the candidates come from those stored names. The shell tests go through runShell(),
 * which puts the built program first on PATH and returns its output as lines. Expected lists are
 * compared whole, so a changed order fails just as a missing candidate does.
 */
#include "cli/completion.h"
#include "core/road/seen_names.h"
#include "support/private_home.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

const QString developerArn = u"arn:aws:iam::123456789012:role/Developer"_s;
const QString readOnlyArn = u"arn:aws:iam::123456789012:role/ReadOnly"_s;

// What the commands saw: two applications, the roles of one of them.
void keepNames() {
    // The space in this name is what the quoting cases depend on. Payments gets no roles, so it
    // stands for an application whose roles were not seen.
    const App development("0oa1dev", "AWS Development", std::nullopt, "aws");
    const App payments("0oa2pay", "Payments", std::nullopt, "aws");
    keepSeenApps({development, payments});
    keepSeenRoles(development, {AwsRole(developerArn, "arn:aws:iam::123456789012:saml-provider/P"),
                                AwsRole(readOnlyArn, "arn:aws:iam::123456789012:saml-provider/P")});
}

struct Shell {
    QStringList out;
    QByteArray err;
    // Stays -1 when the shell could not be started or was killed after 30 seconds, so a check for
    // 0 fails in both cases.
    int exitCode = -1;
};

// Runs script in the shell with quillmere first on PATH, in the test's private home.
Shell runShell(const QString &shell, const QStringList &arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The scripts call quillmere by name, so the built binary's directory goes before the
    // inherited PATH; otherwise an installed copy could be run instead.
    environment.insert("PATH", QFileInfo(QUILLMERE_BINARY).absolutePath() + u':' +
                                   environment.value("PATH"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(shell, arguments);
    Shell result;
    if (!process.waitForFinished(30'000)) {
        process.kill();
        // Waits for the killed shell to end, so that process is not destroyed while its child
        // still runs.
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitCode();
    // Dropping empty parts keeps the final newline from adding an entry, but it also means an
    // empty candidate would not show.
    result.out =
        QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    result.err = process.readAllStandardError();
    return result;
}

} // namespace

// Shell completion: what completes from the command table and the names seen, and the three
// shells' scripts completing it for real.
class CompletionTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PrivateHome> _home;

private slots:
    void init() {
        _home = std::make_unique<PrivateHome>();
        QVERIFY(_home->isValid());
        // Has to follow the creation of the home, because the names are written to a file under
        // its runtime directory.
        keepNames();
    }
    // Without this the old home would last until the next init(), where the new one is constructed
    // before the old one is destroyed.
    void cleanup() { _home.reset(); }

    // Words as typed (quotes and backslashes included); the last is the one completed.
    void candidates_data() {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("commands") << QStringList{"c"}
                                  << QStringList{"credentials", "console", "completion"};
        QTest::newRow("program options") << QStringList{"--"} << QStringList{"--help", "--version"};
        // --app is already on the line, so roles does not offer it again; in the next row profiles
        // does, because there it may be repeated.
        QTest::newRow("options not given yet")
            << QStringList{"roles", "--app", "x", "--"} << QStringList{"--json", "--help"};
        QTest::newRow("a repeatable option again")
            << QStringList{"profiles", "--app", "x", "--a"} << QStringList{"--app"};
        QTest::newRow("format values")
            << QStringList{"credentials", "--format", ""} << QStringList{"json", "env", "ini"};
        QTest::newRow("service values") << QStringList{"console", "--service", "s"}
                                        << QStringList{"s3", "secretsmanager", "sns", "sqs"};
        QTest::newRow("shells") << QStringList{"completion", ""}
                                << QStringList{"bash", "zsh", "fish"};
        // The shell's place is already taken by zsh, so the empty word after it completes to
        // nothing.
        QTest::newRow("one shell only") << QStringList{"completion", "zsh", ""} << QStringList{};
        QTest::newRow("help's commands") << QStringList{"help", "pro"} << QStringList{"profiles"};
        // Each application gives its name and then its id, in the order keepNames() stored them.
        QTest::newRow("application names and ids")
            << QStringList{"credentials", "--app", ""}
            << QStringList{"AWS Development", "0oa1dev", "Payments", "0oa2pay"};
        QTest::newRow("a name begun with a backslash")
            << QStringList{"roles", "--app", "AWS\\ D"} << QStringList{"AWS Development"};
        QTest::newRow("a name begun in quotes")
            << QStringList{"roles", "--app", "'AWS D"} << QStringList{"AWS Development"};
        QTest::newRow("roles of the application on the line, by name")
            << QStringList{"credentials", "--app", "'AWS Development'", "--role", ""}
            << QStringList{"Developer", developerArn, "ReadOnly", readOnlyArn};
        // R matches ReadOnly alone: Developer starts with D and both ARNs start with arn:. The
        // application is given here by id and joined to its option in one word.
        QTest::newRow("roles of the application on the line, by id")
            << QStringList{"exec", "--app=0oa1dev", "--role", "R"} << QStringList{"ReadOnly"};
        // bash treats = as a word break, so --app=Pay arrives as the three words --app, = and Pay.
        QTest::newRow("a value after '=', as bash breaks it")
            << QStringList{"credentials", "--app", "=", "Pay"} << QStringList{"Payments"};
        // The word being completed is the = itself, which counts as a value not yet begun, so all
        // three formats are offered.
        QTest::newRow("right after '='")
            << QStringList{"credentials", "--format", "="} << QStringList{"json", "env", "ini"};
        QTest::newRow("no roles without --app")
            << QStringList{"credentials", "--role", ""} << QStringList{};
        QTest::newRow("roles not seen")
            << QStringList{"credentials", "--app", "Payments", "--role", ""} << QStringList{};
        QTest::newRow("free value")
            << QStringList{"credentials", "--duration", ""} << QStringList{};
        // An unknown command completes to nothing, not even to --help.
        QTest::newRow("unknown command") << QStringList{"bogus", "--"} << QStringList{};
    }
    void candidates() {
        QFETCH(QStringList, words);
        QFETCH(QStringList, expected);
        // The names are read back from the file, so each row covers storing and reading them as
        // well as matching.
        QCOMPARE(completions(words, readSeenNames()), expected);
    }

    // Names only, in a private file; a link planted under its name is neither read nor
    // written through.
    void namesFile() {
        const QString file = _home->runtimeDir() + "/quillmere/cache/names.json";
        struct stat status {};
        // lstat() describes the entry itself, so a link to a regular file would fail the S_ISREG
        // check below.
        QCOMPARE(::lstat(QFile::encodeName(file).constData(), &status), 0);
        QVERIFY(S_ISREG(status.st_mode));
        QCOMPARE(status.st_mode & 07777, 0600u);

        QTemporaryDir elsewhere;
        const QString victim = elsewhere.filePath("victim");
        QFile planted(victim);
        QVERIFY(planted.open(QIODevice::WriteOnly) && planted.write("{\"apps\":[]}") > 0);
        planted.close();
        QVERIFY(QFile::remove(file) && QFile::link(victim, file));
        QVERIFY(readSeenNames().isEmpty());
        // Storing again must replace the link with a regular file: both applications are then read
        // back, while the link's target keeps its old bytes.
        keepNames();
        QVERIFY(!QFileInfo(file).isSymLink());
        QCOMPARE(readSeenNames().size(), 2);
        QFile check(victim);
        QVERIFY(check.open(QIODevice::ReadOnly));
        QCOMPARE(check.readAll(), "{\"apps\":[]}"_ba);
    }

    // A real interactive bash with the script sourced: registered for quillmere, and an
    // application's name with a space completed whether typed with a backslash or in quotes.
    void bash_data() {
        QTest::addColumn<QString>("line"); // COMP_WORDS after quillmere, as bash source
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("command") << "cred" << QStringList{"credentials"};
        QTest::newRow("name after a backslash")
            << "credentials --app 'AWS\\ D'" << QStringList{"AWS\\ Development"};
        // Inside an open quote a space needs no escape, so this candidate comes back plain where
        // the row above has a backslash.
        QTest::newRow("name in an open quote")
            << "credentials --app '\"AWS D'" << QStringList{"AWS Development"};
        QTest::newRow("role of that application")
            << "credentials --app 'AWS\\ Development' --role Dev" << QStringList{"Developer"};
    }
    void bash() {
        QFETCH(QString, line);
        QFETCH(QStringList, expected);
        // Does by hand what bash does on a completion: fills COMP_WORDS, points COMP_CWORD at the
        // last word, calls the function and prints COMPREPLY. For "cred" the array has two words,
        // so COMP_CWORD is 1.
        const QString script = "source <(quillmere completion bash)\n"
                               "complete -p quillmere\n"
                               "COMP_WORDS=(quillmere " +
                               line +
                               ")\n"
                               "COMP_CWORD=$(( ${#COMP_WORDS[@]} - 1 ))\n"
                               "_quillmere\n"
                               "printf '%s\\n' \"${COMPREPLY[@]}\"\n";
        const Shell shell = runShell("bash", {"--norc", "--noprofile", "-i", "-c", script});
        QVERIFY2(shell.exitCode == 0, shell.err.constData());
        // The first line comes from complete -p and the rest are candidates. value(0) gives an
        // empty string when there is no output, so the comparison fails instead of reading past
        // the list.
        QCOMPARE(shell.out.value(0), u"complete -F _quillmere quillmere"_s);
        QCOMPARE(shell.out.mid(1), expected);
    }

    // fish's own completion of a command line, through the installed form of the script.
    void fish() {
        if (QStandardPaths::findExecutable("fish").isEmpty())
            QSKIP("fish is not installed");
        const Shell shell = runShell(
            "fish", {"--no-config", "-c",
                     "quillmere completion fish | source\n"
                     "complete -C 'quillmere credentials --app AWS\\ D'\n"
                     "complete -C 'quillmere credentials --app \"AWS Development\" --role R'\n"});
        QVERIFY2(shell.exitCode == 0, shell.err.constData());
        QCOMPARE(shell.out, (QStringList{"AWS Development", "ReadOnly"}));
    }

    // zsh's completion widgets need a terminal; the script's function is run as the
    // completion system runs it, with compadd recording what it is given.
    void zsh() {
        if (QStandardPaths::findExecutable("zsh").isEmpty())
            QSKIP("zsh is not installed");
        const Shell shell = runShell(
            "zsh", {"-f", "-c",
                    "compdef() { print -r -- \"compdef $*\" }\n"
                    "compadd() { [[ $1 == -- ]] && shift; print -rl -- \"$@\" }\n"
                    "source <(quillmere completion zsh)\n"
                    "words=(quillmere credentials --app 'AWS\\ D'); CURRENT=4; _quillmere\n"
                    "words=(quillmere credentials --app 'AWS\\ Development' --role ''); "
                    "CURRENT=6; _quillmere\n"});
        QVERIFY2(shell.exitCode == 0, shell.err.constData());
        QCOMPARE(shell.out, (QStringList{"compdef _quillmere quillmere", "AWS Development",
                                         "Developer", developerArn, "ReadOnly", readOnlyArn}));
    }
};

QTEST_GUILESS_MAIN(CompletionTest)
#include "completion_test.moc"
