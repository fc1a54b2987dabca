#pragma once

#include "core/fs/private_runtime_folder.h"

#include <QString>

// Where to bind or connect a local socket that lives in a private folder. A socket's name is
// limited to 107 bytes, while the folder may have any path the system accepts: on Linux the
// socket is reached through the folder's own open descriptor (/proc/self/fd/N/name), which
// also makes sure it is the very folder that was checked. Holds that descriptor while it lives.
class SocketAddress {
public:
    // Throws PrivateFolderError when the socket's folder is not private (see PrivateFolder).
    explicit SocketAddress(const QString &socketPath);

    // The socket's own path, for messages and for looking at what is there.
    const QString &path() const { return _path; }
    // What to give to bind or connect.
    const QString &address() const { return _address; }

private:
    QString _path;
    PrivateFolder _folder;
    QString _address;
};
