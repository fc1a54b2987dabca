#include "cli/command_line.h"
#include "cli/exit_status.h"
#include "cli/portal_choice.h"

#include <QTest>

namespace {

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
    void refusedArguments_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("reason");
        QTest::newRow("unknown command") << QStringList{"frobnicate"} << "unknown command";
        QTest::newRow("apps, unknown option") << QStringList{"apps", "--bogus"} << "bogus";
        QTest::newRow("apps, stray argument") << QStringList{"apps", "extra"} << "extra";
        QTest::newRow("roles without --app") << QStringList{"roles"} << "--app is required";
        QTest::newRow("roles, empty --app")
            << QStringList{"roles", "--app", ""} << "--app is required";
        QTest::newRow("credentials without --role")
            << QStringList{"credentials", "--app", "a"} << "--role is required";
        QTest::newRow("--app without value")
            << QStringList{"credentials", "--role", "r", "--app"} << "value";
        QTest::newRow("duration below STS's range")
            << QStringList{"credentials", "--app", "a", "--role", "r", "--duration", "899"}
            << "--duration";
        QTest::newRow("duration above STS's range")
            << QStringList{"credentials", "--app", "a", "--role", "r", "--duration", "43201"}
            << "--duration";
        QTest::newRow("duration not a number")
            << QStringList{"credentials", "--app", "a", "--role", "r", "--duration", "1h"}
            << "--duration";
        QTest::newRow("duration with a sign")
            << QStringList{"credentials", "--app", "a", "--role", "r", "--duration", "+3600"}
            << "--duration";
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
    }
    // Status 2, a reason, and the usage to go with it.
    void refusedArguments() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, reason);
        try {
            parseCommand(arguments);
            QFAIL("accepted");
        } catch (const CommandFailure &failure) {
            QCOMPARE(failure.status(), ExitStatus::UsageError);
            QVERIFY2(failure.reason().contains(reason), qPrintable(failure.reason()));
            QVERIFY(failure.usage().startsWith(u"Usage: quillmere"));
        }
    }

    void credentialsArguments() {
        const auto command = std::get<CredentialsCommand>(parseCommand(
            {"credentials", "--app", "AWS Development", "--role", "Developer", "--duration",
             "43200", "--format", "env", "--profile", "dev", "--no-cache"}));
        QCOMPARE(command.app, QStringLiteral("AWS Development"));
        QCOMPARE(command.role, QStringLiteral("Developer"));
        QCOMPARE(command.durationSeconds, std::optional<qint64>(43200));
        QCOMPARE(command.format, CredentialsFormat::Env);
        QVERIFY(command.formatGiven);
        QCOMPARE(command.profile, QStringLiteral("dev"));
        QVERIFY(!command.useCache);

        const auto plain =
            std::get<CredentialsCommand>(parseCommand({"credentials", "--app=a", "--role=r"}));
        QCOMPARE(plain.format, CredentialsFormat::Json);
        QVERIFY(!plain.formatGiven);
        QVERIFY(!plain.durationSeconds);
        QVERIFY(plain.useCache);
    }

    void helpOfEachCommand() {
        for (const char *name : {"apps", "roles", "credentials"}) {
            const auto help = std::get<HelpRequest>(parseCommand({name, "--help"}));
            QVERIFY(help.text.startsWith(QStringLiteral("Usage: quillmere ") + name));
            QVERIFY(help.text.contains(u"Exit status:"));
        }
    }

    void choosingAnApp() {
        const QList<App> apps{
            App("0oa1", "Dev", std::nullopt, "aws"), App("0oa2", "Twin", std::nullopt, "aws"),
            App("0oa3", "Twin", std::nullopt, "aws"), App("Dev", "Named like an id", {}, "aws")};
        // An id wins over a name that reads the same.
        QCOMPARE(chooseApp(apps, "Dev").id(), QStringLiteral("Dev"));
        QCOMPARE(chooseApp(apps, "0oa2").id(), QStringLiteral("0oa2"));
        QCOMPARE(chooseApp(apps, "Named like an id").id(), QStringLiteral("Dev"));
        QCOMPARE(statusOf([&] { chooseApp(apps, "Twin"); }), ExitStatus::NotFound);
        QCOMPARE(statusOf([&] { chooseApp(apps, "dev"); }), ExitStatus::NotFound);
        QCOMPARE(statusOf([&] { chooseApp({}, "0oa1"); }), ExitStatus::NotFound);
    }

    void choosingARole() {
        const QString provider = "arn:aws:iam::111111111111:saml-provider/P";
        const QList<AwsRole> roles{AwsRole("arn:aws:iam::111111111111:role/Dev", provider),
                                   AwsRole("arn:aws:iam::111111111111:role/team/Ops", provider),
                                   AwsRole("arn:aws:iam::222222222222:role/Ops", provider)};
        QCOMPARE(chooseRole(roles, "Dev").roleArn(), roles[0].roleArn());
        QCOMPARE(chooseRole(roles, roles[2].roleArn()).roleArn(), roles[2].roleArn());
        // The same name in two accounts needs the ARN.
        QCOMPARE(statusOf([&] { chooseRole(roles, "Ops"); }), ExitStatus::NotFound);
        QCOMPARE(statusOf([&] { chooseRole(roles, "team/Ops"); }), ExitStatus::NotFound);
    }
};

QTEST_GUILESS_MAIN(CommandArgumentsTest)
#include "command_arguments_test.moc"
