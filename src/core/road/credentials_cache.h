#pragma once

#include "core/model/credentials.h"

#include <QDateTime>
#include <QString>
#include <optional>

// AWS credentials kept between commands, private to the user: one file per key, mode 0600, in
// cache/ of the private runtime folder (see private_runtime_folder.h), itself mode 0700. Only AWS
// credentials are kept, never the portal's token. Nothing is reached through a link, and a file
// that cannot be trusted or read as credentials counts as absent and is replaced by the next store.
class CredentialsCache {
public:
    // Credentials are given back only while more than this remains of their validity.
    static constexpr qint64 marginSeconds = 5 * 60;

    // What identifies one set of credentials: the portal and sign-in server, the application
    // and role as the command named them, and the duration asked for (empty for the default).
    static QString keyFor(const QStringList &parts);

    // The user's cache, its folder made when missing; throws PrivateFolderError when the
    // folder or the runtime folder above it cannot be trusted.
    static CredentialsCache ofThisUser();

    // folder: a private one; checked again at every find and store.
    explicit CredentialsCache(QString folder) : _folder(std::move(folder)) {}
    const QString &folder() const { return _folder; }

    // Only from a regular file of this user's, no wider than mode 0600, reached without a
    // link in a folder that is still private.
    std::optional<Credentials> find(const QString &key, const QDateTime &now) const;

    // Keeps the credentials under the key; false when the folder is no longer private or the
    // file cannot be written (the command works on without the cache).
    bool store(const QString &key, const Credentials &credentials) const;

private:
    static QString fileNameFor(const QString &key);

    QString _folder;
};
