/*
 * Checks how updateProfile puts a profile's three key lines into the text of a credentials file.
 * Two tables fix the exact bytes of accepted texts and the exact message of refused ones. The last
 * test generates 400 files, updates dev in each, and lets botocore read the texts from before and
 * after in one call; it then works out what botocore should have found and which bytes may differ.
 * Text is held as QString for easy comparison and turned into UTF-8 at the calls under test.
 */
#include "aws_readers.h"
#include "core/aws/files/file_structure.h"
#include "core/aws/files/profile_update.h"
#include "core/aws/files/section_entries.h"
#include "core/model/errors.h"

#include <QFile>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

namespace {

// The second and last members stay empty, as neither has a line in the expected texts.
const Credentials fresh{
    QStringLiteral("AKNEW"), {}, QStringLiteral("SKNEW"), QStringLiteral("STNEW"), {}};
// Differs from fresh in all three values, so a line left over from a first update shows after a
// second one.
const Credentials newer{
    QStringLiteral("AK2"), {}, QStringLiteral("SK2"), QStringLiteral("ST2"), {}};

// The three key lines for fresh, each ending in "\n".
const QString keys = QStringLiteral(
    "aws_access_key_id = AKNEW\naws_secret_access_key = SKNEW\naws_session_token = STNEW\n");

// The update works on UTF-8 bytes. A FileError passes through to the caller, which the refusal
// checks depend on.
QString updated(const QString &text, const QString &profile, const Credentials &credentials) {
    return QString::fromUtf8(updateProfile(text.toUtf8(), profile, credentials));
}

// Expects text with bare LFs; a CR LF already in it would become CR CR LF.
QString crlf(QString text) {
    return text.replace(u'\n', QStringLiteral("\r\n"));
}

QString cr(QString text) {
    return text.replace(u'\n', u'\r');
}

// The file as it is written back: its lone CR line breaks become LFs.
QString withLfForLoneCr(QString text) {
    // The lookahead spares the CR of a CR LF pair. In "\n\r\r\n" the first CR is followed by
    // another CR and becomes an LF, while the second one stays, which gives "\n\n\r\n".
    static const QRegularExpression loneCr(QStringLiteral("\r(?!\n)"));
    return text.replace(loneCr, QStringLiteral("\n"));
}

// botocore's readings arrive as JSON, and two QJsonObjects compare equal whatever the order in
// which their keys were inserted.
QJsonObject toJson(const QHash<QString, QString> &entries) {
    QJsonObject object;
    for (auto entry = entries.cbegin(); entry != entries.cend(); ++entry)
        object.insert(entry.key(), entry.value());
    return object;
}

// Keys that an update of a profile drops.
constexpr const char *credentialKeys[] = {"aws_access_key_id", "aws_secret_access_key",
                                          "aws_session_token", "aws_security_token"};

// The number of the line a refusal names.
int refusedLine(const QString &message) {
    // A message that does not start this way captures nothing and gives 0, which is no valid line
    // number.
    static const QRegularExpression number(QStringLiteral("^line (\\d+) "));
    return number.match(message).captured(1).toInt();
}

} // namespace

// Qt Test calls a slot ending in _data first and then runs the slot it is named after once per
// row; agreesWithBotocore has no table and runs once.
class ProfileUpdateTest : public QObject {
    Q_OBJECT

private slots:
    void update_data();
    void update();
    void refusal_data();
    void refusal();
    void agreesWithBotocore();
};

// A row holds the whole text before, the profile to update and the whole text after, so a change
// anywhere else in the file fails too. The rows fix where the keys go: at the first old credential
// key, else behind the section's last entry, else right behind the header.
void ProfileUpdateTest::update_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("after");

    const QString dev = QStringLiteral("dev");
    // A new section is set off from the text above it by one empty line.
    QTest::newRow("(a) new profile after a final line feed")
        << QStringLiteral("[default]\naws_access_key_id = OLD\n") << dev
        << QStringLiteral("[default]\naws_access_key_id = OLD\n\n[dev]\n") + keys;
    QTest::newRow("(b) keys replaced, region and following section kept")
        << QStringLiteral("[dev]\naws_access_key_id = OLD\nregion = eu-west-1\n\n[prod]\nx = 1\n")
        << dev
        << QStringLiteral("[dev]\n") + keys +
               QStringLiteral("region = eu-west-1\n\n[prod]\nx = 1\n");
    QTest::newRow("(c) profile is the last section, without credential keys")
        << QStringLiteral("[default]\nx = 1\n\n[dev]\na = 1\nb = 2\nc = 3\n") << dev
        << QStringLiteral("[default]\nx = 1\n\n[dev]\na = 1\nb = 2\nc = 3\n") + keys;
    // The last line has no line break and gets none, because the insertion is made further up.
    QTest::newRow("(d) empty body before another section")
        << QStringLiteral("[dev]\n[prod]\nx = 1") << dev
        << QStringLiteral("[dev]\n") + keys + QStringLiteral("[prod]\nx = 1");
    // With nothing above the new section, no empty line is put before it.
    QTest::newRow("empty text") << QString() << dev << QStringLiteral("[dev]\n") + keys;
    // Two line breaks are added here: one ends the old last line and one makes the gap.
    QTest::newRow("no final line feed") << QStringLiteral("[default]\nx = 1") << dev
                                        << QStringLiteral("[default]\nx = 1\n\n[dev]\n") + keys;
    // A line of spaces counts as blank, so no second empty line is added.
    QTest::newRow("a blank last line is the gap")
        << QStringLiteral("[default]\nx = 1\n  \n") << dev
        << QStringLiteral("[default]\nx = 1\n  \n[dev]\n") + keys;
    // The header's missing line break has to be added first, or the first key would end up on the
    // header's line.
    QTest::newRow("header is the last line") << QStringLiteral("[default]\nx = 1\n[dev]") << dev
                                             << QStringLiteral("[default]\nx = 1\n[dev]\n") + keys;
    // The first of the three line breaks ends the header, so two empty lines remain, and the keys
    // go above them.
    QTest::newRow("header followed only by empty lines")
        << QStringLiteral("[dev]\n\n\n") << dev
        << QStringLiteral("[dev]\n") + keys + QStringLiteral("\n\n");
    QTest::newRow("surrounding spaces kept and matched exactly")
        << QStringLiteral("[dev]\na = 1\n[ dev ]\nb = 2\n") << QStringLiteral(" dev ")
        << QStringLiteral("[dev]\na = 1\n[ dev ]\nb = 2\n") + keys;
    // " dev " and "dev" are two profiles, so a second section is added and the spaces are written
    // into its header.
    QTest::newRow("surrounding spaces do not match the bare name")
        << QStringLiteral("[dev]\na = 1") << QStringLiteral(" dev ")
        << QStringLiteral("[dev]\na = 1\n\n[ dev ]\n") + keys;
    // The name reaches to the last ], so "[[a]]" names the profile "[a]".
    QTest::newRow("brackets in the name")
        << QStringLiteral("[[a]]\nk = 1\n") << QStringLiteral("[a]")
        << QStringLiteral("[[a]]\nk = 1\n") + keys;
    // The accented letter takes two bytes in UTF-8, so an offset counted in characters would cut
    // the text in the wrong place.
    QTest::newRow("name beyond ASCII")
        << QStringLiteral("[d\u00e9v]\naws_access_key_id = OLD\n") << QStringLiteral("d\u00e9v")
        << QStringLiteral("[d\u00e9v]\n") + keys;

    // Only the credential keys go, with their continuation lines; the rest of the section
    // stays where it was.
    QTest::newRow("region and comments kept where they are")
        << QStringLiteral("[dev]\n# work account\naws_access_key_id = OLD\nregion = eu-west-1\n"
                          "aws_secret_access_key = OLDS\naws_session_token = OLDT\n\n"
                          "# production below: ask before use\n[prod]\nx = 1\n")
        << dev
        << QStringLiteral("[dev]\n# work account\n") + keys +
               QStringLiteral("region = eu-west-1\n\n# production below: ask before use\n"
                              "[prod]\nx = 1\n");
    // The keys land where AWS_Secret_Access_Key stood, as it is the first old key whatever its
    // kind. The security token goes without a successor, and a key followed by a colon is
    // recognised like one followed by =.
    QTest::newRow("keys in any case, and the old security token")
        << QStringLiteral("[dev]\noutput = json\nAWS_Secret_Access_Key = OLD\n"
                          "aws_security_token = OLD\nAws_Access_Key_Id: OLD\n")
        << dev << QStringLiteral("[dev]\noutput = json\n") + keys;
    // U+212A, the Kelvin sign, becomes a plain k in lower case, so a reader that lowers keys by
    // Unicode rules sees aws_access_key_id here. Left in place, it would be a second line for the
    // same key.
    QTest::newRow("a key that lowers to a credential key beyond ASCII")
        << QStringLiteral("[dev]\naws_access_\u212aey_id = OLD\nregion = r\n") << dev
        << QStringLiteral("[dev]\n") + keys + QStringLiteral("region = r\n");
    QTest::newRow("continuation lines go with their key")
        << QStringLiteral("[dev]\naws_session_token = OLD\n  more\n\t more\nregion = r\n") << dev
        << QStringLiteral("[dev]\n") + keys + QStringLiteral("region = r\n");
    // The comment and the empty line do not end the value: "  more" still belongs to the old token
    // and goes, while the two lines before it stay.
    QTest::newRow("a comment and a blank line inside an old value stay")
        << QStringLiteral("[dev]\naws_session_token = OLD\n# note\n\n  more\nregion = r\n") << dev
        << QStringLiteral("[dev]\n") + keys + QStringLiteral("# note\n\nregion = r\n");
    // The second line is indented deeper than region and is therefore part of region's value.
    // Removing it would change region, so it stays and the new keys go behind it.
    QTest::newRow("a key line that continues another key's value is its value")
        << QStringLiteral("[dev]\nregion = r\n  aws_access_key_id = X\n") << dev
        << QStringLiteral("[dev]\nregion = r\n  aws_access_key_id = X\n") + keys;
    QTest::newRow("other sections' credential keys untouched")
        << QStringLiteral("[prod]\naws_access_key_id = P\n[dev]\naws_access_key_id = D\n"
                          "[qa]\naws_access_key_id = Q\n")
        << dev
        << QStringLiteral("[prod]\naws_access_key_id = P\n[dev]\n") + keys +
               QStringLiteral("[qa]\naws_access_key_id = Q\n");
    // The old key goes together with its unfinished line, and the new last line ends with a line
    // break.
    QTest::newRow("old key as the unterminated last line")
        << QStringLiteral("[dev]\nregion = r\naws_session_token = OLD") << dev
        << QStringLiteral("[dev]\nregion = r\n") + keys;

    // Headers as the AWS tools recognise them: white space around, text after the last ']'.
    QTest::newRow("header with a note behind it")
        << QStringLiteral("[dev] # main account\nk = 1\n") << dev
        << QStringLiteral("[dev] # main account\nk = 1\n") + keys;
    QTest::newRow("header with white space around it")
        << QStringLiteral("  [dev] \nk = 1\n[prod]\nx = 2\n") << dev
        << QStringLiteral("  [dev] \nk = 1\n") + keys + QStringLiteral("[prod]\nx = 2\n");
    QTest::newRow("following header with a trailing space stays a section")
        << QStringLiteral("[dev]\naws_access_key_id = 1\n[prod] \nk = 2\n") << dev
        << QStringLiteral("[dev]\n") + keys + QStringLiteral("[prod] \nk = 2\n");
    // "  [prod]" is deeper than k and so continues its value. The section reaches as far as [qa],
    // and the keys go behind the continuation, not between k and its value.
    QTest::newRow("indented header that continues a value is body")
        << QStringLiteral("[dev]\nk = 1\n  [prod]\n[qa]\ny = 1") << dev
        << QStringLiteral("[dev]\nk = 1\n  [prod]\n") + keys + QStringLiteral("[qa]\ny = 1");
    // New key lines indented as deep as the entry before them or the header behind them leave
    // every line around them what it was.
    const QString indentedKeys =
        QStringLiteral("  aws_access_key_id = AKNEW\n  aws_secret_access_key = SKNEW\n"
                       "  aws_session_token = STNEW\n");
    // The indent comes from j, the entry right above, and not from k. With k's four spaces the
    // first new key would be deeper than j and be read as more of j's value.
    QTest::newRow("indented entries: the keys take the indent of the last")
        << QStringLiteral("[dev]\n    k = 1\n  j = 2\n[prod]\nx = 2\n") << dev
        << QStringLiteral("[dev]\n    k = 1\n  j = 2\n") + indentedKeys +
               QStringLiteral("[prod]\nx = 2\n");
    // Without the indent, "  region = r" would be deeper than the line above it and become part of
    // the session token's value.
    QTest::newRow("indented old key: the keys take its indent")
        << QStringLiteral("[dev]\n  aws_access_key_id = OLD\n  region = r\n") << dev
        << QStringLiteral("[dev]\n") + indentedKeys + QStringLiteral("  region = r\n");
    // The same danger with a header: behind unindented keys, "  [prod]" would continue the token's
    // value and the section would vanish. The keys go directly behind [dev], so the comment stays
    // next to [prod].
    QTest::newRow("empty body, indented following header: the keys take its indent")
        << QStringLiteral("[dev]\n# c\n  [prod]\nx = 2\n") << dev
        << QStringLiteral("[dev]\n") + indentedKeys + QStringLiteral("# c\n  [prod]\nx = 2\n");
    // DEFAULT lends its keys to the other sections when read, but its lines are not dev's: the key
    // there stays and dev gets one of its own.
    QTest::newRow("DEFAULT section left as it is")
        << QStringLiteral("[DEFAULT]\naws_access_key_id = x\n[dev]\nk = 1\n") << dev
        << QStringLiteral("[DEFAULT]\naws_access_key_id = x\n[dev]\nk = 1\n") + keys;

    // New lines take the file's first line break: CR LF or LF.
    QTest::newRow("CR LF (a) new profile")
        << crlf(QStringLiteral("[default]\nx = 1\n")) << dev
        << crlf(QStringLiteral("[default]\nx = 1\n\n[dev]\n") + keys);
    // crlf is applied to both sides, so the expected result is that of the LF row (b) but for its
    // line breaks.
    QTest::newRow("CR LF (b) replaced in place")
        << crlf(QStringLiteral("[dev]\naws_access_key_id = 1\nregion = r\n\n# c\n[prod]\nx = 1\n"))
        << dev
        << crlf(QStringLiteral("[dev]\n") + keys +
                QStringLiteral("region = r\n\n# c\n[prod]\nx = 1\n"));
    QTest::newRow("CR LF (c) last section")
        << crlf(QStringLiteral("[default]\nx = 1\n\n[dev]\na = 1\n")) << dev
        << crlf(QStringLiteral("[default]\nx = 1\n\n[dev]\na = 1\n") + keys);
    QTest::newRow("CR LF (d) empty body")
        << crlf(QStringLiteral("[dev]\n[prod]\nx = 1")) << dev
        << crlf(QStringLiteral("[dev]\n") + keys + QStringLiteral("[prod]\nx = 1"));
    QTest::newRow("CR LF without final line break")
        << crlf(QStringLiteral("[default]\nx = 1")) << dev
        << crlf(QStringLiteral("[default]\nx = 1\n\n[dev]\n") + keys);
    // The header has no line break to copy, so the one it gets is also taken from the first line
    // of the file.
    QTest::newRow("CR LF header as the unterminated last line")
        << crlf(QStringLiteral("[default]\nx = 1\n[dev]")) << dev
        << crlf(QStringLiteral("[default]\nx = 1\n[dev]\n") + keys);
    // Lone CRs become LFs, so that every reader sees the same lines; CR LF stays.
    QTest::newRow("lone CRs between sections")
        << cr(QStringLiteral("[dev]\naws_session_token = 1\n[prod]\nk = 2\n")) << dev
        << QStringLiteral("[dev]\n") + keys + QStringLiteral("[prod]\nk = 2\n");
    QTest::newRow("lone CRs, new profile") << cr(QStringLiteral("[default]\nx = 1\n")) << dev
                                           << QStringLiteral("[default]\nx = 1\n\n[dev]\n") + keys;
    // The final CR turns into the LF that ends the header, so no further line break is needed
    // before the keys.
    QTest::newRow("header alone, final lone CR")
        << QStringLiteral("[dev]\r") << dev << QStringLiteral("[dev]\n") + keys;
    // The first line break of the file decides, not the nearest: the keys end in LF although dev's
    // own header ends in CR LF.
    QTest::newRow("LF file with one CR LF header line")
        << QStringLiteral("[default]\nx = 1\n[dev]\r\na = 1\n") << dev
        << QStringLiteral("[default]\nx = 1\n[dev]\r\na = 1\n") + keys;
    // The first break is a lone CR, which counts as the LF it turns into, so the new lines end in
    // LF. "x =" is an entry with an empty value, hence the keys go behind it and above the two
    // blank lines.
    QTest::newRow("lone CR, CR LF and LF mixed: only the lone CRs change")
        << QStringLiteral("[dev]\rk = 1\r\nx =\n\r\r\n") << dev
        << QStringLiteral("[dev]\nk = 1\r\nx =\n") + keys + QStringLiteral("\n\r\n");
    // The lone CR becomes an LF even though the file's new lines end in CR LF; "  b" stays a
    // continuation of x either way.
    QTest::newRow("CR LF file with a lone CR before a continuation")
        << QStringLiteral("[prod]\r\nx = a\r  b\r\n[dev]\r\naws_access_key_id = 1\r\n") << dev
        << QStringLiteral("[prod]\r\nx = a\n  b\r\n[dev]\r\n") + crlf(keys);
}

// The second comparison sets an update of the updated text against a direct update of the
// original. The two agree only if place, indent and line breaks of the keys are the same after two
// updates as after one.
void ProfileUpdateTest::update() {
    QFETCH(QString, before);
    QFETCH(QString, profile);
    QFETCH(QString, after);

    QCOMPARE(updated(before, profile, fresh), after);
    // A second Apply of the profile replaces its keys again instead of adding more.
    QCOMPARE(updated(after, profile, newer), updated(before, profile, newer));
}

void ProfileUpdateTest::refusal_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("reason"); // without "; the AWS tools cannot read this file"

    // "  [dev]" is indented but follows a header, so there is no value it could continue, and it
    // counts as a header.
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
    QTest::newRow("value without a key")
        << QStringLiteral("[dev]\n = wJalrXUtnFEMI\n") << "line 2 has no key before its =";
    // An indented line needs an entry above it to continue. Right behind a header there is none,
    // so the line is judged by itself.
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
    // The lines behind the mark are in order, so the mark by itself is enough for a refusal.
    QTest::newRow("byte order mark")
        << QStringLiteral("\ufeff[dev]\nk = 1\n") << "line 1 starts with a byte order mark";
}

// Nothing is written and the reason names the line by number without quoting it.
void ProfileUpdateTest::refusal() {
    QFETCH(QString, before);
    QFETCH(QString, reason);

    try {
        // The profile is dev in all the rows, though some faults lie in other sections: a fault
        // anywhere in the text refuses the update.
        updated(before, QStringLiteral("dev"), fresh);
        QFAIL("the text was accepted");
    } catch (const FileError &error) {
        // The whole message is compared, so a quoted piece of the line would fail here too.
        QCOMPARE(error.message(), reason + QStringLiteral("; the AWS tools cannot read this file"));
    }
}

namespace {

// before without the lines that an update of dev's keys drops: in its section, the entries of
// credential keys and their continuation lines.
QString keptOf(const QString &before) {
    // Rebuilds by a separate pass what the update should leave in place. inDev changes at headers
    // alone; inOldKey is decided anew at an entry or a header and holds for the lines in between.
    // The text must be one that readFileStructure accepts.
    const QByteArray bytes = before.toUtf8();
    QByteArray kept;
    bool inDev = false;
    bool inOldKey = false;
    readFileStructure(bytes, [&](const FileLine &line) {
        if (line.kind == FileLine::Kind::Header)
            inDev = line.name == "dev";
        // Comments and blank lines do not reset the flag, so a continuation that follows them
        // still counts as part of the old key.
        if (line.kind == FileLine::Kind::Entry || line.kind == FileLine::Kind::Header)
            inOldKey = inDev && line.kind == FileLine::Kind::Entry &&
                       std::any_of(std::begin(credentialKeys), std::end(credentialKeys),
                                   [&](const char *key) { return sameKey(line.name, key); });
        // A comment or blank line inside an old value is kept although inOldKey is set, as in the
        // table row with "# note".
        const bool dropped = inOldKey && (line.kind == FileLine::Kind::Entry ||
                                          line.kind == FileLine::Kind::Continuation);
        // From line.start up to line.next, so a line takes its own line break along, whichever
        // kind it is.
        if (!dropped)
            kept += bytes.sliced(line.start, line.next - line.start);
    });
    return QString::fromUtf8(kept);
}

// The search stops at the end of the shorter text, so the result never exceeds either length; it
// equals b's length when a starts with all of b.
qsizetype commonPrefix(QStringView a, QStringView b) {
    return std::mismatch(a.begin(), a.begin() + std::min(a.size(), b.size()), b.begin()).first -
           a.begin();
}

// The same from the end, by walking both texts backwards.
qsizetype commonSuffix(QStringView a, QStringView b) {
    return std::mismatch(a.rbegin(), a.rbegin() + std::min(a.size(), b.size()), b.rbegin()).first -
           a.rbegin();
}

} // namespace

// Generated files, each line drawn from a table of the forms people write by hand, against
// botocore's reading of them before and after the update of [dev]: the update refuses exactly
// the files botocore refuses (naming the line it names), and otherwise the result reads back
// with every other section as before and dev's keys but the credential keys as before, while
// the bytes outside dev's old credential key lines stay as they were and new lines take the
// file's line ending. The structure reader's reading of every section must equal botocore's
// too, as the signing-key lookup relies on it.
void ProfileUpdateTest::agreesWithBotocore() {
    // Several names differ from dev only by case, spaces or a bracket, so that a loose match would
    // change the wrong section. A file draws up to four of them without replacement, so the list
    // must hold at least four.
    const QStringList names = {QStringLiteral("dev"),         QStringLiteral("default"),
                               QStringLiteral("prod"),        QStringLiteral("Dev"),
                               QStringLiteral(" dev "),       QStringLiteral("dev]"),
                               QStringLiteral("profile dev"), QStringLiteral("DEFAULT")};
    // As the name reaches to the last ], the form "[%1] ] " turns dev into the name "dev] ". The
    // no-break space in the last form is white space to Python, though it is not ASCII.
    const QStringList headers = {QStringLiteral("[%1]"),        QStringLiteral("[%1]"),
                                 QStringLiteral("[%1] # note"), QStringLiteral("  [%1]"),
                                 QStringLiteral("[%1] "),       QStringLiteral("\t[%1]\t; x"),
                                 QStringLiteral("[%1] ] "),     QStringLiteral("\u00a0[%1]")};
    // %1 a key number, %2 a value.
    const QStringList bodyLines = {QStringLiteral("key%1 = %2"),
                                   QStringLiteral("key%1 = %2"),
                                   QStringLiteral("key%1=%2"),
                                   QStringLiteral("key%1: %2"),
                                   QStringLiteral("key%1 ="),
                                   QStringLiteral("  key%1 = %2"),
                                   QStringLiteral("  more %2"),
                                   QStringLiteral("\tmore %2"),
                                   QStringLiteral("\u3000more %2"),
                                   QStringLiteral("# [dev]"),
                                   QStringLiteral("; [prod]"),
                                   QStringLiteral("   # note"),
                                   QString(),
                                   QStringLiteral("   "),
                                   QStringLiteral("  [dev]"),
                                   QStringLiteral("  [prod] "),
                                   QStringLiteral("key%1 = a#b"),
                                   QStringLiteral("region = %2"),
                                   QStringLiteral("aws_access_key_id = %2"),
                                   QStringLiteral("AWS_Session_Token: %2"),
                                   QStringLiteral("  aws_secret_access_key = %2"),
                                   QStringLiteral("aws_security_token = %2")};
    // Lines the AWS tools refuse, or refuse in some places (a key of any case repeated, an
    // indented line with nothing to continue, a line before every section).
    const QStringList faultLines = {QStringLiteral("[]"),         QStringLiteral("%2"),
                                    QStringLiteral("= %2"),       QStringLiteral("[dev"),
                                    QStringLiteral("Key%1 = %2"), QStringLiteral("  more %2")};
    const QStringList lineBreaks = {QStringLiteral("\n"), QStringLiteral("\r\n"),
                                    QStringLiteral("\r")};
    // A file may have one of these above its first section. The first two are allowed there; the
    // third is a key outside any section and makes the file one to refuse.
    const QStringList topLines = {QStringLiteral("# credentials"), QString(),
                                  QStringLiteral("key0 = %2")};

    // The seed is fixed, so a run draws the same files as the one before and the file number in a
    // failure can be looked up again.
    QRandomGenerator random(20'261'216);
    // Entries have equal chances, so a form that is listed twice, like the plain header, comes up
    // twice as often.
    const auto pick = [&random](const QStringList &choices) {
        return choices.at(random.bounded(choices.size()));
    };
    constexpr int files = 400;
    QTemporaryDir folder;
    // befores, afters and reasons have one element per file, at the file's number. paths has two:
    // the text before at 2 * file and the text after at 2 * file + 1.
    QStringList befores;
    QStringList afters; // null where the update refused
    QStringList reasons;
    QStringList paths;
    for (int file = 0; file < files; ++file) {
        // About one file in six draws a new line break for every line; the others use one kind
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
        for (int section = random.bounded(1, 5); section > 0; --section) {
            // One time in twelve the name comes from the full list, which may repeat a section
            // already in the file. Such a name is not taken out of unused and can turn up again
            // later.
            const QString name = random.bounded(12) == 0
                                     ? pick(names)
                                     : unused.takeAt(random.bounded(unused.size()));
            text += pick(headers).arg(name) + lineBreak();
            for (int line = random.bounded(5); line > 0; --line) {
                // Holds the file's number and the length of the text so far, as in v7-31. The text
                // grows with each line, so no two values are alike and one read from the wrong
                // line is noticed; the "v7-" part is what the refusal check below searches for.
                const QString value = QStringLiteral("v%1-%2").arg(file).arg(text.size());
                // replace is used because arg() fills the lowest marker present: in a line that
                // has %2 alone, it would put the key number where the value belongs. Ten key
                // numbers are few enough for repeats within a section.
                const QString body =
                    pick(random.bounded(16) == 0 ? faultLines : bodyLines)
                        .replace(QStringLiteral("%1"), QString::number(random.bounded(10)))
                        .replace(QStringLiteral("%2"), value);
                text += body + lineBreak();
            }
        }
        // One file in three loses its final line break, two characters for CR LF and one
        // otherwise. There is always one to remove, as the text has at least one header.
        if (random.bounded(3) == 0)
            text.chop(text.endsWith(QStringLiteral("\r\n")) ? 2 : 1);

        QString after;
        QString reason;
        try {
            // When this throws, after stays null, and that is how the second loop tells a refusal
            // from a result.
            after = updated(text, QStringLiteral("dev"), fresh);
        } catch (const FileError &error) {
            reason = error.message();
        }
        befores.append(text);
        afters.append(after);
        reasons.append(reason);
        for (const auto &[name, content] : {std::pair{QStringLiteral("before-%1"), text},
                                            std::pair{QStringLiteral("after-%1"), after}}) {
            const QString path = folder.filePath(name.arg(file));
            // Closed at the end of the loop body, so the bytes are on file before botocore reads
            // it. A refused update writes an empty file, which keeps the two paths per file in
            // step and whose reading is not looked at.
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(content.toUtf8());
            paths.append(path);
        }
    }

    const QJsonObject readings = botocoreReadings(paths);
    int accepted = 0;
    int keptKeys = 0; // files whose dev section kept keys of its own besides the new ones
    for (int file = 0; file < files; ++file) {
        const QString label = QStringLiteral("file %1").arg(file);
        const QString &before = befores.at(file);
        const QJsonObject old = readings.value(paths.at(2 * file)).toObject();
        // A path without a reading gives an empty object, which has no "error" either and would
        // otherwise pass for a file botocore accepted.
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
            // The values in this file start with its number, so their absence shows that the
            // message gives none of them away.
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
        for (const QString &name : names) {
            // Reads the text before the update. A section that is absent must give no value at
            // all, which differs from a section without entries.
            const auto ours = sectionEntries(before.toUtf8(), name.toUtf8());
            QCOMPARE(ours.has_value(), sections.contains(name));
            if (ours)
                QCOMPARE(toJson(*ours), sections.value(name).toObject());
        }

        // What botocore must read after the update: dev's own keys but the credential keys
        // as before, and the keys of DEFAULT where dev has none.
        QJsonObject expected = sections;
        // A dev section that does not exist yet will show DEFAULT's keys as soon as it is added,
        // so the expectation starts from those.
        QJsonObject dev = sections.contains(u"dev") ? sections.value(u"dev").toObject() : defaults;
        for (const char *key : credentialKeys)
            dev.remove(QLatin1String(key));
        // Must come after the removal above. A credential key in dev hides the one in DEFAULT;
        // once dev's is dropped, DEFAULT's shows through, for instance an aws_security_token that
        // the update leaves there. The three new keys are inserted last because they win over
        // both.
        for (auto entry = defaults.constBegin(); entry != defaults.constEnd(); ++entry) {
            if (!dev.contains(entry.key()))
                dev.insert(entry.key(), entry.value());
        }
        // dev now holds all of DEFAULT's keys, so being larger means that it has at least one key
        // of its own; the comparison adds 1 or 0.
        keptKeys += dev.size() > defaults.size();
        dev.insert(QStringLiteral("aws_access_key_id"), fresh.AccessKeyId);
        dev.insert(QStringLiteral("aws_secret_access_key"), fresh.SecretAccessKey);
        dev.insert(QStringLiteral("aws_session_token"), fresh.SessionToken);
        expected.insert(QStringLiteral("dev"), dev);
        const QJsonObject now = readings.value(paths.at(2 * file + 1)).toObject();
        // Compares all the sections at once, so a change to another section, or one gained or
        // lost, fails as well.
        QCOMPARE(now.value(QStringLiteral("sections")).toObject(), expected);

        // The update is the kept bytes with one insertion whose only line breaks are the
        // file's own, and it ends with one of them.
        const QString kept = keptOf(withLfForLoneCr(before));
        // Holds as the length of the insertion only if nothing else changed, which the prefix and
        // suffix check below establishes.
        const qsizetype inserted = after.size() - kept.size();
        QVERIFY2(inserted > 0, qPrintable(label));
        const qsizetype prefix = commonPrefix(after, kept);
        // The sum may exceed kept's length, because the insertion can share characters with its
        // surroundings: for "ab" turned into "aab" the prefix is 1 and the suffix 2. A second
        // change elsewhere would leave part of kept uncovered and the sum too small.
        QVERIFY2(prefix + commonSuffix(after, kept) >= kept.size(), qPrintable(label));
        QString added = after.sliced(std::min(prefix, kept.size()), inserted);
        // Stays LF for a file without any line break. Otherwise the first one is taken after lone
        // CRs have become LFs, and the pattern tries CR LF first so that the pair is captured
        // whole.
        QString firstBreak = QStringLiteral("\n");
        static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
        if (const auto match = lineBreak.match(withLfForLoneCr(before)); match.hasMatch())
            firstBreak = match.captured();
        // What is left shows a foreign line break: a CR LF put into an LF file leaves a CR behind,
        // and a bare LF put into a CR LF file leaves that LF.
        added.remove(firstBreak);
        QVERIFY2(!added.contains(u'\r') && !added.contains(u'\n'), qPrintable(label));

        // Updating the result again must match a direct update with the newer keys, as in
        // update(), here for the generated forms.
        QCOMPARE(updated(after, QStringLiteral("dev"), newer),
                 updated(before, QStringLiteral("dev"), newer));
    }
    // The table must give both outcomes in number, and profiles whose other keys stay.
    QVERIFY2(accepted > files / 4 && accepted < files * 3 / 4,
             qPrintable(QStringLiteral("%1 of %2 accepted").arg(accepted).arg(files)));
    // Guards the test itself: with 160 accepted files, more than 20 must have kept keys of dev's
    // own, or a change to the tables has left the check above with too little to compare.
    QVERIFY2(keptKeys > accepted / 8, qPrintable(QString::number(keptKeys)));
}

QTEST_GUILESS_MAIN(ProfileUpdateTest)
#include "profile_update_test.moc"
