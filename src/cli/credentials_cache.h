#pragma once

#include "domains/credentials.h"

#include <QDateTime>
#include <QProcessEnvironment>
#include <QString>
#include <optional>

// AWS credentials kept between commands, private to the user: one 0600 file per key in a 0700
// folder. Only AWS credentials are kept, never the portal's token. A file that cannot be read
// as credentials counts as absent and is replaced by the next store.
class CredentialsCache {
public:
    // Credentials are given back only while more than this remains of their validity.
    static constexpr qint64 marginSeconds = 5 * 60;

    // quillmere/ under $XDG_RUNTIME_DIR, else under $XDG_CACHE_HOME, else under ~/.cache.
    static QString defaultFolder(const QProcessEnvironment &environment);

    // What identifies one set of credentials: the portal and sign-in server, the application
    // and role as the command named them, and the duration asked for (empty for the default).
    static QString keyFor(const QStringList &parts);

    explicit CredentialsCache(QString folder) : _folder(std::move(folder)) {}

    std::optional<Credentials> find(const QString &key, const QDateTime &now) const;

    // Keeps the credentials under the key; false when the folder is not private to the user
    // or the file cannot be written (the command works on without the cache).
    bool store(const QString &key, const Credentials &credentials) const;

private:
    QString pathFor(const QString &key) const;
    bool preparePrivateFolder() const;

    QString _folder;
};
