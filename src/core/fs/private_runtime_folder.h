#pragma once

#include "core/model/errors.h"

#include <QString>

// A folder that is not this user's alone, or that cannot be made; message() names it and
// says why.
class PrivateFolderError final : public ErrorKind<PrivateFolderError> {
    using ErrorKind::ErrorKind;
};

// The one folder of this program's sockets and cached credentials: quillmere/ under
// $XDG_RUNTIME_DIR, else under $XDG_CACHE_HOME, else under ~/.cache (absolute paths only).
// Never a folder of /tmp, which another user could make first. Made with mode 0700 when
// missing; throws PrivateFolderError when it is a link, not a folder, another user's or not
// mode 0700.
QString privateRuntimeFolder();

// Makes the folder, mode 0700, when missing (and the ordinary folders above it), then checks
// it as privateRuntimeFolder() does; throws PrivateFolderError.
void ensurePrivateFolder(const QString &path);

// A private folder (as above) opened without following a link, so that files can be reached
// through it and not through a path that may change; closed with the object.
class PrivateFolder {
public:
    // Throws PrivateFolderError.
    explicit PrivateFolder(const QString &path);
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder &) = delete;
    PrivateFolder &operator=(const PrivateFolder &) = delete;

    int descriptor() const { return _descriptor; }

private:
    int _descriptor;
};
