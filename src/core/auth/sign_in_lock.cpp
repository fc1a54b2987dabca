#include "core/auth/sign_in_lock.h"

#include "core/model/errors.h"
#include "core/async/completion.h"
#include "core/fs/private_runtime_folder.h"
#include "core/auth/sign_in.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Often enough that a waiter follows soon after the holder; the kernel keeps no queue anyway.
constexpr std::chrono::milliseconds pollInterval{100};

FileError lockError(const QString &path, int error) {
    return FileError(QStringLiteral("cannot open the sign-in lock %1: %2")
                         .arg(path, QString::fromLocal8Bit(std::strerror(error))));
}

} // namespace

QString lockNameFor(QLatin1StringView kind, const QString &guarded) {
    const QByteArray digest =
        QCryptographicHash::hash(guarded.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return QStringLiteral("quillmere-") + kind + u'-' + QString::fromLatin1(digest) +
           QStringLiteral(".lock");
}

bool SignInLock::tryTake() {
    // Held already, by another sign-in of this process: it is not this caller's turn either.
    if (_fd >= 0)
        return false;
    QString lockPath;
    try {
        lockPath = privateRuntimeFolder() + u'/' + _name;
    } catch (const PrivateFolderError &error) {
        throw FileError(error.message());
    }
    const QByteArray path = QFile::encodeName(lockPath);
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        throw lockError(lockPath, errno);
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid()) {
        ::close(fd);
        throw lockError(lockPath, EPERM);
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK || error == EINTR)
            return false;
        throw lockError(lockPath, error);
    }
    _fd = fd;
    return true;
}

void SignInLock::release() {
    if (_fd < 0)
        return;
    // Closing the only descriptor drops the lock.
    ::close(_fd);
    _fd = -1;
}

QFuture<void> takeWhenFree(SignInLock &lock, std::chrono::seconds limit,
                           std::function<void()> onWaiting, QPointer<const QObject> wantedBy) {
    const bool guarded = !wantedBy.isNull();
    auto completion =
        Completion<void>::make(SignInError(QStringLiteral("The sign-in was abandoned")));
    QFuture<void> result = completion->future();
    try {
        if (lock.tryTake()) {
            completion->succeed();
            return result;
        }
    } catch (const FileError &error) {
        completion->fail(error);
        return result;
    }
    if (onWaiting)
        onWaiting();
    auto *timer = new QTimer;
    const QDeadlineTimer deadline(limit);
    QObject::connect(timer, &QTimer::timeout, timer, [=, &lock] {
        try {
            if (guarded && !wantedBy)
                completion->fail(SignInError(QStringLiteral("The sign-in was abandoned")));
            else if (lock.tryTake())
                completion->succeed();
            else if (deadline.hasExpired())
                completion->fail(SignInError(
                    QStringLiteral("The sign-in timed out: another sign-in did not finish within "
                                   "%1 seconds")
                        .arg(limit.count())));
            else
                return;
        } catch (const FileError &error) {
            completion->fail(error);
        }
        timer->deleteLater();
    });
    timer->start(pollInterval);
    return result;
}
