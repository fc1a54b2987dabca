#include "credentials_file_writer.h"

#include "domains/errors.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void fail(const QString &path, const QString &reason) {
    throw FileError(QStringLiteral("cannot write %1: %2").arg(path, reason));
}

// The file at the end of a chain of symbolic links: replacing it keeps the links.
QString linkTarget(const QString &path) {
    QFileInfo info(path);
    for (int hops = 0; hops < 40 && info.isSymLink(); ++hops)
        info.setFile(info.symLinkTarget());
    if (info.isSymLink())
        fail(path, QStringLiteral("too many symbolic links"));
    return info.filePath();
}

// Without this the rename may still sit in memory when the power goes.
void flushFolder(const QString &folder) {
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return; // the file is in place; only its durability is at stake
    ::fsync(descriptor);
    ::close(descriptor);
}

} // namespace

void ensurePrivateFolder(const QString &path, const QString &folder) {
    if (QFileInfo(folder).isDir())
        return;
    // Set after creating as well, since the process umask narrows the mode given to mkdir.
    const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    if (!QDir().mkdir(folder, mode) || !QFile::setPermissions(folder, mode))
        fail(path, QStringLiteral("cannot create the folder %1").arg(folder));
}

void writeCredentialsFile(const QString &path, const QByteArray &bytes) {
    const QString target = linkTarget(path);
    const QString folder = QFileInfo(target).absolutePath();
    ensurePrivateFolder(path, folder);

    struct stat existing;
    const bool isNew = ::stat(QFile::encodeName(target).constData(), &existing) != 0;
    if (isNew && errno != ENOENT)
        fail(path, qt_error_string(errno));
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        fail(path, file.errorString());
    // The temporary file is private while the secrets go in, whatever the umask; it takes the
    // old file's owner and mode only just before it replaces it, so a copy left by a kill is
    // private too in all but that last moment.
    if (::fchmod(file.handle(), S_IRUSR | S_IWUSR) != 0)
        fail(path, qt_error_string(errno));
    if (file.write(bytes) != bytes.size())
        fail(path, file.errorString());
    if (!isNew) {
        // Keeps a user's file theirs when written under sudo. A process that may not give the
        // file away leaves it its own, as any editor would.
        if (::fchown(file.handle(), existing.st_uid, existing.st_gid) != 0 && errno != EPERM)
            fail(path, qt_error_string(errno));
        if (::fchmod(file.handle(), existing.st_mode & 07777) != 0)
            fail(path, qt_error_string(errno));
    }
    if (!file.commit())
        fail(path, file.errorString());
    flushFolder(folder);
}
