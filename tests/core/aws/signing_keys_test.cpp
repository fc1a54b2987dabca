#include "core/aws/files/section_entries.h"
#include "core/aws/signing_key_lookup.h"
#include "core/model/errors.h"
#include "files/aws_readers.h"

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using Environment = QMap<QString, QString>;

class SigningKeysTest : public QObject {
    Q_OBJECT

private slots:
    // The lookup reads the profile's section with the credentials file's structure reader;
    // here it meets botocore on the forms that decide which keys sign.
    void readsAsBotocore() {
        const QStringList texts = {
            "[default]\naws_access_key_id = AKID\nkey =a=b \n",
            "[a]\r\nk=1\r\r\n   \n[b]\rk=2",
            "  # c\n[a]\n ; c\nk=v\n  # c\n  w\n",
            "  [ dev [x] ]  \nk=v",
            "[a]\nk=1\nK=2",
            "  [a]\nk=v",
            "[a]\nx=1\n[b]\n  k=v",
            "[a]\n  k=v\nj: 1\n   more\n\n",
            "[a]\nk=v\n[b]\n[a]",
            "k=v\n[a]",
            "[a]\n\nwJalrXUtnFEMI/K7MDENG",
            "[a]\n=v",
            "[ ]",
            "[]",
            "[DEFAULT]\naws_secret_access_key = DS\n[default]\naws_access_key_id = AK\n"
            "[DEFAULT]\nregion = r\n",
        };
        QTemporaryDir folder;
        QStringList paths;
        for (const QString &text : texts) {
            paths.append(folder.filePath(QString::number(paths.size())));
            QFile file(paths.last());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(text.toUtf8());
        }
        const QJsonObject readings = botocoreReadings(paths);
        for (qsizetype i = 0; i < texts.size(); ++i) {
            const QJsonObject botocore = readings.value(paths.at(i)).toObject();
            const QByteArray text = texts.at(i).toUtf8();
            try {
                // A name no file has: the whole file is read all the same.
                QVERIFY(!sectionEntries(text, "nowhere"));
                const QJsonObject sections = botocore.value("sections").toObject();
                QVERIFY2(!botocore.contains("error"), qPrintable(texts.at(i)));
                for (auto section = sections.constBegin(); section != sections.constEnd();
                     ++section) {
                    const std::optional<SectionEntries> entries =
                        sectionEntries(text, section.key().toUtf8());
                    QVERIFY(entries);
                    QJsonObject ours;
                    for (auto entry = entries->cbegin(); entry != entries->cend(); ++entry)
                        ours.insert(entry.key(), entry.value());
                    QCOMPARE(ours, section.value().toObject());
                }
            } catch (const FileError &error) {
                QVERIFY2(botocore.contains("error"), qPrintable(texts.at(i)));
                QVERIFY2(error.message().startsWith(
                             QStringLiteral("line %1 ").arg(botocore.value("line").toInt())),
                         qPrintable(error.message()));
            }
        }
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
        QTest::newRow("environment pair wins, file unread")
            << envPair << "not [a] credentials file" << QStringList{"AKENV", "SENV", ""}
            << QStringList();
        QTest::newRow("environment pair with token")
            << Environment{{"AWS_ACCESS_KEY_ID", "AKENV"},
                           {"AWS_SECRET_ACCESS_KEY", "SENV"},
                           {"AWS_SESSION_TOKEN", "TENV"}}
            << QString() << QStringList{"AKENV", "SENV", "TENV"} << QStringList();
        QTest::newRow("only the key id in the environment: the file decides")
            << Environment{{"AWS_ACCESS_KEY_ID", "AKENV"}} << written
            << QStringList{"AKFILE", "SFILE", "TFILE"} << QStringList();
        QTest::newRow("profile as written by Apply, its token used")
            << Environment{} << written << QStringList{"AKFILE", "SFILE", "TFILE"} << QStringList();
        QTest::newRow("aws_access_secret_key in place of the secret")
            << Environment{} << "[default]\naws_access_key_id=AK\naws_access_secret_key=ALT\n"
            << QStringList{"AK", "ALT", ""} << QStringList();
        QTest::newRow("AWS_PROFILE picks its section")
            << Environment{{"AWS_PROFILE", "dev"}}
            << written + "[dev]\naws_access_key_id=AKDEV\naws_secret_access_key=SDEV\n"
            << QStringList{"AKDEV", "SDEV", ""} << QStringList();
        QTest::newRow("AWS_PROFILE naming a missing profile")
            << Environment{{"AWS_PROFILE", "prod"}} << written << QStringList()
            << QStringList{"$FILE does not contain [prod] profile"};
        QTest::newRow("repeated section, wanted profile well formed")
            << Environment{} << written + "[x]\n[x]\n"
            << QStringList()
            << QStringList{
                   "$FILE: line 6 repeats the section [x]; the AWS tools cannot read this file"};
        QTest::newRow("a line that could be a secret is never quoted")
            << Environment{} << written + "wJalrXUtnFEMI/K7MDENG\n"
            << QStringList()
            << QStringList{"$FILE: line 5 is neither a section header, a key with a value nor a "
                           "comment; the AWS tools cannot read this file"};
        QTest::newRow("a DEFAULT section gives its keys to the profile")
            << Environment{}
            << "[DEFAULT]\naws_secret_access_key = DS\n[default]\naws_access_key_id = AK\n"
            << QStringList{"AK", "DS", ""} << QStringList();
        QTest::newRow("comment lines with leading spaces")
            << Environment{}
            << "  # note\n[default]\n   ; aws_access_key_id=OLD\n"
               "aws_access_key_id=AK\naws_secret_access_key=SK\n"
            << QStringList{"AK", "SK", ""} << QStringList();
        QTest::newRow("indented entry right under the header is an entry")
            << Environment{} << "[default]\n  aws_access_key_id=AK\naws_secret_access_key=SK\n"
            << QStringList{"AK", "SK", ""} << QStringList();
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
        QProcessEnvironment processEnvironment;
        processEnvironment.insert("HOME", home.path());
        for (auto it = environment.cbegin(); it != environment.cend(); ++it)
            processEnvironment.insert(it.key(), it.value());
        if (!file.isNull()) {
            QVERIFY(QDir(home.path()).mkdir(".aws"));
            QFile credentials(path);
            QVERIFY(credentials.open(QIODevice::WriteOnly));
            credentials.write(file.toUtf8());
        }

        QStringList lines;
        const std::optional<SigningKeys> keys = lookUpSigningKeys(
            processEnvironment, [&](KeyLookupNote, const QString &line) { lines.append(line); });
        QCOMPARE(lines, expectedLines.replaceInStrings("$FILE", path));
        QStringList got;
        if (keys)
            got = {keys->accessKeyId, keys->secretAccessKey, keys->sessionToken};
        QCOMPARE(got, expectedKeys);
    }

    // Where Apply writes: the file setting, with a tilde, beats HOME.
    void findsTheFile_data() {
        QTest::addColumn<QString>("setting"); // AWS_SHARED_CREDENTIALS_FILE, if set
        QTest::addColumn<QString>("relativePath");
        QTest::newRow("file setting") << "<folder>/elsewhere"
                                      << "elsewhere";
        QTest::newRow("file setting with a tilde") << "~/elsewhere"
                                                   << "elsewhere";
        QTest::newRow("HOME") << QString() << ".aws/credentials";
    }
    void findsTheFile() {
        QFETCH(QString, setting);
        QFETCH(QString, relativePath);
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkpath(".aws"));
        QFile credentials(folder.filePath(relativePath));
        QVERIFY(credentials.open(QIODevice::WriteOnly));
        credentials.write("[default]\naws_access_key_id=AK\naws_secret_access_key=SK\n");
        credentials.close();

        QProcessEnvironment environment;
        environment.insert("HOME", folder.path());
        if (!setting.isNull())
            environment.insert("AWS_SHARED_CREDENTIALS_FILE",
                               setting.replace("<folder>", folder.path()));
        const auto keys = lookUpSigningKeys(environment, [](KeyLookupNote, const QString &) {});
        QVERIFY(keys);
        QCOMPARE(keys->accessKeyId, QString("AK"));
    }

    // The call needs no keys: a file that cannot be read gives none, and one line says why.
    void unreadableFileGivesNoKeys_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("line"); // how the console line starts; $FILE its path
        QTest::newRow("not UTF-8") << "latin-1"
                                   << "$FILE is not valid UTF-8";
        QTest::newRow("a folder") << "folder"
                                  << "$FILE is a folder, not a regular file";
        QTest::newRow("no permission") << "mode 0000"
                                       << "cannot read $FILE: ";
    }
    void unreadableFileGivesNoKeys() {
        QFETCH(QString, form);
        QFETCH(QString, line);
        QTemporaryDir folder;
        const QString path = folder.filePath("credentials");
        if (form == u"folder") {
            QVERIFY(QDir(folder.path()).mkdir("credentials"));
        } else {
            QFile credentials(path);
            QVERIFY(credentials.open(QIODevice::WriteOnly));
            credentials.write("[default]\naws_access_key_id=AK\naws_secret_access_key=S\xe9\n");
        }
        if (form == u"mode 0000") {
            QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
            QFile probe(path);
            if (probe.open(QIODevice::ReadOnly))
                QSKIP("running as a user who can read any file");
        }
        QProcessEnvironment environment;
        environment.insert("AWS_SHARED_CREDENTIALS_FILE", path);
        QStringList lines;
        QVERIFY(!lookUpSigningKeys(environment, [&](KeyLookupNote note, const QString &said) {
            QCOMPARE(note, KeyLookupNote::FileFault);
            lines.append(said);
        }));
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().startsWith(line.replace("$FILE", path)), qPrintable(lines.first()));
        QVERIFY(!lines.first().contains(u'\n'));
    }
};

QTEST_GUILESS_MAIN(SigningKeysTest)
#include "signing_keys_test.moc"
