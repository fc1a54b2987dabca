/*
 * Rewrites text character by character, by Unicode category, so that it prints on one line without
 * control codes.
 */
#include "core/text/terminal_text.h"

QString escapedForTerminal(const QString &text) {
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        switch (c.category()) {
        case QChar::Other_Control:
            if (c == u'\n')
                escaped += QStringLiteral("\\n");
            else if (c == u'\r')
                escaped += QStringLiteral("\\r");
            else if (c == u'\t')
                escaped += QStringLiteral("\\t");
            else
                escaped += QStringLiteral("\\x%1").arg(uint(c.unicode()), 2, 16, QLatin1Char('0'));
            break;
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            escaped += QStringLiteral("\\u%1").arg(uint(c.unicode()), 4, 16, QLatin1Char('0'));
            break;
        default:
            // Halves of a surrogate pair land here too and pass unchanged, so characters beyond 16
            // bits survive.
            escaped += c;
        }
    }
    return escaped;
}
