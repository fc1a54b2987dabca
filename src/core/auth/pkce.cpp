/*
 * Makes the random values and the SHA-256 challenge that a PKCE sign-in sends, both as unpadded
 * URL-safe Base64.
 */
#include "core/auth/pkce.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace {

constexpr auto urlSafe = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

} // namespace

QString randomUrlSafeToken() {
    // Eight 32-bit words give 32 bytes, hence 43 characters, the shortest verifier RFC 7636
    // accepts.
    std::array<quint32, 8> words;
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray bytes(reinterpret_cast<const char *>(words.data()), sizeof(words));
    return QString::fromLatin1(bytes.toBase64(urlSafe));
}

QString codeChallengeS256(const QString &verifier) {
    const QByteArray digest =
        QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toBase64(urlSafe));
}
