/*
 * Passes whole buffers to QtCore's one-shot functions and returns the raw 32-byte digest, so a
 * caller that needs text must convert it to hex.
 */
#include "core/aws/sha256.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

QByteArray sha256(QByteArrayView data) {
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256);
}

QByteArray hmacSha256(QByteArrayView key, QByteArrayView data) {
    return QMessageAuthenticationCode::hash(data.toByteArray(), key.toByteArray(),
                                            QCryptographicHash::Sha256);
}
