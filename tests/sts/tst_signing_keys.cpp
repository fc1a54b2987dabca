/*
 * Checks how AWS signing keys are found: first the reading of the shared credentials text, then
 * the choice between environment and file. The parser test flattens a parsed config, or the
 * error's message, into one string, so one expected column serves both outcomes. The lookup tests
 * pass in a temporary folder and a QProcessEnvironment of their own, so the settings of whoever
 * runs them don't enter. A lookup can end in keys, in reported lines or in silence, while a file
 * that can't be read throws FileError.
 */
#include "domains/errors.h"
#include "infrastructures/sts/shared_config_parser.h"
#include "infrastructures/sts/signing_key_lookup.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Environment = QMap<QString, QString>;

class SigningKeysTest : public QObject {
    Q_OBJECT

private slots:
    void parsesSharedConfig_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // section.key=value lines, sorted, or the error
        QTest::newRow("spaces around =, value holding =")
            << "[default]\naws_access_key_id = AKID\nkey =a=b \n"
            << "default.aws_access_key_id=AKID\ndefault.key=a=b";
        // A lone CR ends a line just as CR LF does, and a line of spaces counts as blank, not as a
        // continuation of k.
        QTest::newRow("CR LF, CR and blank lines") << "[a]\r\nk=1\r\r\n   \n[b]\rk=2"
                                                   << "a.k=1\nb.k=2";
        // An indented line continues the value above it and is joined without a space or break: v
        // and w make vw, with the comment between them skipped.
        QTest::newRow("comments, also indented, do not break a continuation")
            << "  # c\n[a]\n ; c\nk=v\n  # c\n  w\n"
            << "a.k=vw";
        QTest::newRow("header name trimmed, brackets inside kept") << "  [ dev [x] ]  \nk=v"
                                                                   << "dev [x].k=v";
        QTest::newRow("later key replaces, case kept") << "[a]\nk=1\nK=2\nk=3"
                                                       << "a.K=2\na.k=3";
        QTest::newRow("first line indented stands alone") << "  [a]\nk=v"
                                                          << "a.k=v";
        // Joining makes the line [b]k=v, which no longer ends in ] and so is an entry with the key
        // [b]k in section a. Section b never comes to be.
        QTest::newRow("indented entry joins its header") << "[a]\nx=1\n[b]\n  k=v"
                                                         << "a.[b]k=v\na.x=1";
        QTest::newRow("indented entry under first header") << "[a]\n  k=v"
                                                           << "NoSectionError";
        QTest::newRow("repeated section") << "[a]\nk=v\n[b]\n[a]"
                                          << "DuplicateSectionError";
        QTest::newRow("entry above every header") << "k=v\n[a]"
                                                  << "NoSectionError";
        QTest::newRow("line without =, named by number, never quoted")
            << "[a]\n\nwJalrXUtnFEMI/K7MDENG"
            << "Unrecognized line: line 3";
        QTest::newRow("line starting with =") << "[a]\n=v"
                                              << "Unrecognized line: line 2";
        QTest::newRow("empty header is no header") << "[ ]"
                                                   << "Unrecognized line: line 1";
    }
    void parsesSharedConfig() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QStringList entries;
        try {
            const SharedConfig config = parseSharedConfig(text);
            for (auto section = config.cbegin(); section != config.cend(); ++section)
                for (auto entry = section->cbegin(); entry != section->cend(); ++entry)
                    entries.append(section.key() + '.' + entry.key() + '=' + entry.value());
            // Sorting goes by character code, so K comes before k, and it makes the result
            // independent of the order in which the maps hand out their entries.
            entries.sort();
        } catch (const FormatError &error) {
            entries = {error.message()};
        }
        QCOMPARE(entries.join('\n'), expected);
    }

    void looksUpKeys_data() {
        QTest::addColumn<Environment>("environment");
        QTest::addColumn<QString>("file");              // null: no file at all
        QTest::addColumn<QStringList>("expectedKeys");  // id, secret, token; empty: none
        QTest::addColumn<QStringList>("expectedLines"); // $FILE stands for the file's path

        const QString written = "[default]\naws_access_key_id = AKFILE\n"
                                "aws_secret_access_key = SFILE\naws_session_token = TFILE\n";
        const Environment envPair{{"AWS_ACCESS_KEY_ID", "AKENV"},
                                  {"AWS_SECRET_ACCESS_KEY", "SENV"}};
        // This text would fail to parse, so keys together with no reported line show that the file
        // was not read.
        QTest::newRow("environment pair wins, file unread")
            << envPair << "not [a] credentials file" << QStringList{"AKENV", "SENV", ""}
            << QStringList();
        QTest::newRow("environment pair with token")
            << Environment{{"AWS_ACCESS_KEY_ID", "AKENV"},
                           {"AWS_SECRET_ACCESS_KEY", "SENV"},
                           {"AWS_SESSION_TOKEN", "TENV"}}
            << QString() << QStringList{"AKENV", "SENV", "TENV"} << QStringList();
        // The environment counts only as a pair: AKENV is dropped and not combined with SFILE, a
        // secret that belongs to another key.
        QTest::newRow("only the key id in the environment: the file decides")
            << Environment{{"AWS_ACCESS_KEY_ID", "AKENV"}} << written
            << QStringList{"AKFILE", "SFILE", "TFILE"} << QStringList();
        QTest::newRow("profile as written by Apply, its token used")
            << Environment{} << written << QStringList{"AKFILE", "SFILE", "TFILE"} << QStringList();
        QTest::newRow("aws_access_secret_key in place of the secret")
            << Environment{} << "[default]\naws_access_key_id=AK\naws_access_secret_key=ALT\n"
            << QStringList{"AK", "ALT", ""} << QStringList();
        // The token stays empty: TFILE belongs to [default] and must not go along with the keys of
        // [dev].
        QTest::newRow("AWS_PROFILE picks its section")
            << Environment{{"AWS_PROFILE", "dev"}}
            << written + "[dev]\naws_access_key_id=AKDEV\naws_secret_access_key=SDEV\n"
            << QStringList{"AKDEV", "SDEV", ""} << QStringList();
        QTest::newRow("AWS_PROFILE naming a missing profile")
            << Environment{{"AWS_PROFILE", "prod"}} << written << QStringList()
            << QStringList{"$FILE does not contain [prod] profile"};
        // [default] is complete, but a parse error in a section nobody asked for still rejects the
        // whole file.
        QTest::newRow("repeated section, wanted profile well formed")
            << Environment{} << written + "[x]\n[x]\n"
            << QStringList() << QStringList{"Parsing $FILE failed: DuplicateSectionError"};
        QTest::newRow("comment lines with leading spaces")
            << Environment{}
            << "  # note\n[default]\n   ; aws_access_key_id=OLD\n"
               "aws_access_key_id=AK\naws_secret_access_key=SK\n"
            << QStringList{"AK", "SK", ""} << QStringList();
        // Joined, the first two lines read [default]aws_access_key_id=AK, an entry with no header
        // above it.
        QTest::newRow("indented entry under the header hides the section")
            << Environment{} << "[default]\n  aws_access_key_id=AK\naws_secret_access_key=SK\n"
            << QStringList() << QStringList{"Parsing $FILE failed: NoSectionError"};
        QTest::newRow("no secret")
            << Environment{} << "[default]\naws_access_key_id=AK\n"
            << QStringList()
            << QStringList{"profile [default] does not contain \"aws_secret_access_key\""};
        QTest::newRow("no key id")
            << Environment{} << "[default]\naws_secret_access_key=SK\n"
            << QStringList()
            << QStringList{"profile [default] does not contain \"aws_access_key_id\""};
        QTest::newRow("no keys and no file: silent")
            << Environment{} << QString() << QStringList() << QStringList();
    }
    void looksUpKeys() {
        QFETCH(Environment, environment);
        QFETCH(QString, file);
        QFETCH(QStringList, expectedKeys);
        QFETCH(QStringList, expectedLines);

        QTemporaryDir home;
        const QString path = home.filePath(".aws/credentials");
        // Starts empty rather than from the system's environment, so a developer's own AWS
        // settings can't decide a row.
        QProcessEnvironment processEnvironment;
        processEnvironment.insert("HOME", home.path());
        for (auto it = environment.cbegin(); it != environment.cend(); ++it)
            processEnvironment.insert(it.key(), it.value());
        if (!file.isNull()) {
            QVERIFY(QDir(home.path()).mkdir(".aws"));
            // The QFile is local to this block so that its destructor closes it and the text is on
            // disk before the lookup reads it.
            QFile credentials(path);
            QVERIFY(credentials.open(QIODevice::WriteOnly));
            credentials.write(file.toUtf8());
        }

        QStringList lines;
        const std::optional<SigningKeys> keys =
            lookUpSigningKeys(processEnvironment, [&](const QString &line) { lines.append(line); });
        QCOMPARE(lines, expectedLines.replaceInStrings("$FILE", path));
        QStringList got;
        // Three entries whenever keys were found, even with an empty token, so an empty list can
        // mean only that there were none.
        if (keys)
            got = {keys->accessKeyId, keys->secretAccessKey, keys->sessionToken};
        QCOMPARE(got, expectedKeys);
    }

    // The file setting beats HOME; USERPROFILE stands in for a missing HOME.
    void findsTheFile_data() {
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("relativePath");
        QTest::newRow("AWS_SHARED_CREDENTIALS_FILE") << "AWS_SHARED_CREDENTIALS_FILE"
                                                     << "elsewhere";
        QTest::newRow("USERPROFILE") << "USERPROFILE"
                                     << ".aws/credentials";
    }
    void findsTheFile() {
        QFETCH(QString, variable);
        QFETCH(QString, relativePath);
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkpath(".aws"));
        QFile credentials(folder.filePath(relativePath));
        QVERIFY(credentials.open(QIODevice::WriteOnly));
        credentials.write("[default]\naws_access_key_id=AK\naws_secret_access_key=SK\n");
        credentials.close();

        QProcessEnvironment environment;
        // One variable names the folder above .aws, the other the file itself. HOME is left unset,
        // so USERPROFILE gets its turn.
        environment.insert(variable,
                           variable == "USERPROFILE" ? folder.path() : credentials.fileName());
        const auto keys = lookUpSigningKeys(environment, [](const QString &) {});
        QVERIFY(keys);
        QCOMPARE(keys->accessKeyId, QString("AK"));
    }

    void unreadableFileFails() {
        QTemporaryDir folder;
        const QString path = folder.filePath("credentials");
        QFile credentials(path);
        QVERIFY(credentials.open(QIODevice::WriteOnly));
        // The bytes FF and FE never occur in UTF-8, so reading the text fails before any key is
        // looked for. The caller gets an exception, not a reported line.
        credentials.write("[default]\naws_access_key_id=\xff\xfe\n");
        credentials.close();
        QProcessEnvironment environment;
        environment.insert("AWS_SHARED_CREDENTIALS_FILE", path);
        QVERIFY_THROWS_EXCEPTION(FileError, lookUpSigningKeys(environment, [](const QString &) {}));

        QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
        // Root can still open a file without permissions, so the test tries for itself and skips
        // the rest where the permissions have no effect.
        QFile probe(path);
        if (probe.open(QIODevice::ReadOnly))
            QSKIP("running as a user who can read any file");
        QVERIFY_THROWS_EXCEPTION(FileError, lookUpSigningKeys(environment, [](const QString &) {}));
    }
};

// No GUI application is made, so the test needs no display.
QTEST_GUILESS_MAIN(SigningKeysTest)
#include "tst_signing_keys.moc"
