#include "infrastructures/sts/sigv4_signer.h"

#include "infrastructures/sts/sha256.h"

#include <QVarLengthArray>
#include <algorithm>
#include <numeric>

namespace {

constexpr QByteArrayView algorithm = "AWS4-HMAC-SHA256";

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

// The bytes QByteArray::simplified() treats as white space.
bool isSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Byte order of the lower-cased names, shorter first on a common prefix.
int compareLowered(QByteArrayView a, QByteArrayView b) {
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const auto x = static_cast<unsigned char>(asciiLower(a[i]));
        const auto y = static_cast<unsigned char>(asciiLower(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

void appendLowered(QByteArray &out, QByteArrayView text) {
    for (const char c : text)
        out += asciiLower(c);
}

// Ends trimmed, inner runs of white space made one space.
void appendSimplified(QByteArray &out, QByteArrayView value) {
    bool pendingSpace = false;
    bool started = false;
    for (const char c : value) {
        if (isSpace(c)) {
            pendingSpace = started;
            continue;
        }
        if (pendingSpace)
            out += ' ';
        out += c;
        pendingSpace = false;
        started = true;
    }
}

QByteArrayView viewOf(const Sha256Digest &digest) {
    return {digest.data(), qsizetype(digest.size())};
}

QByteArray canonicalQuery(const QByteArray &query) {
    QList<std::pair<QByteArray, QByteArray>> pairs;
    for (const QByteArray &pair : query.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype equals = pair.indexOf('=');
        pairs.append(equals < 0 ? std::pair{pair, QByteArray()}
                                : std::pair{pair.left(equals), pair.mid(equals + 1)});
    }
    std::sort(pairs.begin(), pairs.end());
    QByteArray canonical;
    for (const auto &[name, value] : pairs) {
        if (!canonical.isEmpty())
            canonical += '&';
        canonical += name + '=' + value;
    }
    return canonical;
}

// The canonical request, and where in it the signed header names are, which the Authorization
// header repeats.
struct Canonical {
    QByteArray text;
    qsizetype namesAt = 0;
    qsizetype namesSize = 0;

    QByteArrayView names() const { return QByteArrayView(text).sliced(namesAt, namesSize); }
};

Canonical canonicalOf(const SignableRequest &request) {
    const auto &headers = request.headers;
    // Sorting positions, not pairs, keeps the headers uncopied; the position breaks ties so
    // that repeated headers keep their order.
    QVarLengthArray<qsizetype, 16> order(headers.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const int names = compareLowered(headers[a].first, headers[b].first);
        return names != 0 ? names < 0 : a < b;
    });
    qsizetype size = request.method.size() + request.path.size() + request.query.size() +
                     request.payloadHash.size() + 8;
    for (const auto &[name, value] : headers)
        size += 2 * name.size() + value.size() + 3;

    Canonical canonical;
    QByteArray &text = canonical.text;
    text.reserve(size);
    text += request.method;
    text += '\n';
    text += request.path.isEmpty() ? QByteArrayView("/") : QByteArrayView(request.path);
    text += '\n';
    if (!request.query.isEmpty())
        text += canonicalQuery(request.query);
    text += '\n';
    qsizetype valueAt = 0;
    for (qsizetype i = 0; i < order.size(); ++i) {
        const auto &[name, value] = headers[order[i]];
        if (i > 0 && compareLowered(headers[order[i - 1]].first, name) == 0) {
            // Empty values ahead of the first non-empty one leave no comma: signatures made
            // before stay the same.
            if (text.size() > valueAt)
                text += ',';
        } else {
            if (i > 0)
                text += '\n';
            appendLowered(text, name);
            text += ':';
            valueAt = text.size();
        }
        appendSimplified(text, value);
    }
    if (!order.isEmpty())
        text += '\n';
    text += '\n';
    canonical.namesAt = text.size();
    for (qsizetype i = 0; i < order.size(); ++i) {
        const QByteArray &name = headers[order[i]].first;
        if (i > 0 && compareLowered(headers[order[i - 1]].first, name) == 0)
            continue;
        if (i > 0)
            text += ';';
        appendLowered(text, name);
    }
    canonical.namesSize = text.size() - canonical.namesAt;
    text += '\n';
    text += request.payloadHash;
    return canonical;
}

void appendCredentialScope(QByteArray &out, const SigningScope &scope) {
    out += QByteArrayView(scope.amzDate).first(std::min<qsizetype>(8, scope.amzDate.size()));
    out += '/';
    out += scope.region;
    out += '/';
    out += scope.service;
    out += "/aws4_request";
}

QByteArray stringToSignOf(const SigningScope &scope, QByteArrayView canonicalRequest) {
    const std::array<char, 64> hash = toHex(sha256(canonicalRequest));
    QByteArray text;
    text.reserve(algorithm.size() + 2 * scope.amzDate.size() + scope.region.size() +
                 scope.service.size() + 20 + qsizetype(hash.size()));
    text += algorithm;
    text += '\n';
    text += scope.amzDate;
    text += '\n';
    appendCredentialScope(text, scope);
    text += '\n';
    text += QByteArrayView(hash.data(), qsizetype(hash.size()));
    return text;
}

Sha256Digest signingKeyOf(const QString &secretAccessKey, const SigningScope &scope) {
    const QByteArray secret = "AWS4" + secretAccessKey.toUtf8();
    const QByteArrayView date =
        QByteArrayView(scope.amzDate).first(std::min<qsizetype>(8, scope.amzDate.size()));
    Sha256Digest key = hmacSha256(secret, date);
    key = hmacSha256(viewOf(key), scope.region);
    key = hmacSha256(viewOf(key), scope.service);
    return hmacSha256(viewOf(key), "aws4_request");
}

QByteArray hexOf(const Sha256Digest &digest) {
    const std::array<char, 64> hex = toHex(digest);
    return QByteArray(hex.data(), qsizetype(hex.size()));
}

} // namespace

namespace sigv4 {

QByteArray amzDate(const QDateTime &time) {
    return time.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
}

QByteArray hexSha256(QByteArrayView data) {
    return hexOf(sha256(data));
}

QByteArray canonicalRequest(const SignableRequest &request) {
    return canonicalOf(request).text;
}

QByteArray signedHeaders(const SignableRequest &request) {
    return canonicalOf(request).names().toByteArray();
}

QByteArray credentialScope(const SigningScope &scope) {
    QByteArray text;
    appendCredentialScope(text, scope);
    return text;
}

QByteArray stringToSign(const SigningScope &scope, const QByteArray &canonicalRequest) {
    return stringToSignOf(scope, canonicalRequest);
}

QByteArray signingKey(const QString &secretAccessKey, const SigningScope &scope) {
    const Sha256Digest key = signingKeyOf(secretAccessKey, scope);
    return viewOf(key).toByteArray();
}

QByteArray signature(const QByteArray &signingKey, const QByteArray &stringToSign) {
    return hexOf(hmacSha256(signingKey, stringToSign));
}

QByteArray authorization(const SignableRequest &request, const SigningKeys &keys,
                         const SigningScope &scope) {
    const Canonical canonical = canonicalOf(request);
    const QByteArray toSign = stringToSignOf(scope, canonical.text);
    const std::array<char, 64> signature =
        toHex(hmacSha256(viewOf(signingKeyOf(keys.secretAccessKey, scope)), toSign));
    const QByteArray accessKeyId = keys.accessKeyId.toUtf8();

    QByteArray header;
    header.reserve(algorithm.size() + accessKeyId.size() + scope.region.size() +
                   scope.service.size() + canonical.names().size() + qsizetype(signature.size()) +
                   80);
    header += algorithm;
    header += " Credential=";
    header += accessKeyId;
    header += '/';
    appendCredentialScope(header, scope);
    header += ", SignedHeaders=";
    header += canonical.names();
    header += ", Signature=";
    header += QByteArrayView(signature.data(), qsizetype(signature.size()));
    return header;
}

} // namespace sigv4
