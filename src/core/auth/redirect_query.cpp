/*
 * Splits a redirect's query into decoded names and values. The split works on the still encoded
 * text and each component is decoded afterwards, so an escaped "&" or "=" stays part of its value.
 * One bad component makes the whole query unreadable.
 */
#include "core/auth/redirect_query.h"

#include "core/text/strict_utf8.h"

#include <QUrl>

namespace {

int hexValue(char digit) {
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    return -1;
}

std::optional<QString> decodeComponent(const QByteArray &component) {
    QByteArray bytes;
    for (qsizetype i = 0; i < component.size(); ++i) {
        const char c = component[i];
        if (c == '+') {
            bytes += ' ';
        } else if (c == '%') {
            // Both digits must be present: "%4" has size 2, and 0 + 2 reaches it, so it is
            // refused.
            if (i + 2 >= component.size())
                return std::nullopt;
            const int high = hexValue(component[i + 1]);
            const int low = hexValue(component[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            // For "%2F" this is 2 * 16 + 15 = 47, the slash.
            bytes += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            bytes += c;
        }
    }
    // Decoded only when complete, because one character may span several escapes, as in "%C3%A9".
    return decodeStrictUtf8(bytes);
}

} // namespace

std::optional<QHash<QString, QString>> redirectQuery(const QString &url) {
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid())
        return std::nullopt;
    QHash<QString, QString> parameters;
    const QByteArray query = parsed.query(QUrl::FullyEncoded).toLatin1();
    // Splitting an empty query would yield one empty part and so a parameter without a name.
    if (query.isEmpty())
        return parameters;
    for (const QByteArray &part : query.split('&')) {
        const qsizetype equals = part.indexOf('=');
        const std::optional<QString> name =
            decodeComponent(part.left(equals < 0 ? part.size() : equals));
        // A part without "=" gets an empty value; "a=b=c" gives "b=c".
        const std::optional<QString> value =
            decodeComponent(equals < 0 ? QByteArray() : part.mid(equals + 1));
        if (!name || !value)
            return std::nullopt;
        parameters.insert(*name, *value);
    }
    return parameters;
}
