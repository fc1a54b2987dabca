#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <utility>

// AWS keys that sign one request, dropped after it.
struct SigningKeys {
    QString accessKeyId;
    QString secretAccessKey;
    QString sessionToken; // empty for long-lived keys
};

// A request as it goes on the wire: path and query are already percent-encoded.
struct SignableRequest {
    QByteArray method;
    QByteArray path;
    QByteArray query;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray payloadHash; // lower-case hex SHA-256 of the body
};

// The time, region and service a signature is bound to.
struct SigningScope {
    QByteArray amzDate; // ISO 8601 basic, UTC: 20150830T123600Z
    QByteArray region;
    QByteArray service;
};

// AWS Signature Version 4, in stages that can each be checked on their own.
namespace sigv4 {

QByteArray amzDate(const QDateTime &time);
QByteArray hexSha256(QByteArrayView data);

QByteArray canonicalRequest(const SignableRequest &request);
QByteArray signedHeaders(const SignableRequest &request);
QByteArray credentialScope(const SigningScope &scope);
QByteArray stringToSign(const SigningScope &scope, const QByteArray &canonicalRequest);
QByteArray signingKey(const QString &secretAccessKey, const SigningScope &scope);
QByteArray signature(const QByteArray &signingKey, const QByteArray &stringToSign);

// The value of the Authorization header for the request.
QByteArray authorization(const SignableRequest &request, const SigningKeys &keys,
                         const SigningScope &scope);

} // namespace sigv4
