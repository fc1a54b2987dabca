#include "credentials_file_lock.h"

#include "credentials_file_writer.h"
#include "domains/errors.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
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

} // namespace

CredentialsFileLock::CredentialsFileLock(const QString &path,
                                         const std::function<void()> &onWaiting) {
    ensurePrivateFolder(path, QFileInfo(path).absolutePath());
    const QString lockPath = path + QStringLiteral(".lock");
    // Read only: flock needs no more, and a umask that took the owner's write bit still lets
    // the lock file be opened again.
    _descriptor = ::open(QFile::encodeName(lockPath).constData(), O_RDONLY | O_CREAT | O_CLOEXEC,
                         S_IRUSR | S_IWUSR);
    if (_descriptor < 0)
        throw FileError(QStringLiteral("cannot lock %1: %2").arg(path, qt_error_string(errno)));
    const auto deadline = Clock::now() + patience;
    bool waiting = false;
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
}

CredentialsFileLock::~CredentialsFileLock() {
    ::close(_descriptor);
}
