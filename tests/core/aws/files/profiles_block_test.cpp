/*
 * Feeds config file texts to updateProfilesBlock and syncConfigProfiles and checks the result by
 * letting botocore read it back, so the reference is the real reader and not a second parser here.
 * The wanted profiles in threeRoles and the applications in bothApps are shared constants, and the
 * update tests start from them. Each update returns the new text with lists of what was added,
 * changed, removed, skipped or left, and later steps feed that text back in. The shell word tests
 * take Python's own shlex as the reference in the same way. Botocore and python3 must therefore be
 * available where this runs.
 */
#include "aws_readers.h"
#include "core/aws/files/config_profiles.h"
#include "core/aws/files/profile_names.h"
#include "core/aws/files/profiles_block.h"
#include "core/text/shell_words.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// A program path and an application id that only quoting keeps whole.
const QString program = u"/opt/My Tools/quill'mere"_s;

// The credential process is built from the same program, application id and ARN the profile
// carries, so a test can compare the words botocore reads with profile.credentialProcess directly.
// Leaving region out gives an empty string, which the tests use for a run without a region.
WantedProfile wanted(const QString &name, const QString &appId, const QString &role,
                     const QString &region = {}) {
    const QString arn = "arn:aws:iam::123456789012:role/" + role;
    return {name, appId, arn, credentialProcessFor(program, appId, arn), region};
}

// Must stay below program, which wanted() reads while this list is being initialised. The entries
// differ on purpose: the second has no region, and the third belongs to another application and
// has a role with a path, role/team/Operator.
const QList<WantedProfile> threeRoles{
    wanted("payments-prod-developer", "AWS Development", "Developer", "eu-west-1"),
    wanted("payments-prod-readonly", "AWS Development", "ReadOnly"),
    wanted("payments-prod-operator", "0oa2prod", "team/Operator", "eu-west-1")};
// The applications a run speaks for. Profiles of an application outside the set given to
// updateProfilesBlock are neither reported as no longer granted nor pruned, so tests that pass a
// smaller set expect the operator profile to survive.
const QSet<QString> bothApps{"AWS Development", "0oa2prod"};

// A file that can't be opened gives the same empty array as an empty file, so compare the result
// with text that isn't empty.
QByteArray bytesOf(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file is closed when this returns, so another process can read the bytes straight afterwards.
bool put(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// botocore's reading of text as a config file.
QJsonObject readByBotocore(const QByteArray &text) {
    // The folder is deleted on return, so the reading has to be finished by then. What goes back
    // is a JSON value that no longer needs the file.
    QTemporaryDir folder;
    const QString path = folder.filePath("config");
    if (!put(path, text))
        return {};
    // The reader answers with one object per path. Here that object holds either "error" or the
    // parsed content, such as "profiles", so callers check for "error" before they trust the rest.
    return botocoreConfigs({path}).value(path).toObject();
}

// A missing profile or key comes back as an empty string, so a match with text that isn't empty
// also proves that the profile is there.
QString entry(const QJsonObject &profiles, const QString &profile, const QString &key) {
    return profiles.value(profile).toObject().value(key).toString();
}

} // namespace

// The block of generated profiles in the AWS config file, checked with botocore as the reader.
class ProfilesBlockTest : public QObject {
    Q_OBJECT

private slots:
    // Run twice over files of every shape: botocore reads the user's own profiles and sections
    // as before, the generated ones as written (credential_process split back into the same
    // words), the file before the block stays byte for byte, and the second run changes nothing.
    void usersFileStays_data() {
        // Qt Test calls this slot before usersFileStays and then runs the test once per row.
        // QFETCH finds a column by its name and type at run time, so both must match the variables
        // there.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("skipped");
        QTest::newRow("no file") << QByteArray() << QStringList();
        // The last line has no line break, so the update has to add one before its block, or the
        // block's first line would run on from "output = json".
        QTest::newRow("sub-keys, no last line break")
            << "[default]\nregion = us-east-1\ns3 =\n  max_concurrent_requests = 20\n"
               "  max_queue_size = 1000\n[profile dev]\noutput = json"_ba
            << QStringList();
        QTest::newRow("sso-session and services")
            << "[profile sso]\nsso_session = corp\nsso_account_id = 1\n\n[sso-session corp]\n"
               "sso_start_url = https://example.com/start\nsso_region = eu-west-1\n\n"
               "[services local]\nsts =\n  endpoint_url = http://127.0.0.1:9\n"_ba
            << QStringList();
        QTest::newRow("comments and blank lines")
            << "# my settings\n; old style\n\n[profile dev] # mine\nregion = eu-west-1\n"
               "  # indented comment\n\n\n"_ba
            << QStringList();
        QTest::newRow("CR LF")
            << "[profile dev]\r\nregion = eu-west-1\r\ns3 =\r\n  addressing_style = path\r\n"_ba
            << QStringList();
        QTest::newRow("the user's profile by a generated name")
            << "[profile payments-prod-readonly]\nregion = ap-south-1\n"_ba
            << QStringList{"payments-prod-readonly"};
        // The quotes are part of the header and not of the name, so this has to count as the same
        // name as the generated one and be skipped.
        QTest::newRow("quoted profile name of the user's")
            << "[profile \"payments-prod-operator\"]\nregion = ap-south-1\n"_ba
            << QStringList{"payments-prod-operator"};
    }
    void usersFileStays() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, skipped);
        const QJsonObject before = readByBotocore(file);
        // The input itself must be valid for botocore; otherwise the comparisons below would
        // compare nothing.
        QVERIFY(!before.contains("error"));

        const ProfilesBlockUpdate first = updateProfilesBlock(file, threeRoles, bothApps, false);
        QVERIFY(first.text.startsWith(file));
        QStringList skippedNames;
        for (const SkippedProfile &profile : first.skipped)
            skippedNames.append(profile.name);
        QCOMPARE(skippedNames, skipped);
        // Each wanted profile is either added or skipped. With one name taken by the user, 2 added
        // and 1 skipped make 3.
        QCOMPARE(first.added.size() + skipped.size(), threeRoles.size());

        const QJsonObject after = readByBotocore(first.text);
        QVERIFY2(!after.contains("error"), first.text.constData());
        // A section missing from both readings compares equal, so rows without SSO or services
        // pass here too.
        for (const char *section : {"sso_sessions", "services"})
            QCOMPARE(after[section], before[section]);
        const QJsonObject profiles = after["profiles"].toObject();
        // This includes a profile of the user's that has a generated name: it must keep its own
        // region and gain no key from the block.
        for (const QString &name : before["profiles"].toObject().keys())
            QCOMPARE(profiles[name], before["profiles"][name]);
        for (const WantedProfile &profile : threeRoles) {
            if (skipped.contains(profile.name))
                continue;
            const QJsonObject read = profiles[profile.name].toObject();
            QCOMPARE(read["credential_process words"].toVariant().toStringList(),
                     profile.credentialProcess);
            // For the profile without a region, botocore reports no such key, which reads as an
            // empty string and equals the empty wanted region.
            QCOMPARE(read["region"].toString(), profile.region);
        }
        // Catches extra profiles that the loops above would not notice. With the readonly name
        // taken, 1 profile before and 2 added give 3.
        QCOMPARE(profiles.size(), before["profiles"].toObject().size() + first.added.size());
        // Equal counts mean that no line feed stands without a carriage return, so the block took
        // over the line endings of the file.
        if (file.contains("\r\n"))
            QCOMPARE(first.text.count("\r\n"), first.text.count('\n'));

        const ProfilesBlockUpdate second =
            updateProfilesBlock(first.text, threeRoles, bothApps, false);
        QCOMPARE(second.text, first.text);
        QVERIFY(!second.changesFile);
        QCOMPARE(second.unchanged, first.added);
        QCOMPARE(second.skipped.size(), skipped.size());
    }

    // A later run brings the block in step: a role with a new region is rewritten, a new one
    // added, one no longer granted listed and kept until --prune, another application's
    // profiles kept, and a name the user has taken since given up; the text around the block
    // stays.
    void laterRunSyncs() {
        const QByteArray head = "[profile mine]\nregion = eu-north-1\n";
        const QByteArray tail = "\n[profile after]\noutput = text\n";
        // The tail is put after the finished block, so the later updates have to replace text in
        // the middle of the file and not just at its end.
        QByteArray text = updateProfilesBlock(head, threeRoles, bothApps, false).text + tail;

        const QList<WantedProfile> now{
            wanted("payments-prod-developer", "AWS Development", "Developer", "us-west-2"),
            wanted("payments-prod-admin", "AWS Development", "Admin")};
        // Against the block's three profiles, developer has a new region, admin is new and
        // readonly is missing from the list. Operator is missing too, but its application isn't in
        // the set, so it must not appear in notGranted.
        const ProfilesBlockUpdate kept = updateProfilesBlock(text, now, {"AWS Development"}, false);
        QCOMPARE(kept.changed, QStringList{"payments-prod-developer"});
        QCOMPARE(kept.added, QStringList{"payments-prod-admin"});
        QCOMPARE(kept.notGranted, QStringList{"payments-prod-readonly"});
        QVERIFY(kept.removed.isEmpty());
        QVERIFY(kept.text.startsWith(head) && kept.text.endsWith(tail));
        QJsonObject profiles = readByBotocore(kept.text)["profiles"].toObject();
        QCOMPARE(entry(profiles, "payments-prod-developer", "region"), u"us-west-2"_s);
        QVERIFY(profiles.contains("payments-prod-readonly"));
        QVERIFY(profiles.contains("payments-prod-operator")); // the other application's
        QCOMPARE(entry(profiles, "mine", "region"), u"eu-north-1"_s);
        QCOMPARE(entry(profiles, "after", "output"), u"text"_s);

        // Without --region the region the profile had stays.
        const ProfilesBlockUpdate same = updateProfilesBlock(
            kept.text, {wanted("payments-prod-developer", "AWS Development", "Developer")},
            {"AWS Development"}, false);
        // The wanted region is empty while the block holds us-west-2. An empty region means "keep
        // what is there", so the profile counts as unchanged.
        QVERIFY(same.changed.isEmpty());
        QCOMPARE(same.unchanged, QStringList{"payments-prod-developer"});

        // Same input and wanted list as a plain run, with only the prune flag turned on, so the
        // removal of readonly comes from that flag alone.
        const ProfilesBlockUpdate pruned =
            updateProfilesBlock(kept.text, now, {"AWS Development"}, true);
        QCOMPARE(pruned.removed, QStringList{"payments-prod-readonly"});
        profiles = readByBotocore(pruned.text)["profiles"].toObject();
        QVERIFY(!profiles.contains("payments-prod-readonly"));
        QVERIFY(profiles.contains("payments-prod-operator"));

        // The user takes a generated name for a profile of their own.
        const QByteArray taken =
            "[profile  payments-prod-admin ]\nregion = sa-east-1\n" + pruned.text;
        const ProfilesBlockUpdate yielded =
            updateProfilesBlock(taken, now, {"AWS Development"}, false);
        QCOMPARE(yielded.skipped.size(), 1);
        // Prune is off here, yet the profile is removed: giving up a name to the user doesn't wait
        // for --prune. The extra spaces in the header also check that names are compared as
        // parsed, not as raw text.
        QCOMPARE(yielded.removed, QStringList{"payments-prod-admin"});
        QCOMPARE(entry(readByBotocore(yielded.text)["profiles"].toObject(), "payments-prod-admin",
                       "region"),
                 u"sa-east-1"_s);

        // All gone with --prune: the block goes (the blank line put before it stays), and the
        // file is what it was around it.
        const ProfilesBlockUpdate empty = updateProfilesBlock(pruned.text, {}, bothApps, true);
        // Both applications are passed, because operator belongs to the second one and would
        // otherwise keep the block alive.
        QCOMPARE(empty.text, head + '\n' + tail);
    }

    // A file botocore refuses, or a block that lost a line of ours, is left alone with the
    // line at fault named.
    void refusedFiles_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("botocoreRefuses");
        QTest::newRow("duplicate section")
            << "[profile a]\nregion = x\n[profile a]\nregion = y\n"_ba
            << "line 3" << true;
        QTest::newRow("key before any section") << "region = x\n[profile a]\n"_ba
                                                << "line 1" << true;
        const QByteArray block =
            updateProfilesBlock({}, {threeRoles.first()}, bothApps, false).text;
        QTest::newRow("block without its end")
            << block.first(block.lastIndexOf("# END")) << "line 1 begins" << false;
        QTest::newRow("block begun twice")
            << block.first(block.indexOf('\n') + 1) + block
            << "line 2 begins the generated profiles a second time" << false;
    }
    void refusedFiles() {
        QFETCH(QByteArray, file);
        QFETCH(QString, reason);
        QFETCH(bool, botocoreRefuses);
        // The markers are plain comments to botocore, so it accepts both damaged blocks. Those
        // refusals have to come from updateProfilesBlock itself.
        QCOMPARE(readByBotocore(file).contains("error"), botocoreRefuses);
        try {
            updateProfilesBlock(file, threeRoles, bothApps, false);
            QFAIL("accepted");
        } catch (const FileError &error) {
            QVERIFY2(error.message().contains(reason), qPrintable(error.message()));
        }
    }

    // Splitting reads a line as Python's shlex, which botocore uses, reads it; quoting gives
    // back the same words.
    void shellWords_data() {
        QTest::addColumn<QString>("line");
        QTest::newRow("plain") << "quillmere credentials --app 0oa1";
        // Within double quotes shlex lets a backslash escape only the quote and the backslash
        // itself. The third word is therefore d "e" \$f \g, with the backslash before the dollar
        // kept, where a POSIX shell would drop it.
        QTest::newRow("quotes") << "a 'b c' \"d \\\"e\\\" \\$f \\g\" h\\ i";
        QTest::newRow("empty words and tabs") << "a '' \"\"\tb  ";
        QTest::newRow("quote inside a word") << "it'\"'\"'s";
        QTest::newRow("open quote") << "a 'b";
        QTest::newRow("lone backslash") << "a b\\";
    }
    void shellWords() {
        QFETCH(QString, line);
        QProcess python;
        // The line goes to Python as an argument of its own and no shell is involved, so its
        // quotes and backslashes reach shlex untouched.
        python.start("python3", {"-c",
                                 "import json, shlex, sys\n"
                                 "try: print(json.dumps(shlex.split(sys.argv[1])))\n"
                                 "except ValueError: print('null')",
                                 line});
        QVERIFY(python.waitForFinished() && python.exitCode() == 0);
        const QJsonDocument reference = QJsonDocument::fromJson(python.readAllStandardOutput());
        const std::optional<QStringList> words = splitShellWords(line, ShellRules::PythonShlex);
        // Where shlex raises ValueError the script prints null, which is no array, and
        // splitShellWords has to return no value for the same line.
        QCOMPARE(words.has_value(), reference.isArray());
        if (!words)
            return;
        QCOMPARE(*words, reference.array().toVariantList().isEmpty()
                             ? QStringList()
                             : QVariant(reference.array().toVariantList()).toStringList());
        // Only the words have to survive the round trip; the quoting may be spelt differently from
        // the original line.
        QCOMPARE(splitShellWords(joinedShellWords(*words), ShellRules::PythonShlex), words);
    }

    void names_data() {
        QTest::addColumn<QString>("nameTemplate");
        QTest::addColumn<QString>("name");
        QTest::newRow("default") << defaultProfileNameTemplate() << "payments-production-operator";
        QTest::newRow("account id") << "{account}-{role}"
                                    << "210987654321-operator";
        QTest::newRow("application") << "{app}/{role}"
                                     << "aws-development-operator";
        QTest::newRow("application id") << "{app_id}.{role}"
                                        << "0oa2prod.operator";
        // Filled in, this is "(( Payments production ))__Operator!!". Letters become lower case,
        // each run of brackets, spaces and the like becomes one hyphen, underscores stay, and
        // hyphens at the ends are dropped.
        QTest::newRow("runs and ends") << "(( {account_name} ))__{role}!!"
                                       << "payments-production-__operator";
        QTest::newRow("letters beyond ASCII") << "Zürich {role}"
                                              << "zürich-operator";
        QTest::newRow("nothing left") << "!!"
                                      << "";
    }
    void names() {
        QFETCH(QString, nameTemplate);
        QFETCH(QString, name);
        // Throws on a bad template, which would fail the row. Even "!!" passes this check,
        // although the name made from it is empty.
        checkProfileNameTemplate(nameTemplate);
        QCOMPARE(profileName(nameTemplate, {"210987654321", "Payments production", "Operator",
                                            "AWS Development", "0oa2prod"}),
                 name);
    }

    void refusedTemplates_data() {
        QTest::addColumn<QString>("nameTemplate");
        QTest::newRow("unknown field") << "{account}-{rol}";
        QTest::newRow("open brace") << "{role";
        QTest::newRow("lone closing brace") << "role}";
        QTest::newRow("nested") << "{{role}}";
    }
    void refusedTemplates() {
        QFETCH(QString, nameTemplate);
        try {
            checkProfileNameTemplate(nameTemplate);
            QFAIL("accepted");
        } catch (const InvalidArgumentError &error) {
            QVERIFY(error.message().startsWith(u"--name-template: "));
        }
    }

    // Two roles that come to one name: nothing is written, and both are named.
    void clashingNames() {
        QTemporaryDir folder;
        const QString path = folder.filePath("config");
        QVERIFY(put(path, "[profile mine]\n"));
        QList<WantedProfile> clashing = threeRoles;
        // Same name and same role ARN as the first entry, but under another application, so the
        // message has to give the application to tell the two apart.
        clashing.append(wanted("payments-prod-developer", "0oa2prod", "Developer"));
        try {
            syncConfigProfiles(path, {clashing, bothApps, false, false});
            QFAIL("written");
        } catch (const ProfileNameClashError &error) {
            QVERIFY(error.message().contains(threeRoles.first().roleArn));
            QVERIFY(error.message().contains(u"(application 0oa2prod)"));
            QVERIFY(error.message().contains(u"payments-prod-developer"));
        }
        QCOMPARE(bytesOf(path), "[profile mine]\n"_ba);
    }

    // Written as the credentials file is: through a link to the file it leads to, with that
    // file's mode; a dry run writes nothing, and nothing of ours is left beside the file.
    void writtenThroughTheLink() {
        QTemporaryDir folder;
        const QString real = folder.filePath("real-config");
        const QString link = folder.filePath(".aws/config");
        QVERIFY(QDir(folder.path()).mkdir(".aws"));
        QVERIFY(put(real, "[profile mine]\n"));
        // These flags make mode 0640, which differs from the usual 0644 or 0600 for a new file, so
        // a replacement that forgot to copy the mode would show.
        QVERIFY(
            QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        QVERIFY(QFile::link(real, link));

        const ProfilesBlockUpdate dry =
            syncConfigProfiles(link, {threeRoles, bothApps, false, true});
        // A dry run still reports what it would add, though the file keeps its bytes.
        QCOMPARE(dry.added.size(), 3);
        QCOMPARE(bytesOf(real), "[profile mine]\n"_ba);

        const ProfilesBlockUpdate written =
            syncConfigProfiles(link, {threeRoles, bothApps, false, false});
        QCOMPARE(bytesOf(real), written.text);
        // Replacing the link by a regular file would leave the right text at the path but cut it
        // off from the real file.
        QVERIFY(QFileInfo(link).isSymLink());
        struct stat status {};
        QCOMPARE(::stat(QFile::encodeName(real).constData(), &status), 0);
        // The mask drops the file type bits that st_mode also carries and leaves the permission
        // bits.
        QCOMPARE(status.st_mode & 07777, 0640u);
        // Temporary or lock files left by the write would be listed here, hidden ones included.
        // The .aws folder isn't, as only files are asked for.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"real-config"});
        QCOMPARE(
            QDir(folder.filePath(".aws"))
                .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"config"});
    }
};

// Nothing here needs a window, so the tests run without a display. The moc include below is needed
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(ProfilesBlockTest)
#include "profiles_block_test.moc"
