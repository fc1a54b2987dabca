/*
 * Turns a token endpoint's answer into an Authorization or throws SignInError. The body is decoded
 * by the charset of its Content-Type and parsed as a JSON object; then the token's kind, length
 * and characters are checked and its expiry is worked out. The HTTP status decides nothing and
 * only appears in messages: an answer without a string access_token is what counts as a refusal.
 */
#include "core/auth/token_response.h"

#include "core/auth/quotable_text.h"
#include "core/auth/sign_in.h"
#include "core/text/strict_utf8.h"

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
    // An unknown name is no error, as Latin-1 gives every byte a character.
    return Charset::Latin1;
}

// The media type before the first semicolon is skipped, and the first charset parameter decides.
// For application/json; Charset="UTF-8" the name is lowered to charset, the quotes come off the
// value and the result is Utf8.
Charset charsetOf(const QByteArray &contentType) {
    for (const QByteArray &parameter : contentType.split(';').mid(1)) {
        const qsizetype equals = parameter.indexOf('=');
        if (equals < 0 || parameter.left(equals).trimmed().toLower() != "charset")
            continue;
        QByteArray value = parameter.mid(equals + 1).trimmed();
        // The size test keeps a lone quote, which both starts and ends the value, from passing for
        // a pair.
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
        // ASCII leaves the top bit clear, so a single byte with it set refuses the whole body.
        if (std::any_of(body.cbegin(), body.cend(), [](char c) { return (c & 0x80) != 0; }))
            return std::nullopt;
        return QString::fromLatin1(body);
    case Charset::Utf8:
        break;
    }
    return decodeStrictUtf8(body);
}

// Lifetimes beyond ten years are not taken at their word.
constexpr double longestLifetimeSeconds = 10.0 * 365 * 24 * 60 * 60;

std::optional<QDateTime> expiryOf(const QJsonValue &expiresIn, const QDateTime &receivedAt) {
    // A missing value or a string such as "3600" gives a token without a known expiry, not an
    // error.
    if (!expiresIn.isDouble())
        return std::nullopt;
    const double seconds = expiresIn.toDouble();
    // The range is tested before the cast, so the number always fits: 3600.9 becomes 3600 seconds,
    // 0 expires at receivedAt, and -1 or 1e30 gives no expiry.
    if (!(seconds >= 0 && seconds <= longestLifetimeSeconds))
        return std::nullopt;
    return receivedAt.addSecs(static_cast<qint64>(seconds));
}

// A bearer token travels in an HTTP header line: anything but visible ASCII could break that
// line or forge another, and a token of megabytes is no token.
constexpr qsizetype longestTokenCharacters = 16 * 1024;

// Gives the reason as the end of a sentence, without quoting the token, or nothing when the token
// can be used. The length is tested before the scan, so an oversized token is not walked through.
std::optional<QString> tokenFault(const QString &token) {
    if (token.isEmpty())
        return QStringLiteral("it is empty");
    if (token.size() > longestTokenCharacters)
        return QStringLiteral("it is longer than 16 KiB");
    if (std::any_of(token.cbegin(), token.cend(),
                    [](QChar c) { return c.unicode() < 0x21 || c.unicode() > 0x7e; }))
        return QStringLiteral("it holds a space, a control character or a character outside ASCII");
    return std::nullopt;
}

SignInError notAToken(int status) {
    return SignInError(
        QStringLiteral("The sign-in server's answer is not a token (HTTP %1)").arg(status));
}

} // namespace

Authorization readTokenResponse(const HttpResponse &response, const QDateTime &receivedAt,
                                const QStringList &secrets, const QString &serverHost) {
    const std::optional<QString> text = decode(response.body, charsetOf(response.contentType));
    if (!text)
        throw notAToken(response.status);
    QJsonParseError error;
    // fromJson reads UTF-8, so the decoded text is encoded again whatever charset the body came
    // in.
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw notAToken(response.status);
    const QJsonObject answer = document.object();
    const QJsonValue token = answer.value(QStringLiteral("access_token"));
    // A null or numeric access_token counts as absent and falls through to the server's error code
    // below.
    if (token.isString()) {
        // Another kind of token would be sent where it means something else, or nothing.
        if (answer.value(QStringLiteral("token_type"))
                .toString()
                .compare(QStringLiteral("Bearer"), Qt::CaseInsensitive) != 0)
            throw SignInError(QStringLiteral("The sign-in server's answer is not a bearer token"));
        if (const std::optional<QString> fault = tokenFault(token.toString()))
            throw SignInError(
                QStringLiteral(
                    "The sign-in server at %1 answered with a token that cannot be used: %2")
                    .arg(serverHost, *fault));
        return Authorization(token.toString(),
                             expiryOf(answer.value(QStringLiteral("expires_in")), receivedAt),
                             receivedAt);
    }
    // Server text enters the message only through quotableServerText, which is given the secrets;
    // when it yields nothing, the general message is thrown.
    const std::optional<QString> code =
        quotableServerText(answer.value(QStringLiteral("error")).toString(), secrets);
    if (code)
        throw SignInError(
            QStringLiteral("The sign-in server refused the token request: %1").arg(*code));
    throw notAToken(response.status);
}
