/*
 * Hands Qt byte views to OpenSSL's one-call digest and MAC functions and returns the raw 32 bytes,
 * or throws Error when the library reports failure.
 */
#include "infrastructures/sts/sha256.h"

#include "domains/errors.h"

#include <openssl/evp.h>

namespace {

constexpr int digestSize = 32;

const unsigned char *bytesOf(QByteArrayView data) {
    return reinterpret_cast<const unsigned char *>(data.data());
}

// The non-const data() detaches a shared QByteArray first, so OpenSSL writes into this array's own
// buffer.
unsigned char *bytesOf(QByteArray &data) {
    return reinterpret_cast<unsigned char *>(data.data());
}

} // namespace

QByteArray sha256(QByteArrayView data) {
    QByteArray digest(digestSize, Qt::Uninitialized);
    if (!EVP_Digest(data.data(), size_t(data.size()), bytesOf(digest), nullptr, EVP_sha256(),
                    nullptr))
        throw Error(QStringLiteral("OpenSSL cannot compute SHA-256"));
    return digest;
}

QByteArray hmacSha256(QByteArrayView key, QByteArrayView data) {
    QByteArray mac(digestSize, Qt::Uninitialized);
    size_t written = 0;
    // The call returns null on failure. The length is compared too, because a shorter result would
    // leave uninitialized bytes at the end of mac.
    if (!EVP_Q_mac(nullptr, "HMAC", nullptr, "SHA256", nullptr, bytesOf(key), size_t(key.size()),
                   bytesOf(data), size_t(data.size()), bytesOf(mac), size_t(mac.size()),
                   &written) ||
        written != size_t(mac.size()))
        throw Error(QStringLiteral("OpenSSL cannot compute HMAC-SHA256"));
    return mac;
}
