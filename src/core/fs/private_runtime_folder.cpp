/*
 * Chooses the folder for private files from the environment, makes it when absent and checks it
 * before handing out its path. The check is the PrivateFolder constructor, which opens the folder
 * and throws PrivateFolderError unless it is a real folder of this user with mode 0700. Nothing is
 * cached: privateRuntimeFolder reads the environment and checks again at each call.
 */
#include "core/fs/private_runtime_folder.h"

#include "core/fs/owner_only_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t privateMode = 0700;

QString chosenPath() {
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME"}) {
        const QString base = environment.value(QLatin1StringView(name));
        // Unset, empty and relative values all fail this test, and the next variable is tried;
        // /run/user/1000 gives /run/user/1000/quillmere.
        if (QDir::isAbsolutePath(base))
            return QDir::cleanPath(base + QStringLiteral("/quillmere"));
    }
    const QString home = environment.value(QStringLiteral("HOME"));
    if (!QDir::isAbsolutePath(home))
        throw PrivateFolderError(QStringLiteral(
            "no folder for private files: none of XDG_RUNTIME_DIR, XDG_CACHE_HOME and HOME "
            "is set"));
    return QDir::cleanPath(home + QStringLiteral("/.cache/quillmere"));
}

PrivateFolderError failure(const QString &path, const QString &why) {
    return PrivateFolderError(QStringLiteral("the folder %1 %2").arg(path, why));
}

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

PrivateFolder::PrivateFolder(const QString &path)
    : _descriptor(::open(QFile::encodeName(path).constData(),
                         O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)) {
    if (_descriptor < 0) {
        // Kept because the lstat below may overwrite errno.
        const int openErrno = errno;
        struct stat found {};
        // Looked for before ENOTDIR, which opening a link with these flags can also give.
        if (::lstat(QFile::encodeName(path).constData(), &found) == 0 && S_ISLNK(found.st_mode))
            throw failure(path, QStringLiteral("is a link"));
        if (openErrno == ENOTDIR)
            throw failure(path, QStringLiteral("is not a folder"));
        throw failure(path, QStringLiteral("cannot be opened: %1").arg(systemReason(openErrno)));
    }
    struct stat status {};
    QString why;
    if (::fstat(_descriptor, &status) != 0)
        why = QStringLiteral("cannot be examined: %1").arg(systemReason(errno));
    else if (status.st_uid != ::geteuid())
        why = QStringLiteral("belongs to another user");
    else if ((status.st_mode & 07777) != privateMode)
        why = QStringLiteral("has mode %1, not 0700")
                  .arg(status.st_mode & 07777, 4, 8, QLatin1Char('0'));
    // The destructor does not run for an object whose constructor throws, so the descriptor is
    // closed here.
    if (!why.isEmpty()) {
        ::close(_descriptor);
        throw failure(path, why);
    }
}

PrivateFolder::~PrivateFolder() {
    ::close(_descriptor);
}

void ensurePrivateFolder(const QString &path) {
    const QByteArray encoded = QFile::encodeName(path);
    struct stat status {};
    // Only an absent folder is made; one that exists with another mode is refused below, not
    // changed.
    if (::lstat(encoded.constData(), &status) != 0 && errno == ENOENT) {
        // The folders above are ordinary ones of the user's; only the last is private.
        QDir().mkpath(QFileInfo(path).path());
        // EEXIST means that another process made the folder in between, and the check below
        // decides whether it will do. A failed mkpath shows up here too, as the reason mkdir
        // gives.
        if (const int error = makeOwnerOnlyFolder(path); error != 0 && error != EEXIST)
            throw failure(path, QStringLiteral("cannot be made: %1").arg(systemReason(error)));
    }
    // Built only for its checks, which throw; the descriptor closes again on return.
    const PrivateFolder checked(path);
}

QString privateRuntimeFolder() {
    const QString path = chosenPath();
    ensurePrivateFolder(path);
    return path;
}
