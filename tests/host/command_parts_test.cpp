/*
 * Checks argument parsing, the choice of an app or role, and the credentials cache, without a
 * network. Qt Test calls the private slots one by one; a slot with a partner ending in _data runs
 * once per row, and QFETCH reads that row's columns by name. Refused arguments and choices reach
 * the tests as a thrown CommandFailure, while the cache answers with an empty optional or false.
 * Tests that touch the disk work in their own QTemporaryDir, and find() takes the time as an
 * argument, so its results do not hang on the clock.
 */
#include "command_line.h"
#include "credentials_cache.h"
#include "exit_status.h"
#include "portal_choice.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Turns the outcome of an action into a status that QCOMPARE can check. An action that returns
// normally gives Success, so a choice that should have been refused shows up as Success against
// NotFound. Exceptions of other types pass through to the test.
ExitStatus statusOf(const std::function<void()> &action) {
    try {
        action();
    } catch (const CommandFailure &failure) {
        return failure.status();
    }
    return ExitStatus::Success;
}

// Filled by position, so the order must follow the fields of Credentials. The QDateTime and the
// last string name the same instant, noon UTC on 1 January 2030, and have to be changed together.
const Credentials sample{
    QStringLiteral("ASIASAMPLE"), QDateTime(QDate(2030, 1, 1), QTime(12, 0), Qt::UTC),
    QStringLiteral("secret"), QStringLiteral("token"), QStringLiteral("2030-01-01T12:00:00Z")};

// Qt reports the rights of the owner and of the current user as separate flags. An exact
// comparison on a file owned by the user running the test needs both.
constexpr QFile::Permissions ownerReadWrite =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;

} // namespace

// The parts of the commands that need no network: arguments, choosing what the portal offers,
// and the cache.
class CommandPartsTest : public QObject {
    Q_OBJECT

private slots:
    void refusedArguments_data() {
        QTest::addColumn<QStringList>("arguments");
        // A fragment that the failure's text must contain; the wording around it is free to
        // change.
        QTest::addColumn<QString>("reason");
        QTest::newRow("unknown command") << QStringList{"frobnicate"} << "unknown command";
        QTest::newRow("apps, unknown option") << QStringList{"apps", "--bogus"} << "bogus";
        QTest::newRow("apps, stray argument") << QStringList{"apps", "extra"} << "extra";
        QTest::newRow("roles without --app") << QStringList{"roles"} << "--app is required";
        // An option given with an empty value counts as left out.
        QTest::newRow("roles, empty --app")
            << QStringList{"roles", "--app", ""} << "--app is required";
        QTest::newRow("credentials without --role")
            << QStringList{"credentials", "--app", "a"} << "--role is required";
        // Here --app stands last, so nothing follows to serve as its value.
        QTest::newRow("--app without value")
            << QStringList{"credentials", "--role", "r", "--app"} << "value";
        // 899 and 43201 lie one second outside STS's range of 900 to 43200, so a limit that is off
        // by one at either end fails here.
        QTest::newRow("duration below STS's range")
            << QStringList{"credentials", "--app", "a", "--role", "r", "--duration", "899"}
            << "--duration";
        QTest::newRow("duration above STS's range")
            << QStringList{"credentials", "--app", "a", "--role", "r", "--duration", "43201"}
            << "--duration";
        QTest::newRow("duration not a number")
            << QStringList{"credentials", "--app", "a", "--role", "r", "--duration", "1h"}
            << "--duration";
        // 3600 is within the range, so the sign alone must cause the refusal.
        QTest::newRow("duration with a sign")
            << QStringList{"credentials", "--app", "a", "--role", "r", "--duration", "+3600"}
            << "--duration";
        // About 3.6e19, beyond the 9.2e18 or so that a qint64 can hold: the conversion has to
        // notice the overflow.
        QTest::newRow("duration of 20 digits")
            << QStringList{"credentials",         "--app", "a", "--role", "r", "--duration",
                           "36000000000000000000"}
            << "--duration";
        // An unknown format is refused instead of falling back to the default, Json.
        QTest::newRow("unknown format")
            << QStringList{"credentials", "--app", "a", "--role", "r", "--format", "xml"}
            << "--format";
    }
    // Status 2, a reason, and the usage to go with it.
    void refusedArguments() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, reason);
        try {
            parseCommand(arguments);
            // Reached when parseCommand returns instead of throwing; without it such a row would
            // pass with nothing checked.
            QFAIL("accepted");
        } catch (const CommandFailure &failure) {
            QCOMPARE(failure.status(), ExitStatus::UsageError);
            QVERIFY2(failure.reason().contains(reason), qPrintable(failure.reason()));
            QVERIFY(failure.usage().startsWith(u"Usage: quillmere"));
        }
    }

    void credentialsArguments() {
        // std::get throws if the parser settled on another command, which fails the test too. The
        // app name keeps its space because the arguments arrive as a list, already split.
        const auto command = std::get<CredentialsCommand>(parseCommand(
            {"credentials", "--app", "AWS Development", "--role", "Developer", "--duration",
             "43200", "--format", "env", "--profile", "dev", "--no-cache"}));
        QCOMPARE(command.app, QStringLiteral("AWS Development"));
        QCOMPARE(command.role, QStringLiteral("Developer"));
        // The highest duration accepted, just inside the refused 43201.
        QCOMPARE(command.durationSeconds, std::optional<qint64>(43200));
        QCOMPARE(command.format, CredentialsFormat::Env);
        QVERIFY(command.formatGiven);
        QCOMPARE(command.profile, QStringLiteral("dev"));
        QVERIFY(!command.useCache);

        // The --name=value form must work as well as two separate arguments. Whatever is left out
        // takes its default.
        const auto plain =
            std::get<CredentialsCommand>(parseCommand({"credentials", "--app=a", "--role=r"}));
        QCOMPARE(plain.format, CredentialsFormat::Json);
        // Tells a defaulted Json from one that was asked for, which the format alone cannot show.
        QVERIFY(!plain.formatGiven);
        QVERIFY(!plain.durationSeconds);
        QVERIFY(plain.useCache);
    }

    // Help comes back as a parsed result, not as a failure. It also goes before the required
    // options: roles and credentials are refused without --app, yet parse with --help.
    void helpOfEachCommand() {
        for (const char *name : {"apps", "roles", "credentials"}) {
            const auto help = std::get<HelpRequest>(parseCommand({name, "--help"}));
            QVERIFY(help.text.startsWith(QStringLiteral("Usage: quillmere ") + name));
            QVERIFY(help.text.contains(u"Exit status:"));
        }
    }

    void choosingAnApp() {
        // Ids and names collide on purpose: Dev is the name of 0oa1 and the id of the last app,
        // and Twin names two apps.
        const QList<App> apps{
            App("0oa1", "Dev", std::nullopt, "aws"), App("0oa2", "Twin", std::nullopt, "aws"),
            App("0oa3", "Twin", std::nullopt, "aws"), App("Dev", "Named like an id", {}, "aws")};
        // An id wins over a name that reads the same.
        QCOMPARE(chooseApp(apps, "Dev").id(), QStringLiteral("Dev"));
        // An app that shares its name can still be reached by its id.
        QCOMPARE(chooseApp(apps, "0oa2").id(), QStringLiteral("0oa2"));
        QCOMPARE(chooseApp(apps, "Named like an id").id(), QStringLiteral("Dev"));
        // Twin fits 0oa2 and 0oa3; an ambiguous name is refused, not settled by taking the first.
        QCOMPARE(statusOf([&] { chooseApp(apps, "Twin"); }), ExitStatus::NotFound);
        // Matching is case-sensitive, so dev fits neither the name nor the id Dev.
        QCOMPARE(statusOf([&] { chooseApp(apps, "dev"); }), ExitStatus::NotFound);
        QCOMPARE(statusOf([&] { chooseApp({}, "0oa1"); }), ExitStatus::NotFound);
    }

    void choosingARole() {
        const QString provider = "arn:aws:iam::111111111111:saml-provider/P";
        // A role's name is the part after the last slash, so the second and third roles are both
        // called Ops, though path and account differ.
        const QList<AwsRole> roles{AwsRole("arn:aws:iam::111111111111:role/Dev", provider),
                                   AwsRole("arn:aws:iam::111111111111:role/team/Ops", provider),
                                   AwsRole("arn:aws:iam::222222222222:role/Ops", provider)};
        QCOMPARE(chooseRole(roles, "Dev").roleArn(), roles[0].roleArn());
        QCOMPARE(chooseRole(roles, roles[2].roleArn()).roleArn(), roles[2].roleArn());
        // The same name in two accounts needs the ARN.
        QCOMPARE(statusOf([&] { chooseRole(roles, "Ops"); }), ExitStatus::NotFound);
        // The path is no part of the name, so this is refused even though it would single out one
        // role.
        QCOMPARE(statusOf([&] { chooseRole(roles, "team/Ops"); }), ExitStatus::NotFound);
    }

    void cacheFolder_data() {
        QTest::addColumn<QString>("runtime");
        QTest::addColumn<QString>("cache");
        QTest::addColumn<QString>("folder");
        QTest::newRow("runtime folder") << "/run/user/7"
                                        << "/c"
                                        << "/run/user/7/quillmere";
        QTest::newRow("no runtime folder") << ""
                                           << "/c"
                                           << "/c/quillmere";
        // A runtime folder that is not absolute is passed over as if it were unset.
        QTest::newRow("relative runtime folder") << "run"
                                                 << "/c"
                                                 << "/c/quillmere";
        QTest::newRow("neither") << ""
                                 << ""
                                 << "/h/.cache/quillmere";
    }
    void cacheFolder() {
        QFETCH(QString, runtime);
        QFETCH(QString, cache);
        QFETCH(QString, folder);
        // Starts out empty, so the variables of the machine running the test have no influence. An
        // empty column leaves its variable unset.
        QProcessEnvironment environment;
        environment.insert("HOME", "/h");
        if (!runtime.isEmpty())
            environment.insert("XDG_RUNTIME_DIR", runtime);
        if (!cache.isEmpty())
            environment.insert("XDG_CACHE_HOME", cache);
        QCOMPARE(CredentialsCache::defaultFolder(environment), folder);
    }

    // Given back while more than five minutes remain, under its own key only; kept private.
    void cacheKeepsCredentialsUntilFiveMinutesBeforeExpiry() {
        QTemporaryDir base;
        // Does not exist yet: the first find() has to cope with that, and store() has to create
        // it.
        const QString folder = base.filePath("quillmere");
        const CredentialsCache cache(folder);
        const QString key = CredentialsCache::keyFor({"portal", "app", "role", ""});
        QVERIFY(!cache.find(key, sample.Expiration.addDays(-1)));
        QVERIFY(cache.store(key, sample));

        // Expiry is 12:00:00, so the limit is 11:55:00. At 11:54:59 the credentials are given
        // back; at 11:55:00 exactly they no longer are.
        const QDateTime fiveMinutesBefore = sample.Expiration.addSecs(-300);
        const std::optional<Credentials> found = cache.find(key, fiveMinutesBefore.addSecs(-1));
        QVERIFY(found);
        QCOMPARE(found->AccessKeyId, sample.AccessKeyId);
        QCOMPARE(found->SecretAccessKey, sample.SecretAccessKey);
        QCOMPARE(found->SessionToken, sample.SessionToken);
        QCOMPARE(found->Expiration, sample.Expiration);
        QVERIFY(!cache.find(key, fiveMinutesBefore));
        // At 11:54:00 there is time enough left, so the refusal comes from the key, which differs
        // in its last part.
        QVERIFY(!cache.find(CredentialsCache::keyFor({"portal", "app", "role", "900"}),
                            fiveMinutesBefore.addSecs(-60)));
        // Parts that run together differently are different keys.
        QVERIFY(CredentialsCache::keyFor({"ab", "c"}) != CredentialsCache::keyFor({"a", "bc"}));

        // A folder needs the execute right to be entered, hence 0700 here and 0600 for the file in
        // it.
        QCOMPARE(QFile::permissions(folder), ownerReadWrite | QFile::ExeOwner | QFile::ExeUser);
        const QStringList files = QDir(folder).entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        QCOMPARE(QFile::permissions(folder + "/" + files[0]), ownerReadWrite);
    }

    // A damaged file, or one that others may read, counts as absent; the next store replaces it.
    void cacheIgnoresFilesItCannotTrust_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("othersMayRead");
        const QByteArray good = R"({"AccessKeyId":"A","SecretAccessKey":"S","SessionToken":"T",)"
                                R"("Expiration":"2030-01-01T12:00:00Z","Version":1})";
        QTest::newRow("readable by others") << good << true;
        QTest::newRow("empty") << QByteArray() << false;
        // Forty bytes end right after the secret key's value, before the token, the expiry and the
        // closing brace.
        QTest::newRow("cut short") << good.left(40) << false;
        QTest::newRow("not an object") << QByteArray("[1,2]") << false;
        QTest::newRow("no token") << QByteArray(good).replace("\"T\"", "\"\"") << false;
        QTest::newRow("bad expiry") << QByteArray(good).replace("2030-01-01", "soon") << false;
        // The number is the same instant in Unix seconds, so the type is wrong and not the time.
        QTest::newRow("expiry a number")
            << QByteArray(good).replace("\"2030-01-01T12:00:00Z\"", "1893499200") << false;
        QTest::newRow("binary") << QByteArray("\xff\xfe\0\x01", 4) << false;
        // JSON allows leading spaces, which leaves the size, just over 1 MiB, as the ground for
        // refusal.
        QTest::newRow("huge") << QByteArray(1 << 20, ' ') + good << false;
    }
    void cacheIgnoresFilesItCannotTrust() {
        QFETCH(QByteArray, text);
        QFETCH(bool, othersMayRead);
        QTemporaryDir base;
        const CredentialsCache cache(base.path());
        const QString key = CredentialsCache::keyFor({"k"});
        // Storing first lets the cache pick the file name. The test then takes the one file in the
        // folder and overwrites it.
        QVERIFY(cache.store(key, sample));
        const QString path = base.filePath(QDir(base.path()).entryList(QDir::Files).constFirst());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        if (othersMayRead)
            QVERIFY(QFile::setPermissions(path, ownerReadWrite | QFile::ReadOther));
        // A year before the expiry, so age cannot explain an empty result.
        const QDateTime now(QDate(2029, 1, 1), QTime(0, 0), Qt::UTC);
        QVERIFY(!cache.find(key, now));

        QVERIFY(cache.store(key, sample));
        QVERIFY(cache.find(key, now));
        // The new file must not keep the read right that was given to others above.
        QCOMPARE(QFile::permissions(path), ownerReadWrite);
    }

    // The folder must be the user's own; a link planted in its place is not followed.
    void cacheRefusesALinkedFolder() {
        QTemporaryDir base;
        QTemporaryDir elsewhere;
        // The link leads to an existing, empty folder, so a store that followed it would leave a
        // file there.
        QVERIFY(QFile::link(elsewhere.path(), base.filePath("quillmere")));
        const CredentialsCache cache(base.filePath("quillmere"));
        QVERIFY(!cache.store(CredentialsCache::keyFor({"k"}), sample));
        QVERIFY(QDir(elsewhere.path()).isEmpty());
    }
};

// Runs the slots under a QCoreApplication, with no display needed. The moc output has to be
// included after the class, because a Q_OBJECT class in a .cpp file has no header for moc to work
// from.
QTEST_GUILESS_MAIN(CommandPartsTest)
#include "command_parts_test.moc"
