#include "core/aws/files/credentials_file_lock.h"

#include "core/aws/files/credentials_file_writer.h"
#include "core/model/errors.h"
#include "core/fs/durable_file.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto patience = std::chrono::seconds(10);

bool tryLock(int descriptor) {
    while (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

// Whether the locked descriptor is still the file at lockPath: a holder removes the file as it
// lets go, and whoever was waiting on that file must lock the one now there instead.
bool isCurrent(int descriptor, const QByteArray &lockPath) {
    struct stat locked;
    struct stat named;
    return ::fstat(descriptor, &locked) == 0 && ::stat(lockPath.constData(), &named) == 0 &&
           locked.st_dev == named.st_dev && locked.st_ino == named.st_ino;
}

} // namespace

CredentialsFileLock::CredentialsFileLock(const QString &path,
                                         const std::function<void()> &onWaiting)
    : _lockPath(QFile::encodeName(finalTarget(path) + QStringLiteral(".lock"))) {
    ensureCredentialsFolder(path, QFileInfo(QFile::decodeName(_lockPath)).absolutePath());
    const auto deadline = Clock::now() + patience;
    bool waiting = false;
    for (;;) {
        // Read only: flock needs no more, and a umask that took the owner's write bit still
        // lets the lock file be opened. A link or a named pipe in its place is not followed
        // or waited on.
        _descriptor = ::open(_lockPath.constData(),
                             O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (_descriptor < 0)
            throw FileError(QStringLiteral("cannot lock %1: %2").arg(path, qt_error_string(errno)));
        while (!tryLock(_descriptor)) {
            const int error = errno;
            if (error != EWOULDBLOCK || Clock::now() >= deadline) {
                ::close(_descriptor);
                throw FileError(
                    error == EWOULDBLOCK
                        ? QStringLiteral("another program kept %1 locked for 10 seconds").arg(path)
                        : QStringLiteral("cannot lock %1: %2").arg(path, qt_error_string(error)));
            }
            if (!waiting && onWaiting)
                onWaiting();
            waiting = true;
            QThread::msleep(10);
        }
        if (isCurrent(_descriptor, _lockPath))
            return;
        ::close(_descriptor);
    }
}

CredentialsFileLock::~CredentialsFileLock() {
    // Removed while still held, so that no one can lock this file and believe it current.
    ::unlink(_lockPath.constData());
    ::close(_descriptor);
}
