/*
 * Feeds argument lists straight to parseCommand() and checks the command it returns or the
 * CommandFailure it throws, without starting a program. The choice of an application or role is
 * tested on lists built here, and the ini section name on the text from credentialsOutput().
 * Nothing is shared between the tests, so they can run in any order.
 */
#include "cli/command_line.h"
#include "cli/command_table.h"
#include "cli/credentials_output.h"
#include "cli/exit_status.h"
#include "cli/portal_choice.h"

#include <QTest>

namespace {

// Turns a thrown CommandFailure into its status so that it can be compared in one line. Success
// means that the action returned, so a choice that wrongly finds something fails a NotFound check;
// any other exception passes through and fails the test.
ExitStatus statusOf(const std::function<void()> &action) {
    try {
        action();
    } catch (const CommandFailure &failure) {
        return failure.status();
    }
    return ExitStatus::Success;
}

} // namespace

// The subcommands' arguments, and choosing the application and role they name among what the
// portal offers.
class CommandArgumentsTest : public QObject {
    Q_OBJECT

private slots:
    // The reason is a fragment that the message must contain, so a row can pin down as much or as
    // little of the wording as matters.
    void refusedArguments_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("reason");
        QTest::newRow("unknown command")
            << QStringList{"frobnicate"} << "unknown command 'frobnicate'";
        // Two letters are swapped here, "ai" for "ia"; "prof" below is no such slip but the start
        // of a longer name. Both have to lead to a suggestion.
        QTest::newRow("mistyped command")
            << QStringList{"credentails", "--app", "a"}
            << "unknown command 'credentails'; did you mean 'credentials'?";
        QTest::newRow("command begun")
            << QStringList{"prof"} << "unknown command 'prof'; did you mean 'profiles'?";
        QTest::newRow("apps, unknown option")
            << QStringList{"apps", "--bogus"} << "unknown option '--bogus'";
        QTest::newRow("apps, mistyped option")
            << QStringList{"apps", "--jsno"} << "unknown option '--jsno'; did you mean '--json'?";
        QTest::newRow("short option") << QStringList{"apps", "-x"} << "unknown option '-x'";
        QTest::newRow("flag with a value")
            << QStringList{"apps", "--json=yes"} << "'--json' takes no value";
        QTest::newRow("apps, stray argument") << QStringList{"apps", "extra"} << "'extra'";
        QTest::newRow("option twice")
            << QStringList{"roles", "--app", "a", "--app", "b"} << "'--app' is given twice";
        // "--role" follows where the value of --app is due and must not be taken as an
        // application's name.
        QTest::newRow("option where a value is due")
            << QStringList{"credentials", "--app", "--role", "r"} << "'--app' needs a value";
        QTest::newRow("help of an unknown command")
            << QStringList{"help", "rols"} << "unknown command 'rols'; did you mean 'roles'?";
        QTest::newRow("completion without a shell")
            << QStringList{"completion"} << "needs a shell: bash, zsh, fish";
        QTest::newRow("completion of another shell")
            << QStringList{"completion", "tcsh"} << "unknown shell 'tcsh'";
        // --app may be left out for profiles, but given empty it is refused rather than read as if
        // it were left out.
        QTest::newRow("profiles, empty --app") << QStringList{"profiles", "--app="} << "--app";
        QTest::newRow("roles without --app") << QStringList{"roles"} << "--app is required";
        QTest::newRow("roles, empty --app")
            << QStringList{"roles", "--app", ""} << "--app is required";
        QTest::newRow("credentials without --role")
            << QStringList{"credentials", "--app", "a"} << "--role is required";
        QTest::newRow("--app without value")
            << QStringList{"credentials", "--role", "r", "--app"} << "value";
        // 899 and 43201 lie one outside each end of the range; the ends themselves, 900 and 43200,
        // are accepted in execArguments() and credentialsArguments().
        QTest::newRow("duration below STS's range")
            << QStringList{"credentials", "--app", "a", "--role", "r", "--duration", "899"}
            << "--duration";
        QTest::newRow("duration above STS's range")
            << QStringList{"credentials", "--app", "a", "--role", "r", "--duration", "43201"}
            << "--duration";
        QTest::newRow("duration not a number")
            << QStringList{"credentials", "--app", "a", "--role", "r", "--duration", "1h"}
            << "--duration";
        // As a number this is within the range, so it is the sign alone that has it refused.
        QTest::newRow("duration with a sign")
            << QStringList{"credentials", "--app", "a", "--role", "r", "--duration", "+3600"}
            << "--duration";
        // 36000000000000000000 is beyond the largest 64-bit integer, about 1.8e19 even unsigned,
        // so a conversion that overflows must end in a refusal and not in some wrapped number.
        QTest::newRow("duration of 20 digits")
            << QStringList{"credentials",         "--app", "a", "--role", "r", "--duration",
                           "36000000000000000000"}
            << "--duration";
        QTest::newRow("unknown format")
            << QStringList{"credentials", "--app", "a", "--role", "r", "--format", "xml"}
            << "--format";
        QTest::newRow("replacing keys without a profile")
            << QStringList{"credentials", "--app", "a", "--role", "r", "--replace-long-term-keys"}
            << "--replace-long-term-keys needs --profile";
        // The "--" ends the options and nothing follows it, so there is no program to run.
        QTest::newRow("exec without a command")
            << QStringList{"exec", "--app", "a", "--role", "r", "--"}
            << "a command to run is required";
        QTest::newRow("exec without --role")
            << QStringList{"exec", "--app", "a", "--", "true"} << "--role is required";
        // The region may be left out, as execArguments() does in its second call; given empty it
        // is refused, though a program follows.
        QTest::newRow("exec, empty --region")
            << QStringList{"exec", "--app", "a", "--role", "r", "--region", "", "true"}
            << "--region is required";
    }
    // Status 2, one line of reason, and one line saying where the help is: never the usage.
    void refusedArguments() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, reason);
        // parseCommand() has to throw: if it returns, QFAIL ends the test. An exception of another
        // type is not caught here and fails the test too.
        try {
            parseCommand(arguments);
            QFAIL("accepted");
        } catch (const CommandFailure &failure) {
            QCOMPARE(failure.status(), ExitStatus::UsageError);
            QVERIFY2(failure.reason().contains(reason), qPrintable(failure.reason()));
            // Reason and hint are each held to one line, because scripts and terminals show them
            // as single lines of standard error.
            QVERIFY(!failure.reason().contains(u'\n'));
            QVERIFY2(failure.hint().startsWith(u"Run 'quillmere ") &&
                         !failure.hint().contains(u'\n'),
                     qPrintable(failure.hint()));
        }
    }

    void credentialsArguments() {
        // std::get throws when the variant holds another command, so this line also checks which
        // command was recognised.
        const auto command = std::get<CredentialsCommand>(parseCommand(
            {"credentials", "--app", "AWS Development", "--role", "Developer", "--duration",
             "43200", "--format", "env", "--profile", "dev", "--no-cache"}));
        QCOMPARE(command.app, QStringLiteral("AWS Development"));
        QCOMPARE(command.role, QStringLiteral("Developer"));
        QCOMPARE(command.durationSeconds, std::optional<qint64>(43200));
        QCOMPARE(command.format, CredentialsFormat::Env);
        // Kept apart from the format itself, since Json is the default as well and the value alone
        // cannot tell whether --format was typed.
        QVERIFY(command.formatGiven);
        QCOMPARE(command.profile, QStringLiteral("dev"));
        QVERIFY(!command.useCache);

        // The "--name=value" form, and the defaults: no duration is an empty optional and not
        // zero, and the cache is used unless --no-cache is given.
        const auto plain =
            std::get<CredentialsCommand>(parseCommand({"credentials", "--app=a", "--role=r"}));
        QCOMPARE(plain.format, CredentialsFormat::Json);
        QVERIFY(!plain.formatGiven);
        QVERIFY(!plain.durationSeconds);
        QVERIFY(plain.useCache);
    }

    // Everything from the program on is the program's, its options included.
    void execArguments() {
        // Only the first "--" is taken away. The program becomes the five words aws, --role, x,
        // --, --help: the second --role is not refused as given twice, and --help does not ask for
        // quillmere's own help.
        const auto command = std::get<ExecCommand>(
            parseCommand({"exec", "--app", "a", "--role", "r", "--duration", "900", "--region",
                          "eu-west-1", "--env", "--", "aws", "--role", "x", "--", "--help"}));
        QCOMPARE(command.program, (QStringList{"aws", "--role", "x", "--", "--help"}));
        QCOMPARE(command.durationSeconds, std::optional<qint64>(900));
        QCOMPARE(command.region, QStringLiteral("eu-west-1"));
        QVERIFY(command.keysInEnvironment);
        // Without "--" the first word that is no option starts the program, so -auto-approve is
        // not refused as an unknown option.
        const auto withoutDashes = std::get<ExecCommand>(
            parseCommand({"exec", "--app=a", "--role=r", "terraform", "apply", "-auto-approve"}));
        QCOMPARE(withoutDashes.program, (QStringList{"terraform", "apply", "-auto-approve"}));
        QVERIFY(!withoutDashes.keysInEnvironment);
    }

    // Every command of the table has its help, the same through "help COMMAND", naming
    // each of its options.
    void helpOfEachCommand() {
        // The loop goes over the table itself, so a command added there is held to these rules
        // without a change here.
        for (const CommandEntry &command : commandTable()) {
            const auto help = std::get<TextRequest>(parseCommand({command.name, "--help"}));
            QVERIFY(help.text.startsWith(QStringLiteral("Usage: quillmere ") + command.name));
            QVERIFY(help.text.contains(u"Exit status:"));
            for (const OptionEntry &option : command.options)
                QVERIFY2(help.text.contains(QStringLiteral("--") + option.name),
                         qPrintable(option.name));
            QCOMPARE(std::get<TextRequest>(parseCommand({"help", command.name})).text, help.text);
            // The two spaces before the name and the one after it keep a name from being found
            // inside a longer word.
            QVERIFY(programHelp().contains(QStringLiteral("  ") + command.name + u' '));
        }
        QCOMPARE(std::get<TextRequest>(parseCommand({"help"})).text, programHelp());
    }

    void profilesArguments() {
        // For profiles a repeated --app adds to a list, kept in the order given and in either
        // spelling, while roles refuses the second one. The template is stored with its braces as
        // typed.
        const auto command = std::get<ProfilesCommand>(
            parseCommand({"profiles", "--app", "AWS Development", "--app=0oa2", "--region",
                          "eu-west-1", "--name-template", "{app}-{role}", "--dry-run", "--prune"}));
        QCOMPARE(command.apps, QStringList({"AWS Development", "0oa2"}));
        QCOMPARE(command.region, QStringLiteral("eu-west-1"));
        QCOMPARE(command.nameTemplate, QStringLiteral("{app}-{role}"));
        QVERIFY(command.dryRun);
        QVERIFY(command.prune);
        // Without options the command is still complete.
        const auto plain = std::get<ProfilesCommand>(parseCommand({"profiles"}));
        QVERIFY(plain.apps.isEmpty() && plain.nameTemplate.isEmpty() && !plain.dryRun);
    }

    // --format ini names its section for --profile, else for the role however it was named.
    void iniSectionName_data() {
        // For an ARN with a path only the last part names the section: role/team/Ops gives [Ops],
        // not [team/Ops].
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("section");
        QTest::newRow("role name") << "Developer" << QString() << "[Developer]";
        QTest::newRow("role ARN with a path")
            << "arn:aws:iam::111111111111:role/team/Ops" << QString() << "[Ops]";
        QTest::newRow("--profile") << "Developer"
                                   << "work"
                                   << "[work]";
    }
    void iniSectionName() {
        QFETCH(QString, role);
        QFETCH(QString, profile);
        QFETCH(QString, section);
        CredentialsCommand command{"app", role};
        command.format = CredentialsFormat::Ini;
        command.profile = profile;
        const Credentials credentials{
            "ASIAKEY", QDateTime::currentDateTimeUtc().addSecs(3600), "secret", "token", {}};
        QVERIFY(credentialsOutput(command, credentials, "/bin/bash")
                    .startsWith(section.toUtf8() + '\n'));
    }

    void choosingAnApp() {
        // "Dev" is both the name of 0oa1 and the id of the last entry, and two entries share the
        // name "Twin".
        const QList<App> apps{
            App("0oa1", "Dev", std::nullopt, "aws"), App("0oa2", "Twin", std::nullopt, "aws"),
            App("0oa3", "Twin", std::nullopt, "aws"), App("Dev", "Named like an id", {}, "aws")};
        // An id wins over a name that reads the same.
        QCOMPARE(chooseApp(apps, "Dev").id(), QStringLiteral("Dev"));
        QCOMPARE(chooseApp(apps, "0oa2").id(), QStringLiteral("0oa2"));
        QCOMPARE(chooseApp(apps, "Named like an id").id(), QStringLiteral("Dev"));
        // Two applications have this name, so neither is picked; 0oa2 above shows that the id
        // still reaches one of them. The next line shows that case counts: "dev" does not match
        // "Dev".
        QCOMPARE(statusOf([&] { chooseApp(apps, "Twin"); }), ExitStatus::NotFound);
        QCOMPARE(statusOf([&] { chooseApp(apps, "dev"); }), ExitStatus::NotFound);
        QCOMPARE(statusOf([&] { chooseApp({}, "0oa1"); }), ExitStatus::NotFound);
    }

    void choosingARole() {
        const QString provider = "arn:aws:iam::111111111111:saml-provider/P";
        // The last two roles both end in "Ops", one behind a path and one in another account.
        const QList<AwsRole> roles{AwsRole("arn:aws:iam::111111111111:role/Dev", provider),
                                   AwsRole("arn:aws:iam::111111111111:role/team/Ops", provider),
                                   AwsRole("arn:aws:iam::222222222222:role/Ops", provider)};
        // A bare name is enough here because just one role ends in it.
        QCOMPARE(chooseRole(roles, "Dev").roleArn(), roles[0].roleArn());
        QCOMPARE(chooseRole(roles, roles[2].roleArn()).roleArn(), roles[2].roleArn());
        // The same name in two accounts needs the ARN.
        QCOMPARE(statusOf([&] { chooseRole(roles, "Ops"); }), ExitStatus::NotFound);
        // The path is not part of the name a role can be chosen by: it takes "Ops" or the full
        // ARN, and "Ops" is ambiguous in this list.
        QCOMPARE(statusOf([&] { chooseRole(roles, "team/Ops"); }), ExitStatus::NotFound);
    }
};

QTEST_GUILESS_MAIN(CommandArgumentsTest)
#include "command_arguments_test.moc"
