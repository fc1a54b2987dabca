#include "infrastructures/sts/sigv4_signer.h"

#include "infrastructures/sts/sha256.h"

#include <QMap>
#include <algorithm>

namespace {

const QByteArray algorithm = QByteArrayLiteral("AWS4-HMAC-SHA256");

// Lower-case names in byte order; repeated headers keep their order, joined by commas.
QMap<QByteArray, QByteArray> canonicalHeaders(const SignableRequest &request) {
    QMap<QByteArray, QByteArray> headers;
    for (const auto &[name, value] : request.headers) {
        QByteArray &joined = headers[name.toLower()];
        if (!joined.isNull())
            joined += ',';
        joined += value.simplified();
    }
    return headers;
}

QByteArray namesOf(const QMap<QByteArray, QByteArray> &headers) {
    return headers.keys().join(';');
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

} // namespace

namespace sigv4 {

QByteArray amzDate(const QDateTime &time) {
    return time.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
}

QByteArray hexSha256(QByteArrayView data) {
    return sha256(data).toHex();
}

QByteArray canonicalRequest(const SignableRequest &request) {
    const QMap<QByteArray, QByteArray> headers = canonicalHeaders(request);
    QByteArray canonical;
    canonical.reserve(512);
    canonical += request.method + '\n';
    canonical += (request.path.isEmpty() ? QByteArrayLiteral("/") : request.path) + '\n';
    canonical += canonicalQuery(request.query) + '\n';
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        canonical += it.key() + ':' + it.value() + '\n';
    canonical += '\n';
    canonical += namesOf(headers) + '\n';
    canonical += request.payloadHash;
    return canonical;
}

QByteArray signedHeaders(const SignableRequest &request) {
    return namesOf(canonicalHeaders(request));
}

QByteArray credentialScope(const SigningScope &scope) {
    return scope.amzDate.left(8) + '/' + scope.region + '/' + scope.service + "/aws4_request";
}

QByteArray stringToSign(const SigningScope &scope, const QByteArray &canonicalRequest) {
    return algorithm + '\n' + scope.amzDate + '\n' + credentialScope(scope) + '\n' +
           hexSha256(canonicalRequest);
}

QByteArray signingKey(const QString &secretAccessKey, const SigningScope &scope) {
    QByteArray key = "AWS4" + secretAccessKey.toUtf8();
    for (const QByteArray &part :
         {scope.amzDate.left(8), scope.region, scope.service, QByteArrayLiteral("aws4_request")})
        key = hmacSha256(key, part);
    return key;
}

QByteArray signature(const QByteArray &signingKey, const QByteArray &stringToSign) {
    return hmacSha256(signingKey, stringToSign).toHex();
}

QByteArray authorization(const SignableRequest &request, const SigningKeys &keys,
                         const SigningScope &scope) {
    const QByteArray toSign = stringToSign(scope, canonicalRequest(request));
    return algorithm + " Credential=" + keys.accessKeyId.toUtf8() + '/' + credentialScope(scope) +
           ", SignedHeaders=" + signedHeaders(request) +
           ", Signature=" + signature(signingKey(keys.secretAccessKey, scope), toSign);
}

} // namespace sigv4
