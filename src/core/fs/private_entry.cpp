/*
 * Reads and replaces single files in a private folder. A read opens the name once and judges the
 * open descriptor, so swapping the name afterwards changes nothing. A write checks the folder,
 * clears away an entry that is not a regular file, then leaves the replacement to writeFileWhole.
 */
#include "core/fs/private_entry.h"

#include "core/fs/durable_file.h"
#include "core/fs/private_runtime_folder.h"
#include "core/model/errors.h"

#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::optional<QByteArray> readPrivateEntry(int folder, const QByteArray &name, qint64 maxBytes) {
    // Non-blocking: a FIFO planted under the name must not hold the command.
    const int descriptor =
        ::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return std::nullopt;
    QFile file;
    struct stat status {};
    // Mode 0400 passes, while 0640 leaves 0040 and is refused. The open comes last because the
    // descriptor is still ours to close until it succeeds.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_uid != ::geteuid() || (status.st_mode & 07777 & ~0600) != 0 ||
        status.st_size > maxBytes ||
        !file.open(descriptor, QIODevice::ReadOnly, QFile::AutoCloseHandle)) {
        ::close(descriptor);
        return std::nullopt;
    }
    // The limit holds even if the file has grown since fstat.
    return file.read(maxBytes);
}

bool writePrivateEntry(const QString &folder, const QByteArray &name, const QByteArray &bytes) {
    try {
        const PrivateFolder opened(folder);
        struct stat status {};
        // With flags 0 unlinkat does not remove a folder, so one under the name gives false.
        if (::fstatat(opened.descriptor(), name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            !S_ISREG(status.st_mode) && ::unlinkat(opened.descriptor(), name.constData(), 0) != 0)
            return false;
        writeFileWhole(folder + u'/' + QFile::decodeName(name), bytes, Replacing::PrivateFile);
        return true;
    } catch (const PrivateFolderError &) {
        return false;
    } catch (const FileError &) {
        return false;
    }
}
