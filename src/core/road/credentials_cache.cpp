#include "core/road/credentials_cache.h"

#include "core/model/credentials_export.h"
#include "core/model/errors.h"
#include "core/fs/durable_file.h"
#include "core/fs/private_runtime_folder.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A cache file is a few hundred bytes; anything much larger is not one.
constexpr qint64 maxFileBytes = 64 * 1024;

std::optional<Credentials> credentialsFrom(const QByteArray &text) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const auto textOf = [&object](const char *name) {
        return object.value(QLatin1StringView(name)).toString();
    };
    Credentials credentials{
        textOf("AccessKeyId"), QDateTime::fromString(textOf("Expiration"), Qt::ISODate),
        textOf("SecretAccessKey"), textOf("SessionToken"), textOf("Expiration")};
    if (credentials.AccessKeyId.isEmpty() || credentials.SecretAccessKey.isEmpty() ||
        credentials.SessionToken.isEmpty() || !credentials.Expiration.isValid())
        return std::nullopt;
    return credentials;
}

// The text of the entry, when it is one this user alone could have written.
std::optional<QByteArray> trustedText(int folder, const QByteArray &name) {
    // Non-blocking: a FIFO planted under the name must not hold the command.
    const int descriptor =
        ::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return std::nullopt;
    QFile file;
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_uid != ::geteuid() || (status.st_mode & 07777 & ~0600) != 0 ||
        status.st_size > maxFileBytes ||
        !file.open(descriptor, QIODevice::ReadOnly, QFile::AutoCloseHandle)) {
        ::close(descriptor);
        return std::nullopt;
    }
    return file.read(maxFileBytes);
}

} // namespace

CredentialsCache CredentialsCache::ofThisUser() {
    const QString folder = privateRuntimeFolder() + QStringLiteral("/cache");
    ensurePrivateFolder(folder);
    return CredentialsCache(folder);
}

QString CredentialsCache::keyFor(const QStringList &parts) {
    // Each part with its length, so that no two different lists give the same text.
    QString key;
    for (const QString &part : parts)
        key += QString::number(part.size()) + u':' + part;
    return key;
}

QString CredentialsCache::fileNameFor(const QString &key) {
    return QStringLiteral("credentials-") +
           QString::fromLatin1(
               QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex()) +
           QStringLiteral(".json");
}

std::optional<Credentials> CredentialsCache::find(const QString &key, const QDateTime &now) const {
    std::optional<QByteArray> text;
    try {
        const PrivateFolder folder(_folder);
        text = trustedText(folder.descriptor(), QFile::encodeName(fileNameFor(key)));
    } catch (const PrivateFolderError &) {
        return std::nullopt;
    }
    const std::optional<Credentials> credentials = text ? credentialsFrom(*text) : std::nullopt;
    if (!credentials || now.secsTo(credentials->Expiration) <= marginSeconds)
        return std::nullopt;
    return credentials;
}

bool CredentialsCache::store(const QString &key, const Credentials &credentials) const {
    const QString name = fileNameFor(key);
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
