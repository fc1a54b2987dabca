#include "profile_update.h"

#include <QStringList>

namespace {

// The line as the AWS tools see it: they read CR LF as one line break.
QStringView withoutCr(const QString &line) {
    return line.endsWith(u'\r') ? QStringView(line).chopped(1) : QStringView(line);
}

bool isSectionHeader(QStringView line) {
    return line.startsWith(u'[') && line.endsWith(u']');
}

// The file's line ending is that of its first line break; a text without one counts as LF.
bool usesCrLf(const QString &text) {
    const qsizetype firstLf = text.indexOf(u'\n');
    return firstLf > 0 && text.at(firstLf - 1) == u'\r';
}

} // namespace

QString updateProfile(const QString &fileText, const QString &profile,
                      const Credentials &credentials) {
    // Lines stay raw and are joined with "\n" again, so in a CR LF file every line that a line
    // break follows carries its CR.
    const QString cr = usesCrLf(fileText) ? QStringLiteral("\r") : QString();
    const auto terminate = [&cr](QString &line) {
        if (!line.endsWith(u'\r'))
            line += cr;
    };
    const QString header = u'[' + profile + u']';
    const QStringList keys = {
        QStringLiteral("aws_access_key_id = ") + credentials.AccessKeyId,
        QStringLiteral("aws_secret_access_key = ") + credentials.SecretAccessKey,
        QStringLiteral("aws_session_token = ") + credentials.SessionToken,
    };

    QStringList lines = fileText.split(u'\n');
    qsizetype headerAt = -1;
    qsizetype lastBodyAt = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringView line = withoutCr(lines.at(i));
        if (line == header) {
            if (headerAt < 0)
                headerAt = i;
        } else if (headerAt >= 0 && isSectionHeader(line)) {
            break;
        } else if (headerAt >= 0) {
            lastBodyAt = i;
        }
    }

    if (headerAt < 0) {
        terminate(lines.last());
        lines << cr << header + cr << keys.at(0) + cr << keys.at(1) + cr << keys.at(2);
    } else {
        if (lastBodyAt >= 0)
            lines.remove(headerAt + 1, lastBodyAt - headerAt);
        if (headerAt + 1 < lines.size()) {
            lines.insert(headerAt + 1, cr);
            for (qsizetype k = keys.size() - 1; k >= 0; --k)
                lines.insert(headerAt + 1, keys.at(k) + cr);
        } else {
            terminate(lines[headerAt]);
            lines << keys.at(0) + cr << keys.at(1) + cr << keys.at(2);
        }
    }
    return lines.join(u'\n');
}
