#include "gui/screens/credentials/secret_masking.h"

namespace {

const QString dots(8, QChar(0x2022));
constexpr qsizetype shownTail = 4;
// A shorter value would give away too much of itself in its last four characters.
constexpr qsizetype shortestWithTail = 16;

bool isSecretKey(QStringView key) {
    for (const QLatin1StringView secret :
         {QLatin1StringView("aws_secret_access_key"), QLatin1StringView("aws_session_token"),
          QLatin1StringView("aws_security_token")})
        if (key.trimmed().compare(secret, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString maskedValue(QStringView value) {
    if (value.isEmpty())
        return {};
    return value.size() >= shortestWithTail ? dots + value.right(shownTail).toString() : dots;
}

qsizetype leadingSpaces(QStringView text) {
    qsizetype count = 0;
    while (count < text.size() && text[count].isSpace())
        ++count;
    return count;
}

// Secret lines are rewritten; `inSecret` says whether indented lines continue a secret value.
// An indented line that reads as a secret key line is hidden too: better too much than too little.
QString maskedLine(QStringView line, bool &inSecret) {
    const qsizetype indent = leadingSpaces(line);
    if (indent == line.size())
        return line.toString();
    if (indent > 0 && inSecret)
        return line.left(indent).toString() + dots;
    inSecret = false;
    const QStringView content = line.mid(indent);
    if (content.startsWith(u'#') || content.startsWith(u';') || content.startsWith(u'['))
        return line.toString();
    qsizetype delimiter = 0;
    while (delimiter < content.size() && content[delimiter] != u'=' && content[delimiter] != u':')
        ++delimiter;
    if (delimiter == content.size() || !isSecretKey(content.left(delimiter)))
        return line.toString();
    inSecret = true;
    const QStringView value = content.mid(delimiter + 1);
    return line.left(indent + delimiter + 1 + leadingSpaces(value)).toString() +
           maskedValue(value.trimmed());
}

} // namespace

QString maskSecrets(const QString &fileText) {
    QString result;
    result.reserve(fileText.size());
    bool inSecret = false;
    qsizetype lineStart = 0;
    for (qsizetype at = 0; at <= fileText.size(); ++at) {
        const bool end = at == fileText.size();
        if (!end && fileText[at] != u'\n' && fileText[at] != u'\r')
            continue;
        result += maskedLine(QStringView(fileText).mid(lineStart, at - lineStart), inSecret);
        if (end)
            break;
        // CR LF is one break; a lone CR or LF is one too.
        const qsizetype breakLength =
            fileText[at] == u'\r' && at + 1 < fileText.size() && fileText[at + 1] == u'\n' ? 2 : 1;
        result += QStringView(fileText).mid(at, breakLength);
        at += breakLength - 1;
        lineStart = at + 1;
    }
    return result;
}
