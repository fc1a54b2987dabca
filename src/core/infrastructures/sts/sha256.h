#pragma once

#include <QByteArrayView>
#include <array>

using Sha256Digest = std::array<unsigned char, 32>;

// SHA-256 and HMAC-SHA256 on libcrypto's block functions: its one-shot and EVP calls look the
// algorithm up and allocate a context on every call, which costs more than hashing a signature's
// few short strings. Results live on the stack, so a signature allocates nothing here.
Sha256Digest sha256(QByteArrayView data);
Sha256Digest hmacSha256(QByteArrayView key, QByteArrayView data);

// Lower-case hex, as signatures and payload hashes are written.
std::array<char, 64> toHex(const Sha256Digest &digest);
