#include "core/road/credentials_cache.h"

#include "core/fs/durable_file.h"
#include "core/fs/private_runtime_folder.h"
#include "core/model/credentials_export.h"
#include "core/model/errors.h"
#include "core/road/cached_credentials.h"

#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
        return std::nullopt;
    }
    if (!entry)
        return std::nullopt;
    const QDateTime expiration = QDateTime::fromSecsSinceEpoch(entry->expiresAt, Qt::UTC);
    return Credentials{QString::fromStdString(entry->accessKeyId), expiration,
                       QString::fromStdString(entry->secretAccessKey),
                       QString::fromStdString(entry->sessionToken),
                       expiration.toString(Qt::ISODate)};
}

bool CredentialsCache::store(const std::string &key, const Credentials &credentials) const {
    const QString name = QString::fromStdString(cacheFileNameOf(key));
    try {
        const PrivateFolder folder(_folder);
        // Whatever else was put under the name (a link, a FIFO) goes, never what it points to.
        struct stat status {};
        if (::fstatat(folder.descriptor(), QFile::encodeName(name).constData(), &status,
                      AT_SYMLINK_NOFOLLOW) == 0 &&
            !S_ISREG(status.st_mode) &&
            ::unlinkat(folder.descriptor(), QFile::encodeName(name).constData(), 0) != 0)
            return false;
        writeFileWhole(_folder + u'/' + name, credentialProcessJson(credentials),
                       Replacing::PrivateFile);
        return true;
    } catch (const PrivateFolderError &) {
        return false;
    } catch (const FileError &) {
        return false;
    }
}
