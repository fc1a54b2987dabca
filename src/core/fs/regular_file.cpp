#include "core/fs/regular_file.h"

#include "core/model/errors.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString kindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a named pipe (FIFO)");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    if (S_ISCHR(mode))
        return QStringLiteral("a character device");
    if (S_ISBLK(mode))
        return QStringLiteral("a block device");
    return QStringLiteral("not a file");
}

[[noreturn]] void failToRead(const QString &path, int error) {
    throw FileError(QStringLiteral("cannot read %1: %2").arg(path, qt_error_string(error)));
}

QString sizeText(qint64 bytes) {
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0)
        return QStringLiteral("%1 MiB").arg(bytes / (1024 * 1024));
    return QStringLiteral("%1 bytes").arg(bytes);
}

} // namespace

void refuseUnlessRegular(const QString &path, mode_t mode) {
    if (!S_ISREG(mode))
        throw FileError(QStringLiteral("%1 is %2, not a regular file").arg(path, kindOf(mode)));
}

std::optional<QByteArray> readRegularFile(const QString &path, qint64 maximumBytes) {
    const QByteArray name = QFile::encodeName(path);
    struct stat status;
    if (::stat(name.constData(), &status) != 0) {
        // Only "no such file" counts as missing; a folder we may not search is a failure.
        if (errno == ENOENT)
            return std::nullopt;
        failToRead(path, errno);
    }
    refuseUnlessRegular(path, status.st_mode);
    // Non-blocking, and checked again once open: what the name leads to may have changed
    // since, and a named pipe would otherwise wait for a writer forever.
    const int descriptor = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        failToRead(path, errno);
    QByteArray bytes;
    int error = 0;
    bool tooLarge = false;
    if (::fstat(descriptor, &status) != 0) {
        error = errno;
    } else if (S_ISREG(status.st_mode)) {
        char chunk[64 * 1024];
        for (;;) {
            const ssize_t got = ::read(descriptor, chunk, sizeof chunk);
            // Counted as read, not from the size seen before: the file may grow meanwhile.
            if (got > 0 && bytes.size() + got > maximumBytes) {
                tooLarge = true;
                break;
            }
            if (got > 0) {
                bytes.append(chunk, got);
            } else if (got == 0) {
                break;
            } else if (errno != EINTR) {
                error = errno;
                break;
            }
        }
    }
    ::close(descriptor);
    if (error != 0)
        failToRead(path, error);
    refuseUnlessRegular(path, status.st_mode);
    if (tooLarge)
        throw FileError(QStringLiteral("%1 is larger than %2").arg(path, sizeText(maximumBytes)));
    return bytes;
}
