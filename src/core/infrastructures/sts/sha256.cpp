#include "infrastructures/sts/sha256.h"

// The SHA256_* block functions are deprecated in favour of EVP, which is several times slower
// on short inputs; they remain the same hardware-accelerated code underneath.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <algorithm>
#include <openssl/sha.h>

namespace {

constexpr qsizetype blockSize = 64;

Sha256Digest finish(SHA256_CTX &context) {
    Sha256Digest digest;
    SHA256_Final(digest.data(), &context);
    return digest;
}

} // namespace

Sha256Digest sha256(QByteArrayView data) {
    SHA256_CTX context;
    SHA256_Init(&context);
    SHA256_Update(&context, data.data(), size_t(data.size()));
    return finish(context);
}

// RFC 2104.
Sha256Digest hmacSha256(QByteArrayView key, QByteArrayView data) {
    std::array<unsigned char, blockSize> pad{};
    if (key.size() > blockSize) {
        const Sha256Digest shortKey = sha256(key);
        std::copy(shortKey.begin(), shortKey.end(), pad.begin());
    } else {
        std::copy(key.begin(), key.end(), pad.begin());
    }
    for (unsigned char &byte : pad)
        byte ^= 0x36;
    SHA256_CTX context;
    SHA256_Init(&context);
    SHA256_Update(&context, pad.data(), pad.size());
    SHA256_Update(&context, data.data(), size_t(data.size()));
    const Sha256Digest inner = finish(context);

    for (unsigned char &byte : pad)
        byte ^= 0x36 ^ 0x5c;
    SHA256_Init(&context);
    SHA256_Update(&context, pad.data(), pad.size());
    SHA256_Update(&context, inner.data(), inner.size());
    return finish(context);
}

std::array<char, 64> toHex(const Sha256Digest &digest) {
    static constexpr char digits[] = "0123456789abcdef";
    std::array<char, 64> hex;
    for (size_t i = 0; i < digest.size(); ++i) {
        hex[2 * i] = digits[digest[i] >> 4];
        hex[2 * i + 1] = digits[digest[i] & 0xF];
    }
    return hex;
}
