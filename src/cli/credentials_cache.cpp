/*
 * Keeps AWS credentials as JSON files in a folder private to the user, with file names derived
 * from a hash of the key. Storing first makes the folder private, then writes the file whole;
 * finding checks owner, permissions and size before parsing, then checks the remaining validity.
 * Failures on either path are reported as an absent entry or false, so callers can carry on
 * without the cache.
 */
#include "credentials_cache.h"

#include "domains/credentials_export.h"
#include "domains/errors.h"
#include "infrastructures/durable_file.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <unistd.h>

namespace {

// A cache file is a few hundred bytes; anything much larger is not one.
constexpr qint64 maxFileBytes = 64 * 1024;

constexpr QFile::Permissions ownerOnlyFolder = QFile::ReadOwner | QFile::WriteOwner |
                                               QFile::ExeOwner | QFile::ReadUser |
                                               QFile::WriteUser | QFile::ExeUser;
// Qt reports the current user's rights under the User flags as well as the Owner flags, so both
// must be allowed here or find would refuse the cache's own files.
constexpr QFile::Permissions ownerOnlyFile =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;

// A missing or non-string field reads as an empty string, so the checks at the end reject it along
// with an unreadable date.
std::optional<Credentials> credentialsFrom(const QByteArray &text) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const auto textOf = [&object](const char *name) {
        return object.value(QLatin1StringView(name)).toString();
    };
    // The expiry goes in twice: parsed, for the comparison in find, and as the text the file
    // holds.
    Credentials credentials{
        textOf("AccessKeyId"), QDateTime::fromString(textOf("Expiration"), Qt::ISODate),
        textOf("SecretAccessKey"), textOf("SessionToken"), textOf("Expiration")};
    if (credentials.AccessKeyId.isEmpty() || credentials.SecretAccessKey.isEmpty() ||
        credentials.SessionToken.isEmpty() || !credentials.Expiration.isValid())
        return std::nullopt;
    return credentials;
}

} // namespace

QString CredentialsCache::defaultFolder(const QProcessEnvironment &environment) {
    for (const char *name : {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME"}) {
        const QString base = environment.value(QLatin1StringView(name));
        // An unset, empty or relative value is passed over and the next variable tried.
        if (QDir::isAbsolutePath(base))
            return base + QStringLiteral("/quillmere");
    }
    return environment.value(QStringLiteral("HOME")) + QStringLiteral("/.cache/quillmere");
}

QString CredentialsCache::keyFor(const QStringList &parts) {
    // Each part with its length, so that no two different lists give the same text.
    QString key;
    // {"ab", "c"} gives "2:ab1:c" and {"a", "bc"} gives "1:a2:bc", where plain joining would give
    // "abc" for both.
    for (const QString &part : parts)
        key += QString::number(part.size()) + u':' + part;
    return key;
}

// Hashing gives a name of fixed length without slashes, whatever the key contains.
QString CredentialsCache::pathFor(const QString &key) const {
    return _folder + QStringLiteral("/credentials-") +
           QString::fromLatin1(
               QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex()) +
           QStringLiteral(".json");
}

std::optional<Credentials> CredentialsCache::find(const QString &key, const QDateTime &now) const {
    QFile file(pathFor(key));
    const QFileInfo info(file);
    // Only a file of this user's that nobody else can read is trusted.
    if (!info.isFile() || info.ownerId() != ::getuid() ||
        (info.permissions() & ~ownerOnlyFile).toInt() != 0 || info.size() > maxFileBytes ||
        !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<Credentials> credentials = credentialsFrom(file.read(maxFileBytes));
    // The margin itself is already too little: with 300 seconds left nothing is returned, with 301
    // the credentials are.
    if (!credentials || now.secsTo(credentials->Expiration) <= marginSeconds)
        return std::nullopt;
    return credentials;
}

bool CredentialsCache::preparePrivateFolder() const {
    const QFileInfo info(_folder);
    if (info.isSymLink())
        return false;
    if (!info.exists() && !QDir().mkpath(_folder))
        return false;
    // A fresh QFileInfo is needed, as the first one may hold what it saw before mkpath.
    // Permissions are set on an existing folder too, which tightens one that was too open.
    const QFileInfo made(_folder);
    return made.isDir() && made.ownerId() == ::getuid() &&
           QFile::setPermissions(_folder, ownerOnlyFolder);
}

bool CredentialsCache::store(const QString &key, const Credentials &credentials) const {
    if (!preparePrivateFolder())
        return false;
    try {
        // credentialsFrom reads this JSON back, so the field names must agree on both sides.
        writeFileWhole(pathFor(key), credentialProcessJson(credentials), Replacing::PrivateFile);
        return true;
    } catch (const FileError &) {
        return false;
    }
}
