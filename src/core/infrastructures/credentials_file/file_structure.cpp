/*
 * Splits the text of a credentials or config file into classified lines, then builds the sections
 * and values from them. The first pass walks the text once, carrying the current section, the keys
 * seen and the last indent, because the meaning of a line depends on those before it; it throws at
 * the first line the AWS tools would refuse. The second pass does no checking of its own and
 * relies on that order, so it must get the same text and the unchanged list of the first. Names
 * are views, so the text has to outlive the lines.
 */
#include "file_structure.h"

#include "domains/errors.h"

#include <QSet>
#include <algorithm>
#include <optional>

namespace {

// White space as Python's str.isspace() has it, which the parser strips and measures indents by.
bool isSpace(QChar c) {
    // Each of these characters fits one UTF-16 unit, so half of a surrogate pair never matches.
    const char16_t u = c.unicode();
    return (u >= 0x09 && u <= 0x0d) || (u >= 0x1c && u <= 0x20) || u == 0x85 || u == 0xa0 ||
           u == 0x1680 || (u >= 0x2000 && u <= 0x200a) || u == 0x2028 || u == 0x2029 ||
           u == 0x202f || u == 0x205f || u == 0x3000;
}

qsizetype leadingSpaces(QStringView text) {
    qsizetype count = 0;
    while (count < text.size() && isSpace(text[count]))
        ++count;
    return count;
}

QStringView stripped(QStringView text) {
    text = text.sliced(leadingSpaces(text));
    while (!text.isEmpty() && isSpace(text.back()))
        text.chop(1);
    return text;
}

// Where an entry's key ends: its first '=' or ':'.
qsizetype delimiterOf(QStringView line) {
    // Whichever of the two comes first wins: "a:b=c" gives 1, so the key is "a" and the value
    // "b=c".
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == u'=' || line[i] == u':')
            return i;
    }
    return -1;
}

// The section name of a header line ("[" first, a later "]" with something between), or a null
// view when the line is none.
QStringView headerName(QStringView line) {
    if (!line.startsWith(u'['))
        return {};
    // The last "]" counts, so "[a]b]" names "a]b". In "[]" it sits at 1, below 2, and the line is
    // no header.
    const qsizetype close = line.lastIndexOf(u']');
    return close < 2 ? QStringView() : line.sliced(1, close - 1);
}

// Whether two keys are one to the AWS tools, which compare them in lower case.
bool sameKey(QStringView a, QStringView b) {
    const auto ascii = [](QStringView key) {
        return std::all_of(key.begin(), key.end(), [](QChar c) { return c.unicode() < 0x80; });
    };
    // ASCII keys, the usual case, are compared without making new strings. Others are really
    // lowered, because case folding is not the same: it makes the two Greek small sigmas equal,
    // while lower case keeps them apart.
    if (ascii(a) && ascii(b))
        return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
    return a.toString().toLower() == b.toString().toLower();
}

// A section name as a reason shows it: on one line, and short.
QString shown(QStringView name) {
    constexpr qsizetype longest = 40;
    QString text = name.first(std::min(name.size(), longest)).toString();
    for (QChar &c : text) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line ||
            c.category() == QChar::Separator_Paragraph)
            c = QChar::ReplacementCharacter;
    }
    return name.size() > longest ? text + u'\u2026' : text;
}

[[noreturn]] void refuse(qsizetype number, const QString &fault) {
    throw FileError(QStringLiteral("line %1 %2; the AWS tools cannot read this file")
                        .arg(QString::number(number), fault));
}

constexpr QStringView defaultSection = u"DEFAULT";

} // namespace

QList<FileLine> readFileStructure(QStringView text) {
    QList<FileLine> lines;
    // A section other than DEFAULT occurs once, so its keys are only those since its header;
    // there are few of them.
    QSet<QStringView> sections;
    // Only a hint that spares rehashing, at one section per 256 characters; the set still grows
    // past it.
    sections.reserve(text.size() / 256);
    QList<QStringView> sectionKeys;
    QList<QStringView> defaultKeys;
    std::optional<QStringView> section;
    bool afterEntry = false; // a deeper indented line continues the last entry
    qsizetype indentLevel = 0;

    qsizetype start = 0;
    qsizetype lineFeed = -1; // the first at or after start, or the text's end
    while (start < text.size()) {
        // A line feed ends nearly every line; a lone CR may end one before it.
        if (lineFeed < start) {
            // Searched again only once start has passed it, so a text with many lone CRs is not
            // scanned to its end for each line. In "a\rb\n" the line feed at 3 serves both lines:
            // the first ends at 1, the second runs from 2 to 3.
            lineFeed = text.indexOf(u'\n', start);
            if (lineFeed < 0)
                lineFeed = text.size();
        }
        qsizetype end = text.first(lineFeed).indexOf(u'\r', start);
        if (end < 0)
            end = lineFeed;
        qsizetype next = end;
        // A last line without a break keeps next equal to end, which is how callers can tell that
        // it has none.
        if (next < text.size())
            next += text.sliced(next).startsWith(u"\r\n") ? 2 : 1;
        const qsizetype number = lines.size() + 1;
        const QStringView line = text.sliced(start, end - start);
        const QStringView visible = stripped(line);
        FileLine parsed{FileLine::Kind::Blank, start, end, next, leadingSpaces(line), {}};
        start = next;

        // Tested first, so an indented comment below an entry does not become part of its value.
        // Comments and blank lines leave afterEntry and indentLevel alone, so a deeper line after
        // them still continues the entry.
        if (visible.startsWith(u'#') || visible.startsWith(u';')) {
            parsed.kind = FileLine::Kind::Comment;
        } else if (visible.isEmpty()) {
            parsed.kind = FileLine::Kind::Blank;
        } else if (section && afterEntry && parsed.indent > indentLevel) {
            // Comes before the header test: below an entry with indent 0, "  [x]" has indent 2 and
            // is more of the value, not a section. Its own indent is not stored, so later lines
            // are still measured against the entry.
            parsed.kind = FileLine::Kind::Continuation;
        } else if (const QStringView name = headerName(visible); !name.isNull()) {
            indentLevel = parsed.indent;
            if (sections.contains(name))
                refuse(number, QStringLiteral("repeats the section [%1]").arg(shown(name)));
            // DEFAULT is never put in the set, so its header may occur again without being
            // refused.
            if (name != defaultSection)
                sections.insert(name);
            section = name;
            sectionKeys.clear();
            // The line after a header starts an entry of its own, however deep its indent.
            afterEntry = false;
            parsed.kind = FileLine::Kind::Header;
            parsed.name = name;
        } else if (!section) {
            // U+FEFF is not among the white space above, so stripping leaves it in front, where it
            // also keeps a first "[" from being seen as a header.
            refuse(number, visible.front() == u'\ufeff'
                               ? QStringLiteral("starts with a byte order mark")
                               : QStringLiteral("comes before any section"));
        } else {
            indentLevel = parsed.indent;
            const qsizetype delimiter = delimiterOf(visible);
            if (delimiter < 0) {
                refuse(number, visible.startsWith(u'[')
                                   ? QStringLiteral("is not a whole section header")
                                   : QStringLiteral("is neither a section header, a key with "
                                                    "a value nor a comment"));
            }
            const QStringView key = stripped(visible.first(delimiter));
            if (key.isEmpty())
                refuse(number, QStringLiteral("has no key before its %1").arg(visible[delimiter]));
            // The keys of DEFAULT are kept across its repeated headers, so a key given in two
            // DEFAULT blocks is refused too; the other list starts afresh at each header.
            QList<QStringView> &keys = *section == defaultSection ? defaultKeys : sectionKeys;
            if (std::any_of(keys.cbegin(), keys.cend(),
                            [key](QStringView seen) { return sameKey(seen, key); }))
                refuse(number,
                       QStringLiteral("repeats a key of the section [%1]").arg(shown(*section)));
            keys.append(key);
            afterEntry = true;
            parsed.kind = FileLine::Kind::Entry;
            parsed.name = key;
        }
        lines.append(std::move(parsed));
    }
    return lines;
}

// The two pointers need no null check for entries and continuations: the first pass accepts an
// entry only after a header, and a continuation only after an entry. Inserting into a hash may
// move its values, so each pointer is set anew at the insertion and the old one is not used again.
SharedConfig sectionsOf(QStringView text, const QList<FileLine> &lines) {
    SharedConfig config;
    QHash<QString, QString> *section = nullptr;
    QString *value = nullptr;
    for (const FileLine &line : lines) {
        const QStringView visible = stripped(text.sliced(line.start, line.end - line.start));
        switch (line.kind) {
        case FileLine::Kind::Header:
            // A second DEFAULT header finds the same hash again and adds to it.
            section = &config[line.name.toString()];
            value = nullptr;
            break;
        case FileLine::Kind::Entry:
            // Stored in lower case, so lookups must use lower case as well.
            value = &(*section)[line.name.toString().toLower()];
            *value = stripped(visible.sliced(delimiterOf(visible) + 1)).toString();
            break;
        case FileLine::Kind::Continuation:
            *value += u'\n' + visible.toString();
            break;
        case FileLine::Kind::Blank:
            // A blank line inside a value counts: "a = 1", a blank line and "  2" give "1\n\n2".
            // Right after a header there is no value to add to.
            if (value)
                *value += u'\n';
            break;
        case FileLine::Kind::Comment:
            break;
        }
    }
    for (auto section = config.begin(); section != config.end(); ++section) {
        for (auto entry = section->begin(); entry != section->end(); ++entry) {
            // Blank lines between an entry and the next one were added as line feeds above.
            // Whether they lie inside the value is known only when all lines are read, so the
            // trailing ones go here.
            while (!entry->isEmpty() && isSpace(entry->back()))
                entry->chop(1);
        }
    }
    // Takes DEFAULT out, so the result does not list it as a section; without one this is an empty
    // hash.
    const QHash<QString, QString> defaults = config.take(defaultSection.toString());
    for (auto section = config.begin(); section != config.end(); ++section) {
        for (auto entry = defaults.cbegin(); entry != defaults.cend(); ++entry) {
            // A section's own entry wins over the default, even when its value is empty.
            if (!section->contains(entry.key()))
                section->insert(entry.key(), entry.value());
        }
    }
    return config;
}
