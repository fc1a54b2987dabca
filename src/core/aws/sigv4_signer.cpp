/*
 * Builds the Authorization header of Signature Version 4. The request is reduced to a canonical
 * text, whose hash goes with time and scope into the string to sign; a key derived from the secret
 * for the same scope then signs that string. authorization runs all the stages and keeps nothing
 * between calls. The receiver repeats the computation on what it gets, so the request given here
 * must match the one sent byte for byte.
 */
#include "core/aws/sigv4_signer.h"

#include "core/aws/sha256.h"

#include <algorithm>

namespace {

constexpr char algorithm[] = "AWS4-HMAC-SHA256";

// Sorts the parameters by name, then value, drops empty pieces and gives a bare name its equals
// sign: b=2&&a=1&c becomes a=1&b=2&c=.
QByteArray canonicalQuery(const QByteArray &query) {
    if (query.isEmpty())
        return {};
    QList<std::pair<QByteArray, QByteArray>> pairs;
    for (const QByteArray &pair : query.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype equals = pair.indexOf('=');
        pairs.append(equals < 0 ? std::pair{pair, QByteArray()}
                                : std::pair{pair.left(equals), pair.mid(equals + 1)});
    }
    // Pairs are sorted, not the joined text: a=1 must come before a-b=1, yet as whole strings the
    // hyphen would sort ahead of the equals sign.
    std::sort(pairs.begin(), pairs.end());
    QByteArray canonical;
    for (const auto &[name, value] : pairs) {
        if (!canonical.isEmpty())
            canonical += '&';
        canonical += name + '=' + value;
    }
    return canonical;
}

// Lower-cased names in byte order, each once, with its values trimmed, inner white space made
// one space, and joined by commas in the order they came.
QList<std::pair<QByteArray, QByteArray>> canonicalHeaders(const SignableRequest &request) {
    QList<std::pair<QByteArray, QByteArray>> headers;
    for (const auto &[name, value] : request.headers)
        headers.append({name.toLower(), value.simplified()});
    // The sort must be stable: values of a repeated header are joined in the order they came, and
    // swapping them would change the signature.
    std::stable_sort(headers.begin(), headers.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<std::pair<QByteArray, QByteArray>> merged;
    for (const auto &[name, value] : headers) {
        if (merged.isEmpty() || merged.last().first != name) {
            merged.append({name, value});
            continue;
        }
        // Empty values ahead of the first non-empty one leave no comma: signatures made
        // before stay the same.
        QByteArray &values = merged.last().second;
        if (!values.isEmpty())
            values += ',';
        values += value;
    }
    return merged;
}

// Both parts come from one pass over the headers, so the list of signed names always fits the
// header lines in the request.
struct Canonical {
    QByteArray request;
    QByteArray signedHeaders;
};

Canonical canonicalOf(const SignableRequest &request) {
    Canonical canonical;
    QByteArray &text = canonical.request;
    text += request.method;
    text += '\n';
    text += request.path.isEmpty() ? QByteArray("/") : request.path;
    text += '\n';
    text += canonicalQuery(request.query);
    text += '\n';
    for (const auto &[name, value] : canonicalHeaders(request)) {
        text += name;
        text += ':';
        text += value;
        text += '\n';
        if (!canonical.signedHeaders.isEmpty())
            canonical.signedHeaders += ';';
        canonical.signedHeaders += name;
    }
    // Each header line has ended itself already, so this adds the blank line that closes the
    // header part.
    text += '\n';
    text += canonical.signedHeaders;
    text += '\n';
    text += request.payloadHash;
    return canonical;
}

QByteArray dateOf(const SigningScope &scope) {
    // The day alone: 20150830T123600Z gives 20150830.
    return scope.amzDate.left(8);
}

} // namespace

namespace sigv4 {

QByteArray amzDate(const QDateTime &time) {
    // The Z is a quoted literal and is written whatever the zone, so the time has to be converted
    // to UTC first.
    return time.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
}

QByteArray hexSha256(QByteArrayView data) {
    return sha256(data).toHex();
}

QByteArray canonicalRequest(const SignableRequest &request) {
    return canonicalOf(request).request;
}

QByteArray signedHeaders(const SignableRequest &request) {
    return canonicalOf(request).signedHeaders;
}

QByteArray credentialScope(const SigningScope &scope) {
    QByteArray text = dateOf(scope);
    text += '/';
    text += scope.region;
    text += '/';
    text += scope.service;
    text += "/aws4_request";
    return text;
}

QByteArray stringToSign(const SigningScope &scope, const QByteArray &canonicalRequest) {
    QByteArray text = algorithm;
    text += '\n';
    text += scope.amzDate;
    text += '\n';
    text += credentialScope(scope);
    text += '\n';
    text += hexSha256(canonicalRequest);
    return text;
}

QByteArray signingKey(const QString &secretAccessKey, const SigningScope &scope) {
    // Each result is the key of the next HMAC, as raw bytes and not hex. The order date, region,
    // service is fixed, and the key fits only that scope.
    QByteArray key = hmacSha256("AWS4" + secretAccessKey.toUtf8(), dateOf(scope));
    key = hmacSha256(key, scope.region);
    key = hmacSha256(key, scope.service);
    return hmacSha256(key, "aws4_request");
}

QByteArray signature(const QByteArray &signingKey, const QByteArray &stringToSign) {
    return hmacSha256(signingKey, stringToSign).toHex();
}

QByteArray authorization(const SignableRequest &request, const SigningKeys &keys,
                         const SigningScope &scope) {
    const Canonical canonical = canonicalOf(request);
    const QByteArray signatureHex =
        signature(signingKey(keys.secretAccessKey, scope), stringToSign(scope, canonical.request));
    QByteArray header = algorithm;
    header += " Credential=";
    header += keys.accessKeyId.toUtf8();
    header += '/';
    header += credentialScope(scope);
    header += ", SignedHeaders=";
    header += canonical.signedHeaders;
    header += ", Signature=";
    header += signatureHex;
    return header;
}

} // namespace sigv4
