/*
 * Keeps AWS credentials in one file per key inside a private folder of the user's runtime
 * directory. Lookup and storing derive the file name from the key in the same way. Reading goes
 * through the shared entry parser, which accepts only the exact form it knows, so the JSON written
 * by store has to keep matching it.
 */
#include "core/road/credentials_cache.h"

#include "core/fs/private_entry.h"
#include "core/fs/private_runtime_folder.h"
#include "core/model/credentials_export.h"
#include "core/road/cached_credentials.h"

#include <QFile>

CredentialsCache CredentialsCache::ofThisUser() {
    const QString folder = privateRuntimeFolder() + QStringLiteral("/cache");
    ensurePrivateFolder(folder);
    return CredentialsCache(folder);
}

std::optional<Credentials> CredentialsCache::find(const std::string &key,
                                                  const QDateTime &now) const {
    std::optional<CachedCredentials> entry;
    try {
        const PrivateFolder folder(_folder);
        entry = readCachedCredentials(folder.descriptor(), cacheFileNameOf(key),
                                      now.toMSecsSinceEpoch());
    } catch (const PrivateFolderError &) {
        // A folder that fails its checks counts as a miss, so the caller gets no credentials
        // rather than an error.
        return std::nullopt;
    }
    if (!entry)
        return std::nullopt;
    // The entry holds whole seconds. Building the time in UTC makes the text below end in "Z": 0
    // gives "1970-01-01T00:00:00Z".
    const QDateTime expiration = QDateTime::fromSecsSinceEpoch(entry->expiresAt, Qt::UTC);
    return Credentials{QString::fromStdString(entry->accessKeyId), expiration,
                       QString::fromStdString(entry->secretAccessKey),
                       QString::fromStdString(entry->sessionToken),
                       expiration.toString(Qt::ISODate)};
}

// The expiry is not looked at here; find applies the margin when the entry is read.
bool CredentialsCache::store(const std::string &key, const Credentials &credentials) const {
    return writePrivateEntry(_folder, QByteArray::fromStdString(cacheFileNameOf(key)),
                             credentialProcessJson(credentials));
}
