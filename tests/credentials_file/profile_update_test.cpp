#include "aws_readers.h"
#include "infrastructures/credentials_file/profile_update.h"

#include <QFile>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

namespace {

const Credentials fresh{
    QStringLiteral("AKNEW"), {}, QStringLiteral("SKNEW"), QStringLiteral("STNEW")};
const Credentials newer{QStringLiteral("AK2"), {}, QStringLiteral("SK2"), QStringLiteral("ST2")};

// The three key lines for fresh, joined with "\n" and without a line break behind them.
const QString keys = QStringLiteral(
    "aws_access_key_id = AKNEW\naws_secret_access_key = SKNEW\naws_session_token = STNEW");

QString crlf(QString text) {
    return text.replace(u'\n', QStringLiteral("\r\n"));
}

// One generated section: its exact text and what the AWS tools should read from it.
struct Section {
    QString name;
    QString text;
    QJsonObject keys;
};

} // namespace

class ProfileUpdateTest : public QObject {
    Q_OBJECT

private slots:
    void update_data();
    void update();
    void otherSectionsStayByteForByte();
};

void ProfileUpdateTest::update_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("after");

    const QString dev = QStringLiteral("dev");
    QTest::newRow("(a) new profile after a final line feed")
        << QStringLiteral("[default]\naws_access_key_id = OLD\n") << dev
        << QStringLiteral("[default]\naws_access_key_id = OLD\n\n\n[dev]\n") + keys;
    QTest::newRow("(b) body replaced, following section kept")
        << QStringLiteral("[dev]\naws_access_key_id = OLD\nregion = eu-west-1\n\n[prod]\nx = 1\n")
        << dev << QStringLiteral("[dev]\n") + keys + QStringLiteral("\n\n[prod]\nx = 1\n");
    QTest::newRow("(c) profile is the last section")
        << QStringLiteral("[default]\nx = 1\n\n[dev]\na = 1\nb = 2\nc = 3\n") << dev
        << QStringLiteral("[default]\nx = 1\n\n[dev]\n") + keys;
    QTest::newRow("(d) empty body before another section")
        << QStringLiteral("[dev]\n[prod]\nx = 1") << dev
        << QStringLiteral("[dev]\n") + keys + QStringLiteral("\n\n[prod]\nx = 1");
    QTest::newRow("(e) header twice in one run")
        << QStringLiteral("[dev]\na\n[dev]\nb\n[prod]") << dev
        << QStringLiteral("[dev]\n") + keys + QStringLiteral("\n\n[prod]");
    QTest::newRow("header copy with no body behind it stays")
        << QStringLiteral("[dev]\na\n[dev]\n[prod]") << dev
        << QStringLiteral("[dev]\n") + keys + QStringLiteral("\n\n[dev]\n[prod]");
    QTest::newRow("only the first section is updated")
        << QStringLiteral("[dev]\na\n[prod]\n[dev]\nb") << dev
        << QStringLiteral("[dev]\n") + keys + QStringLiteral("\n\n[prod]\n[dev]\nb");
    QTest::newRow("empty text") << QString() << dev << QStringLiteral("\n\n[dev]\n") + keys;
    QTest::newRow("no final line feed") << QStringLiteral("[default]\nx = 1") << dev
                                        << QStringLiteral("[default]\nx = 1\n\n[dev]\n") + keys;
    QTest::newRow("header is the last line") << QStringLiteral("[default]\nx = 1\n[dev]") << dev
                                             << QStringLiteral("[default]\nx = 1\n[dev]\n") + keys;
    QTest::newRow("header followed only by empty lines")
        << QStringLiteral("[dev]\n\n\n") << dev << QStringLiteral("[dev]\n") + keys;
    QTest::newRow("look-alike headers belong to the body")
        << QStringLiteral("[dev]\na\n[prod] x\n [prod]\n[\nb\n[qa]\ny = 1") << dev
        << QStringLiteral("[dev]\n") + keys + QStringLiteral("\n\n[qa]\ny = 1");
    QTest::newRow("surrounding spaces kept and matched exactly")
        << QStringLiteral("[dev]\na = 1\n[ dev ]\nb = 2\n") << QStringLiteral(" dev ")
        << QStringLiteral("[dev]\na = 1\n[ dev ]\n") + keys;
    QTest::newRow("surrounding spaces do not match the bare name")
        << QStringLiteral("[dev]\na = 1") << QStringLiteral(" dev ")
        << QStringLiteral("[dev]\na = 1\n\n[ dev ]\n") + keys;

    // Lines ending in CR LF are found as if the CR were not there; new lines take CR LF too.
    QTest::newRow("CR LF (a) new profile")
        << crlf(QStringLiteral("[default]\nx = 1\n")) << dev
        << crlf(QStringLiteral("[default]\nx = 1\n\n\n[dev]\n") + keys);
    QTest::newRow("CR LF (b) replaced in place")
        << crlf(QStringLiteral("[dev]\na = 1\nregion = r\n\n[prod]\nx = 1\n")) << dev
        << crlf(QStringLiteral("[dev]\n") + keys + QStringLiteral("\n\n[prod]\nx = 1\n"));
    QTest::newRow("CR LF (c) last section")
        << crlf(QStringLiteral("[default]\nx = 1\n\n[dev]\na = 1\n")) << dev
        << crlf(QStringLiteral("[default]\nx = 1\n\n[dev]\n") + keys);
    QTest::newRow("CR LF (d) empty body")
        << crlf(QStringLiteral("[dev]\n[prod]\nx = 1")) << dev
        << crlf(QStringLiteral("[dev]\n") + keys + QStringLiteral("\n\n[prod]\nx = 1"));
    QTest::newRow("CR LF without final line break")
        << crlf(QStringLiteral("[default]\nx = 1")) << dev
        << crlf(QStringLiteral("[default]\nx = 1\n\n[dev]\n") + keys);
    QTest::newRow("CR LF header as the unterminated last line")
        << crlf(QStringLiteral("[default]\nx = 1\n[dev]")) << dev
        << crlf(QStringLiteral("[default]\nx = 1\n[dev]\n") + keys);
    // Found by fuzzing: the line feed added behind a final lone CR makes the first break CR LF.
    QTest::newRow("no line feed, final lone CR")
        << QStringLiteral("x = 1\r") << dev << crlf(QStringLiteral("x = 1\n\n[dev]\n") + keys);
    QTest::newRow("header alone, final lone CR")
        << QStringLiteral("[dev]\r") << dev << crlf(QStringLiteral("[dev]\n") + keys);
    QTest::newRow("LF file with one CR LF header line")
        << QStringLiteral("[default]\nx = 1\n[dev]\r\na = 1\n") << dev
        << QStringLiteral("[default]\nx = 1\n[dev]\r\n") + keys;
    QTest::newRow("CR LF body keeps a lone CR inside a line")
        << QStringLiteral("[prod]\r\nx = a\rb\r\n[dev]\r\na = 1\r\n") << dev
        << QStringLiteral("[prod]\r\nx = a\rb\r\n[dev]\r\n") + crlf(keys);
}

void ProfileUpdateTest::update() {
    QFETCH(QString, before);
    QFETCH(QString, profile);
    QFETCH(QString, after);

    QCOMPARE(updateProfile(before, profile, fresh), after);
    // A second Apply of the profile replaces its section again instead of adding one.
    QCOMPARE(updateProfile(after, profile, newer), updateProfile(before, profile, newer));
}

// Generated files with comments, blank lines, look-alike headers and either line ending: every
// section but dev's keeps its bytes, and botocore reads the old values for them and the new
// keys for dev.
void ProfileUpdateTest::otherSectionsStayByteForByte() {
    QRandomGenerator random(20'241'215);
    const auto pick = [&random](const QStringList &choices) {
        return choices.at(random.bounded(choices.size()));
    };
    const QStringList names = {QStringLiteral("default"), QStringLiteral("prod"),
                               QStringLiteral("Dev"),     QStringLiteral("dev2"),
                               QStringLiteral(" dev "),   QStringLiteral("profile dev")};
    // Lines that botocore reads as no key, and lines that only look like dev's header.
    const QStringList comments = {QString(), QStringLiteral("# [dev]"), QStringLiteral("; dev")};
    const QStringList lookAlikes = {QStringLiteral("[dev] # look-alike"), QStringLiteral("  [dev]"),
                                    QStringLiteral("[dev"), QStringLiteral("old = x")};

    QTemporaryDir folder;
    QStringList paths;
    QList<QJsonObject> expected;
    for (int round = 0; round < 60; ++round) {
        const QString eol = random.bounded(2) ? QStringLiteral("\r\n") : QStringLiteral("\n");
        QList<Section> sections;
        QStringList unused = names;
        const int count = random.bounded(1, 6);
        for (int s = 0; s < count && !unused.isEmpty(); ++s) {
            Section section;
            section.name = unused.takeAt(random.bounded(unused.size()));
            section.text = u'[' + section.name + u']' + eol;
            for (int line = random.bounded(4); line >= 0; --line) {
                const QString key = QStringLiteral("key%1").arg(line);
                const QString value = QStringLiteral("v%1-%2-%3").arg(round).arg(s).arg(line);
                section.text += key + QStringLiteral(" = ") + value + eol;
                section.keys.insert(key, value);
                if (random.bounded(2) == 0)
                    section.text += pick(comments) + eol;
            }
            sections.append(section);
        }
        // dev, when present, has a body with comments and look-alike headers to drop.
        const bool hasDev = random.bounded(2);
        if (hasDev) {
            QString body;
            for (int line = random.bounded(5); line >= 0; --line)
                body += pick(comments + lookAlikes) + eol;
            sections.insert(random.bounded(sections.size() + 1),
                            {QStringLiteral("dev"), QStringLiteral("[dev]") + eol + body, {}});
        }
        QString before;
        for (const Section &section : sections)
            before += section.text;
        if (random.bounded(2))
            before.chop(eol.size());

        const QString after = updateProfile(before, QStringLiteral("dev"), fresh);
        QJsonObject readBack;
        for (const Section &section : sections) {
            if (section.name == u"dev")
                continue;
            // The last section may have lost its final line break in the generated text.
            const QString text = before.endsWith(eol) || &section != &sections.constLast()
                                     ? section.text
                                     : section.text.chopped(eol.size());
            QVERIFY2(after.contains(text), qPrintable(section.name));
            readBack.insert(section.name, section.keys);
        }
        readBack.insert(
            QStringLiteral("dev"),
            QJsonObject{{QStringLiteral("aws_access_key_id"), QStringLiteral("AKNEW")},
                        {QStringLiteral("aws_secret_access_key"), QStringLiteral("SKNEW")},
                        {QStringLiteral("aws_session_token"), QStringLiteral("STNEW")}});
        QCOMPARE(after.count(QStringLiteral("\n[dev]")) + int(after.startsWith(u"[dev]")), 1);
        if (eol.size() == 2)
            QCOMPARE(after.count(u'\n'), after.count(QStringLiteral("\r\n")));

        const QString path = folder.filePath(QStringLiteral("credentials-%1").arg(round));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(after.toUtf8());
        paths.append(path);
        expected.append(readBack);
    }

    const QJsonObject read = botocoreSections(paths);
    for (qsizetype i = 0; i < paths.size(); ++i)
        QCOMPARE(read.value(paths.at(i)).toObject(), expected.at(i));
}

QTEST_GUILESS_MAIN(ProfileUpdateTest)
#include "profile_update_test.moc"
