#include "core/aws/files/file_structure.h"

#include "core/model/errors.h"

#include <QList>
#include <QSet>
#include <QString>
#include <algorithm>
#include <cstring>
#include <optional>

namespace {

// The length in bytes of the white space character that text starts with, or 0. White space is
// what Python's str.isspace() calls so: the parser strips lines and measures indents by it.
qsizetype spaceAt(QByteArrayView text) {
    const auto byte = [text](qsizetype at) { return at < text.size() ? uchar(text[at]) : 0; };
    const uchar first = byte(0);
    if ((first >= 0x09 && first <= 0x0d) || (first >= 0x1c && first <= 0x20))
        return 1;
    const uchar second = byte(1);
    const uchar third = byte(2);
    switch (first) {
    case 0xc2: // U+0085, U+00A0
        return second == 0x85 || second == 0xa0 ? 2 : 0;
    case 0xe1: // U+1680
        return second == 0x9a && third == 0x80 ? 3 : 0;
    case 0xe2: // U+2000 to U+200A, U+2028, U+2029, U+202F; U+205F
        if (second == 0x80)
            return (third >= 0x80 && third <= 0x8a) || third == 0xa8 || third == 0xa9 ||
                           third == 0xaf
                       ? 3
                       : 0;
        return second == 0x81 && third == 0x9f ? 3 : 0;
    case 0xe3: // U+3000
        return second == 0x80 && third == 0x80 ? 3 : 0;
    default:
        return 0;
    }
}

// The length in bytes of the white space character that text ends with, or 0.
qsizetype spaceBefore(QByteArrayView text) {
    for (qsizetype length = 1; length <= std::min<qsizetype>(3, text.size()); ++length) {
        if (spaceAt(text.last(length)) == length)
            return length;
    }
    return 0;
}

QByteArrayView withoutLeadingSpace(QByteArrayView text) {
    while (const qsizetype length = spaceAt(text))
        text = text.sliced(length);
    return text;
}

QByteArrayView withoutTrailingSpace(QByteArrayView text) {
    while (const qsizetype length = spaceBefore(text))
        text.chop(length);
    return text;
}

// Where an entry's key ends: its first '=' or ':'.
qsizetype delimiterOf(QByteArrayView line) {
    const auto found =
        std::find_if(line.begin(), line.end(), [](char c) { return c == '=' || c == ':'; });
    return found == line.end() ? -1 : found - line.begin();
}

// The section name of a header line ("[" first, a later "]" with something between).
std::optional<QByteArrayView> headerName(QByteArrayView line) {
    if (!line.startsWith('['))
        return std::nullopt;
    const qsizetype close = line.lastIndexOf(']');
    if (close < 2)
        return std::nullopt;
    return line.sliced(1, close - 1);
}

bool isAscii(QByteArrayView text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return uchar(c) < 0x80; });
}

// A section name as a reason shows it: on one line, and short.
QString shown(QByteArrayView name) {
    constexpr qsizetype longest = 40;
    const QString whole = QString::fromUtf8(name);
    QString text = whole.first(std::min(whole.size(), longest));
    for (QChar &c : text) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line ||
            c.category() == QChar::Separator_Paragraph)
            c = QChar::ReplacementCharacter;
    }
    return whole.size() > longest ? text + u'\u2026' : text;
}

[[noreturn]] void refuse(qsizetype number, const QString &fault) {
    throw FileError(QStringLiteral("line %1 %2; the AWS tools cannot read this file")
                        .arg(QString::number(number), fault));
}

constexpr QByteArrayView defaultSection = "DEFAULT";
constexpr QByteArrayView byteOrderMark = "\xef\xbb\xbf";

// The parser's state from line to line, and the rules of each kind of line.
class StructureReader {
public:
    StructureReader(QByteArrayView text, const LineVisitor &visit) : _text(text), _visit(visit) {
        _sections.reserve(text.size() / 256);
    }

    void readAll() {
        qsizetype start = 0;
        qsizetype lineFeed = -1; // the first at or after start, or the text's end
        for (qsizetype number = 1; start < _text.size(); ++number) {
            // A line feed ends nearly every line; a lone CR may end one before it.
            if (lineFeed < start)
                lineFeed = find('\n', start, _text.size());
            const qsizetype end = find('\r', start, lineFeed);
            qsizetype next = end;
            if (next < _text.size())
                next += _text.sliced(next).startsWith("\r\n") ? 2 : 1;
            readLine(number, start, end, next);
            start = next;
        }
    }

private:
    // The first c in [from, to), or to.
    qsizetype find(char c, qsizetype from, qsizetype to) const {
        const void *found = std::memchr(_text.data() + from, c, size_t(to - from));
        return found ? static_cast<const char *>(found) - _text.data() : to;
    }

    void readLine(qsizetype number, qsizetype start, qsizetype end, qsizetype next) {
        const QByteArrayView line = _text.sliced(start, end - start);
        const QByteArrayView visible = withoutTrailingSpace(withoutLeadingSpace(line));
        FileLine parsed{.kind = FileLine::Kind::Blank,
                        .start = start,
                        .end = end,
                        .next = next,
                        .indent = line.first(visible.data() - line.data()),
                        .name = {},
                        .value = {}};
        if (visible.startsWith('#') || visible.startsWith(';'))
            parsed.kind = FileLine::Kind::Comment;
        else if (!visible.isEmpty())
            readVisibleLine(number, visible, parsed);
        _visit(parsed);
    }

    void readVisibleLine(qsizetype number, QByteArrayView visible, FileLine &line) {
        const qsizetype level = indentLevel(line.indent);
        if (_section && _afterEntry && level > _indentLevel) {
            line.kind = FileLine::Kind::Continuation;
            line.value = visible;
            return;
        }
        _indentLevel = level;
        if (const std::optional<QByteArrayView> name = headerName(visible))
            readHeader(number, *name, line);
        else if (!_section)
            refuse(number, visible.startsWith(byteOrderMark)
                               ? QStringLiteral("starts with a byte order mark")
                               : QStringLiteral("comes before any section"));
        else
            readEntry(number, visible, line);
    }

    void readHeader(qsizetype number, QByteArrayView name, FileLine &line) {
        if (_sections.contains(name))
            refuse(number, QStringLiteral("repeats the section [%1]").arg(shown(name)));
        if (name != defaultSection)
            _sections.insert(name);
        _section = name;
        _sectionKeys.clear();
        _afterEntry = false;
        line.kind = FileLine::Kind::Header;
        line.name = name;
    }

    void readEntry(qsizetype number, QByteArrayView visible, FileLine &line) {
        const qsizetype delimiter = delimiterOf(visible);
        if (delimiter < 0) {
            refuse(number,
                   visible.startsWith('[')
                       ? QStringLiteral("is not a whole section header")
                       : QStringLiteral(
                             "is neither a section header, a key with a value nor a comment"));
        }
        const QByteArrayView key = withoutTrailingSpace(visible.first(delimiter));
        if (key.isEmpty())
            refuse(number,
                   QStringLiteral("has no key before its %1").arg(QChar(visible[delimiter])));
        QList<QByteArrayView> &keys = *_section == defaultSection ? _defaultKeys : _sectionKeys;
        if (std::any_of(keys.cbegin(), keys.cend(),
                        [key](QByteArrayView seen) { return sameKey(seen, key); }))
            refuse(number,
                   QStringLiteral("repeats a key of the section [%1]").arg(shown(*_section)));
        keys.append(key);
        _afterEntry = true;
        line.kind = FileLine::Kind::Entry;
        line.name = key;
        line.value = withoutLeadingSpace(visible.sliced(delimiter + 1));
    }

    // How deep a line is indented, in characters: the parser compares lines by it.
    static qsizetype indentLevel(QByteArrayView indent) {
        if (isAscii(indent))
            return indent.size();
        qsizetype level = 0;
        for (qsizetype at = 0; at < indent.size(); at += spaceAt(indent.sliced(at)))
            ++level;
        return level;
    }

    const QByteArrayView _text;
    const LineVisitor &_visit;
    // A section other than DEFAULT occurs once, so its keys are only those since its header;
    // there are few of them.
    QSet<QByteArrayView> _sections;
    QList<QByteArrayView> _sectionKeys;
    QList<QByteArrayView> _defaultKeys;
    std::optional<QByteArrayView> _section;
    bool _afterEntry = false; // a deeper indented line continues the last entry
    qsizetype _indentLevel = 0;
};

} // namespace

void readFileStructure(QByteArrayView text, const LineVisitor &visit) {
    StructureReader(text, visit).readAll();
}

bool sameKey(QByteArrayView a, QByteArrayView b) {
    if (isAscii(a) && isAscii(b))
        return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
    return QString::fromUtf8(a).toLower() == QString::fromUtf8(b).toLower();
}
