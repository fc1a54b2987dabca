#include "profile_update.h"

#include "file_structure.h"

#include <algorithm>

namespace {

QStringView lineBreakOf(QStringView text, const QList<FileLine> &lines) {
    for (const FileLine &line : lines) {
        if (line.next > line.end)
            return text.sliced(line.end, line.next - line.end);
    }
    return u"\n";
}

// The three key lines, each behind indent and each but the last followed by lineBreak.
QString keyLines(const Credentials &credentials, QStringView indent, QStringView lineBreak) {
    const std::pair<QStringView, const QString *> keys[] = {
        {u"aws_access_key_id = ", &credentials.AccessKeyId},
        {u"aws_secret_access_key = ", &credentials.SecretAccessKey},
        {u"aws_session_token = ", &credentials.SessionToken}};
    QString lines;
    for (const auto &[name, value] : keys) {
        if (!lines.isEmpty())
            lines += lineBreak;
        lines += indent;
        lines += name;
        lines += *value;
    }
    return lines;
}

} // namespace

QString updateProfile(QString fileText, const QString &profile, const Credentials &credentials) {
    const QList<FileLine> lines = readFileStructure(fileText);
    const QString lineBreak = lineBreakOf(fileText, lines).toString();
    const auto isHeader = [](const FileLine &line) { return line.kind == FileLine::Kind::Header; };
    const auto header = std::find_if(lines.cbegin(), lines.cend(), [&](const FileLine &line) {
        return isHeader(line) && line.name == profile;
    });

    if (header == lines.cend()) {
        fileText += lineBreak + lineBreak + u'[' + profile + u']' + lineBreak +
                    keyLines(credentials, {}, lineBreak);
        return fileText;
    }
    const qsizetype from = header->next;
    const auto following = std::find_if(header + 1, lines.cend(), isHeader);
    if (following == lines.cend()) {
        const QString lead = header->next == header->end ? lineBreak : QString();
        fileText.replace(from, fileText.size() - from, lead + keyLines(credentials, {}, lineBreak));
        return fileText;
    }
    // The following header must stay one: a line indented deeper than the key above it would
    // continue that key's value instead. Key lines indented as deep as it leave it a header.
    const QString indent = fileText.sliced(following->start, following->indent);
    fileText.replace(from, following->start - from,
                     keyLines(credentials, indent, lineBreak) + lineBreak + lineBreak);
    return fileText;
}
