#include "core/fs/file_lock.h"

#include "core/fs/private_runtime_folder.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

bool tryFlock(int descriptor) {
    while (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

// Whether the locked descriptor is still the file at path: a holder removes the file as it lets
// go, and whoever was waiting on that file must lock the one now there instead.
bool isCurrent(int descriptor, const QByteArray &path) {
    struct stat locked {};
    struct stat named {};
    return ::fstat(descriptor, &locked) == 0 && ::stat(path.constData(), &named) == 0 &&
           locked.st_dev == named.st_dev && locked.st_ino == named.st_ino;
}

bool isOwnRegularFile(int descriptor) {
    struct stat status {};
    return ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
           status.st_uid == ::geteuid();
}

} // namespace

LockError::LockError(QString lockPath, int errorNumber)
    : ErrorKind(QString::fromLocal8Bit(std::strerror(errorNumber))), _lockPath(std::move(lockPath)),
      _errorNumber(errorNumber) {}

FileLock FileLock::inPrivateFolder(QString name) {
    return FileLock(Place::PrivateFolder, std::move(name));
}

FileLock FileLock::beside(QString lockPath) {
    return FileLock(Place::Beside, std::move(lockPath));
}

FileLock::FileLock(FileLock &&other) noexcept
    : _place(other._place), _nameOrPath(std::move(other._nameOrPath)),
      _heldPath(std::move(other._heldPath)), _descriptor(std::exchange(other._descriptor, -1)) {}

QString FileLock::currentPath() const {
    return _place == Place::PrivateFolder ? privateRuntimeFolder() + u'/' + _nameOrPath
                                          : _nameOrPath;
}

bool FileLock::tryTake() {
    // Held already through this object: it is not another caller's turn either.
    if (_descriptor >= 0)
        return false;
    const QString path = currentPath();
    const QByteArray encoded = QFile::encodeName(path);
    for (;;) {
        // Read only: flock needs no more, and a umask that took the owner's write bit still lets
        // the lock file be opened.
        const int descriptor = ::open(
            encoded.constData(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (descriptor < 0)
            throw LockError(path, errno);
        if (_place == Place::PrivateFolder && !isOwnRegularFile(descriptor)) {
            ::close(descriptor);
            throw LockError(path, EPERM);
        }
        if (!tryFlock(descriptor)) {
            const int error = errno;
            ::close(descriptor);
            if (error == EWOULDBLOCK)
                return false;
            throw LockError(path, error);
        }
        if (_place == Place::PrivateFolder || isCurrent(descriptor, encoded)) {
            _descriptor = descriptor;
            _heldPath = encoded;
            return true;
        }
        ::close(descriptor);
    }
}

void FileLock::release() {
    if (_descriptor < 0)
        return;
    // Removed while still held, so that no one can lock this file and believe it current.
    if (_place == Place::Beside)
        ::unlink(_heldPath.constData());
    // Closing the only descriptor drops the lock.
    ::close(_descriptor);
    _descriptor = -1;
}
