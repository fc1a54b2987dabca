/*
 * Turns the text of a shared credentials file into a hash of sections in two passes: physical
 * lines are first folded into logical ones, then each logical line is read as a section header or
 * a name=value entry. Entries go to the section opened last. The number of the first physical line
 * travels with the joined text, so an error can point at the place without quoting it, and the
 * first malformed line ends the parse with FormatError.
 */
#include "infrastructures/sts/shared_config_parser.h"

#include "domains/errors.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <optional>

namespace {

qsizetype leadingSpaces(const QString &line) {
    qsizetype count = 0;
    while (count < line.size() && line.at(count).isSpace())
        ++count;
    return count;
}

struct Line {
    qsizetype number; // of its first physical line, from 1
    QString text;
};

// Drops blank and comment lines and joins indented lines onto the line before them.
QList<Line> logicalLines(const QString &text) {
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    const QStringList physical = text.split(lineBreak);
    QList<Line> lines;
    for (qsizetype index = 0; index < physical.size(); ++index) {
        const QString &line = physical.at(index);
        const qsizetype indent = leadingSpaces(line);
        // The size test must come first: on a blank line indent equals the size, and at(indent)
        // would be out of range.
        if (indent == line.size() || line.at(indent) == u';' || line.at(indent) == u'#')
            continue;
        // The joint gets no separator: "a = b" followed by "  c" becomes "a = bc". An indented
        // line with nothing before it starts a logical line of its own.
        if (indent > 0 && !lines.isEmpty())
            lines.last().text += line.mid(indent);
        else
            lines.append({index + 1, line.mid(indent)});
    }
    return lines;
}

} // namespace

SharedConfig parseSharedConfig(const QString &text) {
    SharedConfig config;
    std::optional<QString> section;
    for (const auto &[number, line] : logicalLines(text)) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            const QString name = trimmed.mid(1, trimmed.size() - 2).trimmed();
            // An empty name, as in "[]", falls through to the entry test and is rejected there for
            // want of an equals sign.
            if (!name.isEmpty()) {
                if (config.contains(name))
                    throw FormatError(QStringLiteral("DuplicateSectionError"));
                config.insert(name, {});
                section = name;
                continue;
            }
        }
        const qsizetype equals = line.indexOf(u'=');
        // Named by number: a stray line may well be a pasted secret, and this text is printed.
        if (equals < 1)
            throw FormatError(QStringLiteral("Unrecognized line: line %1").arg(number));
        if (!section)
            throw FormatError(QStringLiteral("NoSectionError"));
        // Only the first equals sign splits, so "k = ab==" keeps the value "ab==". A name repeated
        // within a section replaces the earlier value.
        config[*section].insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return config;
}
