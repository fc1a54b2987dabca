/*
 * Reads an access token out of an HTTP answer in a chain: the Content-Type selects a charset, the
 * charset decides how the body becomes text, and the text is parsed as JSON. A body that does not
 * decode, does not parse or holds no text token ends the chain with nothing, so the caller cannot
 * tell which step refused it. The helpers keep no state between calls.
 */
#include "infrastructures/oauth/token_response.h"

#include "infrastructures/strict_utf8.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

enum class Charset { Utf8, Latin1, Ascii };

// Registered names and aliases, compared without case.
Charset charsetNamed(const QByteArray &name) {
    static const QByteArrayList utf8 = {"utf-8", "utf8", "csutf8"};
    static const QByteArrayList ascii = {
        "us-ascii", "ascii",  "us",      "iso646-us", "ansi_x3.4-1968",  "ansi_x3.4-1986",
        "cp367",    "ibm367", "csascii", "iso-ir-6",  "iso_646.irv:1991"};
    const QByteArray lower = name.toLower();
    if (utf8.contains(lower))
        return Charset::Utf8;
    if (ascii.contains(lower))
        return Charset::Ascii;
    // An unknown charset name is treated like a missing one. Latin-1 maps every byte to a
    // character, so decoding cannot fail on this path.
    return Charset::Latin1;
}

Charset charsetOf(const QByteArray &contentType) {
    // mid(1) drops the media type. The first charset parameter wins: application/json;
    // Charset="UTF-8" yields UTF-8 once the quotes are off, which charsetNamed matches in lower
    // case.
    for (const QByteArray &parameter : contentType.split(';').mid(1)) {
        const qsizetype equals = parameter.indexOf('=');
        if (equals < 0 || parameter.left(equals).trimmed().toLower() != "charset")
            continue;
        QByteArray value = parameter.mid(equals + 1).trimmed();
        // The size test keeps a lone quote from counting as both the opening and the closing one.
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return charsetNamed(value);
    }
    return Charset::Latin1;
}

std::optional<QString> decode(const QByteArray &body, Charset charset) {
    switch (charset) {
    case Charset::Latin1:
        return QString::fromLatin1(body);
    case Charset::Ascii:
        // Bytes below 0x80 mean the same in ASCII and Latin-1, so after this test the Latin-1
        // conversion serves both.
        if (std::any_of(body.cbegin(), body.cend(), [](char c) { return (c & 0x80) != 0; }))
            return std::nullopt;
        return QString::fromLatin1(body);
    case Charset::Utf8:
        break;
    }
    return decodeStrictUtf8(body);
}

} // namespace

std::optional<Authorization> readTokenResponse(const QByteArray &contentType,
                                               const QByteArray &body) {
    const std::optional<QString> text = decode(body, charsetOf(contentType));
    if (!text)
        return std::nullopt;
    QJsonParseError error;
    // fromJson takes UTF-8, so the decoded text is encoded again: a Latin-1 byte E9 arrives here
    // as C3 A9.
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    // A missing member comes back as undefined and fails the string test like a number or null.
    const QJsonValue token = document.object().value(QStringLiteral("access_token"));
    if (!token.isString())
        return std::nullopt;
    return Authorization(token.toString());
}
