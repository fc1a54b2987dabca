/*
 * Checks updateProfile against hand-written examples and against botocore's own reading of the
 * same files. The rows of update_data and refusal_data feed update and refusal, which compare the
 * whole resulting text or the whole error message. agreesWithBotocore instead generates files,
 * keeps each text with its result or refusal, writes the texts out and has them all read in one go
 * before it compares anything. The same key values run through all three tests, with a second set
 * for updating a text that has already been updated. No test relies on another having run.
 */
#include "aws_readers.h"
#include "domains/errors.h"
#include "infrastructures/credentials_file/file_structure.h"
#include "infrastructures/credentials_file/profile_update.h"

#include <QFile>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

namespace {

// The three values stand again, as text, in keys below; change both together or the rows of
// update_data no longer match.
const Credentials fresh{
    QStringLiteral("AKNEW"), {}, QStringLiteral("SKNEW"), QStringLiteral("STNEW"), {}};
// Differs from fresh in each of its three values, so a line left over from a first update shows up
// after a second one.
const Credentials newer{
    QStringLiteral("AK2"), {}, QStringLiteral("SK2"), QStringLiteral("ST2"), {}};

// The three key lines for fresh, joined with "\n" and without a line break behind them.
const QString keys = QStringLiteral(
    "aws_access_key_id = AKNEW\naws_secret_access_key = SKNEW\naws_session_token = STNEW");

// Expects text whose only line breaks are "\n": a "\r\n" already in it would become "\r\r\n". That
// is why rows with mixed line breaks spell them out and convert only the part that is plain.
QString crlf(QString text) {
    return text.replace(u'\n', QStringLiteral("\r\n"));
}

QString cr(QString text) {
    return text.replace(u'\n', u'\r');
}

// The hash has no fixed order, but JSON objects compare by key, so the result can be held against
// what botocore's reading gives.
QJsonObject toJson(const QHash<QString, QString> &entries) {
    QJsonObject object;
    for (auto entry = entries.cbegin(); entry != entries.cend(); ++entry)
        object.insert(entry.key(), entry.value());
    return object;
}

// A section without keys still gets an entry, holding an empty object, so an empty section and an
// absent one compare as different.
QJsonObject toJson(const SharedConfig &config) {
    QJsonObject object;
    for (auto section = config.cbegin(); section != config.cend(); ++section)
        object.insert(section.key(), toJson(section.value()));
    return object;
}

// The number of the line a refusal names.
int refusedLine(const QString &message) {
    static const QRegularExpression number(QStringLiteral("^line (\\d+) "));
    return number.match(message).captured(1).toInt();
}

} // namespace

// Qt Test runs the private slots as tests and calls a slot ending in _data first to fill the rows
// for its namesake, so these names must stay in pairs. agreesWithBotocore has no such partner and
// makes its own input.
class ProfileUpdateTest : public QObject {
    Q_OBJECT

private slots:
    void update_data();
    void update();
    void refusal_data();
    void refusal();
    void agreesWithBotocore();
};

void ProfileUpdateTest::update_data() {
    // The column names and types must match the QFETCH lines in update, which look them up by name
    // at run time.
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("after");

    const QString dev = QStringLiteral("dev");
    // A new section goes behind the text as it stands: two line breaks, the header, one more
    // break, then the keys. As this text already ends in a line feed, three stand in a row;
    // without a final one, as in a later row, there are two.
    QTest::newRow("(a) new profile after a final line feed")
        << QStringLiteral("[default]\naws_access_key_id = OLD\n") << dev
        << QStringLiteral("[default]\naws_access_key_id = OLD\n\n\n[dev]\n") + keys;
    // The body is everything between the header line and the next header, so region and the empty
    // line go too. The keys are then set off from [prod] by one empty line, however many there
    // were.
    QTest::newRow("(b) body replaced, following section kept")
        << QStringLiteral("[dev]\naws_access_key_id = OLD\nregion = eu-west-1\n\n[prod]\nx = 1\n")
        << dev << QStringLiteral("[dev]\n") + keys + QStringLiteral("\n\n[prod]\nx = 1\n");
    // With no section behind it, the result ends right after the last key; the old final line feed
    // belonged to the body and is not put back.
    QTest::newRow("(c) profile is the last section")
        << QStringLiteral("[default]\nx = 1\n\n[dev]\na = 1\nb = 2\nc = 3\n") << dev
        << QStringLiteral("[default]\nx = 1\n\n[dev]\n") + keys;
    QTest::newRow("(d) empty body before another section")
        << QStringLiteral("[dev]\n[prod]\nx = 1") << dev
        << QStringLiteral("[dev]\n") + keys + QStringLiteral("\n\n[prod]\nx = 1");
    // There is no line break to copy here, so "\n" is used, and the two breaks before a new
    // section are written even at the very start.
    QTest::newRow("empty text") << QString() << dev << QStringLiteral("\n\n[dev]\n") + keys;
    QTest::newRow("no final line feed") << QStringLiteral("[default]\nx = 1") << dev
                                        << QStringLiteral("[default]\nx = 1\n\n[dev]\n") + keys;
    // The header has no line break of its own, so one must be added before the first key or the
    // two would run together.
    QTest::newRow("header is the last line") << QStringLiteral("[default]\nx = 1\n[dev]") << dev
                                             << QStringLiteral("[default]\nx = 1\n[dev]\n") + keys;
    QTest::newRow("header followed only by empty lines")
        << QStringLiteral("[dev]\n\n\n") << dev << QStringLiteral("[dev]\n") + keys;
    QTest::newRow("surrounding spaces kept and matched exactly")
        << QStringLiteral("[dev]\na = 1\n[ dev ]\nb = 2\n") << QStringLiteral(" dev ")
        << QStringLiteral("[dev]\na = 1\n[ dev ]\n") + keys;
    QTest::newRow("surrounding spaces do not match the bare name")
        << QStringLiteral("[dev]\na = 1") << QStringLiteral(" dev ")
        << QStringLiteral("[dev]\na = 1\n\n[ dev ]\n") + keys;
    // The name reaches to the last ']', so "[[a]]" is the section "[a]".
    QTest::newRow("brackets in the name")
        << QStringLiteral("[[a]]\nk = 1\n") << QStringLiteral("[a]")
        << QStringLiteral("[[a]]\n") + keys;

    // Headers as the AWS tools recognise them: white space around, text after the last ']'.
    QTest::newRow("header with a note behind it")
        << QStringLiteral("[dev] # main account\nk = 1\n") << dev
        << QStringLiteral("[dev] # main account\n") + keys;
    QTest::newRow("header with white space around it")
        << QStringLiteral("  [dev] \nk = 1\n[prod]\nx = 2\n") << dev
        << QStringLiteral("  [dev] \n") + keys + QStringLiteral("\n\n[prod]\nx = 2\n");
    // If the trailing space kept "[prod] " from counting as a header, it would be taken for part
    // of dev's body and lost along with its key.
    QTest::newRow("following header with a trailing space stays a section")
        << QStringLiteral("[dev]\nk = 1\n[prod] \nk = 2\n") << dev
        << QStringLiteral("[dev]\n") + keys + QStringLiteral("\n\n[prod] \nk = 2\n");
    // "  [prod]" is indented deeper than the key "k" above it, so it continues that key's value
    // and is replaced with the rest of the body. The section ends only at [qa].
    QTest::newRow("indented header that continues a value is body")
        << QStringLiteral("[dev]\nk = 1\n  [prod]\n[qa]\ny = 1") << dev
        << QStringLiteral("[dev]\n") + keys + QStringLiteral("\n\n[qa]\ny = 1");
    // Here k is indented by four spaces and "  [prod]" by two, so the latter is a real header.
    // Keys written without an indent would make it deeper than the line before and turn it into a
    // continuation of the session token; with the same two spaces it stays a header.
    QTest::newRow("indented following header: the keys take its indent")
        << QStringLiteral("[dev]\n    k = 1\n  [prod]\nx = 2\n") << dev
        << QStringLiteral("[dev]\n  aws_access_key_id = AKNEW\n  aws_secret_access_key = SKNEW\n"
                          "  aws_session_token = STNEW\n\n  [prod]\nx = 2\n");
    QTest::newRow("DEFAULT section left as it is")
        << QStringLiteral("[DEFAULT]\nregion = x\n[dev]\nk = 1\n") << dev
        << QStringLiteral("[DEFAULT]\nregion = x\n[dev]\n") + keys;

    // New lines take the file's first line break: CR LF, LF or a lone CR.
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
    QTest::newRow("lone CRs between sections")
        << cr(QStringLiteral("[dev]\nk = 1\n[prod]\nk = 2\n")) << dev
        << cr(QStringLiteral("[dev]\n") + keys + QStringLiteral("\n\n[prod]\nk = 2\n"));
    QTest::newRow("lone CRs, new profile")
        << cr(QStringLiteral("[default]\nx = 1\n")) << dev
        << cr(QStringLiteral("[default]\nx = 1\n\n\n[dev]\n") + keys);
    QTest::newRow("header alone, final lone CR")
        << QStringLiteral("[dev]\r") << dev << cr(QStringLiteral("[dev]\n") + keys);
    // The first line break of the file, "\n", decides how the keys are joined, while the header
    // line keeps its own "\r\n".
    QTest::newRow("LF file with one CR LF header line")
        << QStringLiteral("[default]\nx = 1\n[dev]\r\na = 1\n") << dev
        << QStringLiteral("[default]\nx = 1\n[dev]\r\n") + keys;
    // The lone CR ends the line "x = a" and "  b" continues the value. It is not the first break
    // in the file, so the keys still take "\r\n", and it stays untouched outside dev's section.
    QTest::newRow("CR LF file keeps a lone CR before a continuation")
        << QStringLiteral("[prod]\r\nx = a\r  b\r\n[dev]\r\na = 1\r\n") << dev
        << QStringLiteral("[prod]\r\nx = a\r  b\r\n[dev]\r\n") + crlf(keys);
}

void ProfileUpdateTest::update() {
    QFETCH(QString, before);
    QFETCH(QString, profile);
    QFETCH(QString, after);

    // Comparing whole texts also covers the parts that must not change. The second comparison
    // would fail as well if empty lines piled up with each update or if anything of fresh
    // survived.
    QCOMPARE(updateProfile(before, profile, fresh), after);
    // A second Apply of the profile replaces its section again instead of adding one.
    QCOMPARE(updateProfile(after, profile, newer), updateProfile(before, profile, newer));
}

void ProfileUpdateTest::refusal_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("reason"); // without "; the AWS tools cannot read this file"

    QTest::newRow("repeated section, found by its name")
        << QStringLiteral("[dev]\nk = 1\n[prod]\n  [dev] # again\n")
        << "line 4 repeats the section [dev]";
    QTest::newRow("repeated key, in any case")
        << QStringLiteral("[prod]\n[dev]\nKey = 1\n# c\nkey: 2\n")
        << "line 5 repeats a key of the section [dev]";
    QTest::newRow("key before every section, never quoted")
        << QStringLiteral("\n# mine\naws_secret_access_key = wJalrXUtnFEMI\n[dev]\n")
        << "line 3 comes before any section";
    QTest::newRow("line without a delimiter, never quoted")
        << QStringLiteral("[dev]\nk = 1\n[prod]\nwJalrXUtnFEMI/K7MDENG\n")
        << "line 4 is neither a section header, a key with a value nor a comment";
    QTest::newRow("header without a name")
        << QStringLiteral("[dev]\n[]\n") << "line 2 is not a whole section header";
    QTest::newRow("header without its ]")
        << QStringLiteral("[dev]\r\n[prod\r\n") << "line 2 is not a whole section header";
    // The leading space continues nothing, since no key precedes it in [dev], so the line is read
    // as a key line with an empty key.
    QTest::newRow("value without a key")
        << QStringLiteral("[dev]\n = wJalrXUtnFEMI\n") << "line 2 has no key before its =";
    QTest::newRow("indented line under a header continues nothing")
        << QStringLiteral("[dev]\n  wJalrXUtnFEMI\n")
        << "line 2 is neither a section header, a key with a value nor a comment";
    QTest::newRow("lone CRs count lines")
        << QStringLiteral("[dev]\rk = 1\r\r[dev]\n") << "line 4 repeats the section [dev]";
    QTest::newRow("section name shown on one line and short")
        << QStringLiteral("[a\u2028b]\n[a\u2028b]\n[") + QString(50, u'x') +
               QStringLiteral("]\n[") + QString(50, u'x') + u']'
        << QStringLiteral("line 2 repeats the section [a\ufffdb]");
    // Of the 50 letters the message shows 40, followed by an ellipsis.
    QTest::newRow("long section name shortened")
        << QStringLiteral("[") + QString(50, u'x') + QStringLiteral("]\n[") + QString(50, u'x') +
               u']'
        << QStringLiteral("line 2 repeats the section [") + QString(40, u'x') +
               QStringLiteral("\u2026]");
    QTest::newRow("byte order mark")
        << QStringLiteral("\ufeff[dev]\nk = 1\n") << "line 1 starts with a byte order mark";
}

// Nothing is written and the reason names the line by number without quoting it.
void ProfileUpdateTest::refusal() {
    QFETCH(QString, before);
    QFETCH(QString, reason);

    // The profile asked for is dev in each row, even where the fault lies in another section: one
    // bad line anywhere refuses the whole file. If the call returns, QFAIL ends the test function;
    // an exception of another type is not caught here.
    try {
        updateProfile(before, QStringLiteral("dev"), fresh);
        QFAIL("the text was accepted");
    } catch (const FileError &error) {
        QCOMPARE(error.message(), reason + QStringLiteral("; the AWS tools cannot read this file"));
    }
}

// Generated files, each line drawn from a table of the forms people write by hand, against
// botocore's reading of them before and after the update of [dev]: the update refuses exactly
// the files botocore refuses (naming the line it names), and otherwise the result reads back
// with every other section as before and the new keys in [dev], while the bytes outside dev's
// section stay as they were and new lines take the file's line ending. The structure reader's
// own reading of each file must equal botocore's too, as the signing-key lookup relies on it.
void ProfileUpdateTest::agreesWithBotocore() {
    // Most names are near misses of dev, to show that it is matched exactly. DEFAULT is special:
    // botocore hands its keys on to the other sections.
    const QStringList names = {QStringLiteral("dev"),         QStringLiteral("default"),
                               QStringLiteral("prod"),        QStringLiteral("Dev"),
                               QStringLiteral(" dev "),       QStringLiteral("dev]"),
                               QStringLiteral("profile dev"), QStringLiteral("DEFAULT")};
    // The plain form stands twice to be drawn more often. "[%1] ] " changes the name itself: with
    // dev it gives "dev] ", as the name runs to the last ']'.
    const QStringList headers = {QStringLiteral("[%1]"),        QStringLiteral("[%1]"),
                                 QStringLiteral("[%1] # note"), QStringLiteral("  [%1]"),
                                 QStringLiteral("[%1] "),       QStringLiteral("\t[%1]\t; x"),
                                 QStringLiteral("[%1] ] "),     QStringLiteral("\u00a0[%1]")};
    // %1 a key number, %2 a value.
    const QStringList bodyLines = {
        QStringLiteral("key%1 = %2"), QStringLiteral("key%1 = %2"), QStringLiteral("key%1=%2"),
        QStringLiteral("key%1: %2"),  QStringLiteral("key%1 ="),    QStringLiteral("  key%1 = %2"),
        QStringLiteral("  more %2"),  QStringLiteral("\tmore %2"),  QStringLiteral("# [dev]"),
        QStringLiteral("; [prod]"),   QStringLiteral("   # note"),  QString(),
        QStringLiteral("   "),        QStringLiteral("  [dev]"),    QStringLiteral("  [prod] "),
        QStringLiteral("key%1 = a#b")};
    // Lines the AWS tools refuse, or refuse in some places (a key of any case repeated, an
    // indented line with nothing to continue, a line before every section).
    const QStringList faultLines = {QStringLiteral("[]"),         QStringLiteral("%2"),
                                    QStringLiteral("= %2"),       QStringLiteral("[dev"),
                                    QStringLiteral("Key%1 = %2"), QStringLiteral("  more %2")};
    const QStringList lineBreaks = {QStringLiteral("\n"), QStringLiteral("\r\n"),
                                    QStringLiteral("\r")};
    const QStringList topLines = {QStringLiteral("# credentials"), QString(),
                                  QStringLiteral("key0 = %2")};

    // The fixed seed makes a build generate the same files in each run, so a file number in a
    // failure message can be looked up again. Another draw or a changed table alters the files
    // that follow.
    QRandomGenerator random(20'261'216);
    // Returns a copy, so callers can fill in the markers with replace without changing the table.
    const auto pick = [&random](const QStringList &choices) {
        return choices.at(random.bounded(choices.size()));
    };
    constexpr int files = 400;
    // Must outlive the call to botocoreReadings, since the folder and its files are deleted with
    // it.
    QTemporaryDir folder;
    // befores, afters and reasons hold one entry for each file, at the same index. paths holds
    // two: the text before at 2 * file and the text after at 2 * file + 1.
    QStringList befores;
    QStringList afters; // null where the update refused
    QStringList reasons;
    QStringList paths;
    for (int file = 0; file < files; ++file) {
        // About one file in six draws a new line break for each line; the others keep one kind
        // throughout.
        const bool mixed = random.bounded(6) == 0;
        const QString fileBreak = pick(lineBreaks);
        const auto lineBreak = [&] { return mixed ? pick(lineBreaks) : fileBreak; };
        QString text;
        if (random.bounded(20) == 0)
            text += u'\ufeff';
        if (random.bounded(8) == 0)
            text +=
                pick(topLines).replace(QStringLiteral("%2"), QStringLiteral("top")) + lineBreak();
        // Now and then a name repeats or a line is one of the faults.
        QStringList unused = names;
        // The upper bound is exclusive, so there are one to four sections. At most four of the
        // eight names are taken from unused, which therefore never runs empty.
        for (int section = random.bounded(1, 5); section > 0; --section) {
            const QString name = random.bounded(12) == 0
                                     ? pick(names)
                                     : unused.takeAt(random.bounded(unused.size()));
            text += pick(headers).arg(name) + lineBreak();
            for (int line = random.bounded(5); line > 0; --line) {
                // text grows with each line, so no two values in a file are alike: file 12 at
                // length 57 gives "v12-57". The prefix lets the check further down see whether a
                // refusal quotes a value.
                const QString value = QStringLiteral("v%1-%2").arg(file).arg(text.size());
                // Uses replace and not arg because many of these lines lack one or both markers,
                // and replace then simply does nothing.
                const QString body =
                    pick(random.bounded(16) == 0 ? faultLines : bodyLines)
                        .replace(QStringLiteral("%1"), QString::number(random.bounded(10)))
                        .replace(QStringLiteral("%2"), value);
                text += body + lineBreak();
            }
        }
        // A "\r\n" must go as a whole, or a lone "\r" would be left as the final line break. There
        // is always a break to remove, since at least one header line has been written.
        if (random.bounded(3) == 0)
            text.chop(text.endsWith(QStringLiteral("\r\n")) ? 2 : 1);

        // Stays null when updateProfile throws, which is how the checks below tell a refusal from
        // a result.
        QString after;
        QString reason;
        try {
            after = updateProfile(text, QStringLiteral("dev"), fresh);
        } catch (const FileError &error) {
            reason = error.message();
        }
        befores.append(text);
        afters.append(after);
        reasons.append(reason);
        // A refused update still gets its second file, an empty one, so that the positions in
        // paths hold. The reading of that file is never looked at.
        for (const auto &[name, content] : {std::pair{QStringLiteral("before-%1"), text},
                                            std::pair{QStringLiteral("after-%1"), after}}) {
            const QString path = folder.filePath(name.arg(file));
            // Opened without the Text flag so that the line breaks reach the disk unchanged.
            // Leaving the loop body closes the file, so its contents are written out before
            // botocore reads them.
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(content.toUtf8());
            paths.append(path);
        }
    }

    const QJsonObject readings = botocoreReadings(paths);
    int accepted = 0;
    for (int file = 0; file < files; ++file) {
        const QString label = QStringLiteral("file %1").arg(file);
        const QString &before = befores.at(file);
        const QJsonObject old = readings.value(paths.at(2 * file)).toObject();
        QVERIFY2(!old.isEmpty(), qPrintable(label));
        if (old.contains(QStringLiteral("error"))) {
            QVERIFY2(afters.at(file).isNull(), qPrintable(label + QStringLiteral(" was updated")));
            // botocore stops at a repeat or a line before every section, but names lines
            // without a delimiter only once the whole file is read.
            const int line = old.value(QStringLiteral("line")).toInt();
            if (old.value(QStringLiteral("error")).toString() == u"ParsingError")
                QCOMPARE(refusedLine(reasons.at(file)), line);
            else
                QVERIFY2(refusedLine(reasons.at(file)) <= line, qPrintable(reasons.at(file)));
            QVERIFY2(!reasons.at(file).contains(QStringLiteral("v%1-").arg(file)),
                     qPrintable(label));
            continue;
        }
        ++accepted;
        QVERIFY2(!afters.at(file).isNull(),
                 qPrintable(label + QStringLiteral(": ") + reasons.at(file)));
        const QString &after = afters.at(file);
        const QJsonObject sections = old.value(QStringLiteral("sections")).toObject();
        const QJsonObject defaults = old.value(QStringLiteral("defaults")).toObject();
        const QList<FileLine> lines = readFileStructure(before);
        QCOMPARE(toJson(sectionsOf(before, lines)), sections);

        // What botocore must read after the update.
        QJsonObject expected = sections;
        // Starts from the defaults because botocore shows the keys of [DEFAULT] in every section;
        // none of dev's former own keys may remain.
        QJsonObject dev = defaults;
        dev.insert(QStringLiteral("aws_access_key_id"), fresh.AccessKeyId);
        dev.insert(QStringLiteral("aws_secret_access_key"), fresh.SecretAccessKey);
        dev.insert(QStringLiteral("aws_session_token"), fresh.SessionToken);
        expected.insert(QStringLiteral("dev"), dev);
        const QJsonObject now = readings.value(paths.at(2 * file + 1)).toObject();
        QCOMPARE(now.value(QStringLiteral("sections")).toObject(), expected);

        // The bytes outside dev's section.
        const auto isHeader = [](const FileLine &line) {
            return line.kind == FileLine::Kind::Header;
        };
        const auto header = std::find_if(lines.cbegin(), lines.cend(), [&](const FileLine &line) {
            return isHeader(line) && line.name == u"dev";
        });
        // Without a [dev] section the whole old text must come first and nothing has to follow the
        // addition.
        qsizetype keptBefore = before.size();
        qsizetype keptAfter = 0;
        if (header != lines.cend()) {
            // For "[dev]\nk = 1\n[prod]\nx = 2\n", 25 characters long, keptBefore is 6, the header
            // line with its break. [prod] starts at 12, so keptAfter is 13. If dev is the last
            // section, keptAfter stays 0.
            keptBefore = header->next;
            const auto following = std::find_if(header + 1, lines.cend(), isHeader);
            if (following != lines.cend())
                keptAfter = before.size() - following->start;
        }
        QVERIFY2(after.startsWith(QStringView(before).first(keptBefore)), qPrintable(label));
        QVERIFY2(after.endsWith(QStringView(before).last(keptAfter)), qPrintable(label));
        QString added = after.sliced(keptBefore, after.size() - keptBefore - keptAfter);
        // A line's break lies between its end and its next, so only an unterminated line has the
        // two equal. The first line that has a break sets the one expected in the new text.
        const auto firstBreak = std::find_if(lines.cbegin(), lines.cend(),
                                             [](const FileLine &l) { return l.next > l.end; });
        // Takes out every occurrence of the expected break, so a CR or LF still left means that
        // some new line was ended differently, such as a bare "\n" in a CR LF file.
        added.remove(firstBreak == lines.cend()
                         ? QStringLiteral("\n")
                         : before.sliced(firstBreak->end, firstBreak->next - firstBreak->end));
        QVERIFY2(!added.contains(u'\r') && !added.contains(u'\n'), qPrintable(label));

        QCOMPARE(updateProfile(after, QStringLiteral("dev"), newer),
                 updateProfile(before, QStringLiteral("dev"), newer));
    }
    // The table must give both outcomes in number.
    QVERIFY2(accepted > files / 4 && accepted < files * 3 / 4,
             qPrintable(QStringLiteral("%1 of %2 accepted").arg(accepted).arg(files)));
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file must be included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(ProfileUpdateTest)
#include "profile_update_test.moc"
