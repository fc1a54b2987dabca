#pragma once

#include <QByteArray>
#include <QByteArrayView>

// SHA-256 and HMAC-SHA256 (RFC 2104) through OpenSSL's EVP interfaces; both throw Error when
// libcrypto cannot compute them (no usable provider).
QByteArray sha256(QByteArrayView data);
QByteArray hmacSha256(QByteArrayView key, QByteArrayView data);
