#include "core/aws/sha256.h"

#include "core/model/errors.h"

#include <memory>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

// The algorithm and the HMAC context are set up once and reused: looking an algorithm up and
// making a context cost several times more than hashing a signature's short strings.

namespace {

constexpr int digestSize = 32;

const unsigned char *bytesOf(QByteArrayView data) {
    return reinterpret_cast<const unsigned char *>(data.data());
}

unsigned char *bytesOf(QByteArray &data) {
    return reinterpret_cast<unsigned char *>(data.data());
}

const EVP_MD *sha256Algorithm() {
    static EVP_MD *const algorithm = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    return algorithm;
}

EVP_MAC_CTX *newHmacSha256Context() {
    EVP_MAC *const hmac = EVP_MAC_fetch(nullptr, OSSL_MAC_NAME_HMAC, nullptr);
    EVP_MAC_CTX *context = hmac ? EVP_MAC_CTX_new(hmac) : nullptr;
    EVP_MAC_free(hmac); // the context holds its own reference
    char digest[] = "SHA256";
    const OSSL_PARAM parameters[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_end()};
    if (context && !EVP_MAC_CTX_set_params(context, parameters)) {
        EVP_MAC_CTX_free(context);
        context = nullptr;
    }
    return context;
}

// One per thread: a context holds one computation at a time.
EVP_MAC_CTX *hmacSha256Context() {
    thread_local const std::unique_ptr<EVP_MAC_CTX, decltype(&EVP_MAC_CTX_free)> context(
        newHmacSha256Context(), &EVP_MAC_CTX_free);
    return context.get();
}

} // namespace

QByteArray sha256(QByteArrayView data) {
    QByteArray digest(digestSize, Qt::Uninitialized);
    const EVP_MD *const algorithm = sha256Algorithm();
    if (!algorithm ||
        !EVP_Digest(data.data(), size_t(data.size()), bytesOf(digest), nullptr, algorithm, nullptr))
        throw Error(QStringLiteral("OpenSSL cannot compute SHA-256"));
    return digest;
}

QByteArray hmacSha256(QByteArrayView key, QByteArrayView data) {
    // A null key would mean "the previous key" to a reused context.
    static constexpr unsigned char noKey = 0;
    EVP_MAC_CTX *const context = hmacSha256Context();
    QByteArray mac(digestSize, Qt::Uninitialized);
    size_t written = 0;
    if (!context ||
        !EVP_MAC_init(context, key.isEmpty() ? &noKey : bytesOf(key), size_t(key.size()),
                      nullptr) ||
        !EVP_MAC_update(context, bytesOf(data), size_t(data.size())) ||
        !EVP_MAC_final(context, bytesOf(mac), &written, size_t(mac.size())) ||
        written != size_t(mac.size()))
        throw Error(QStringLiteral("OpenSSL cannot compute HMAC-SHA256"));
    return mac;
}
