#pragma once

#include "core/model/credentials.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <string>

// AWS credentials kept between commands, private to the user: one file per key, mode 0600, in
// cache/ of the private runtime folder (see private_runtime_folder.h), itself mode 0700. Only AWS
// credentials are kept, never the portal's token. Nothing is reached through a link, and a file
// that cannot be trusted or read as credentials counts as absent and is replaced by the next store.
class CredentialsCache {
public:
    // The user's cache, its folder made when missing; throws PrivateFolderError when the
    // folder or the runtime folder above it cannot be trusted.
    static CredentialsCache ofThisUser();

    // folder: a private one; checked again at every find and store.
    explicit CredentialsCache(QString folder) : _folder(std::move(folder)) {}
    const QString &folder() const { return _folder; }

    // key: what identifies one set of credentials (see credentials_call_key.h); entries are
    // read as cached_credentials.h says, in a folder that is still private.
    std::optional<Credentials> find(const std::string &key, const QDateTime &now) const;

    // Keeps the credentials under the key; false when the folder is no longer private or the
    // file cannot be written (the command works on without the cache).
    bool store(const std::string &key, const Credentials &credentials) const;

private:
    QString _folder;
};
