#include "core/fs/durable_file.h"

#include "core/fs/regular_file.h"
#include "core/model/errors.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Temporary files are named ".NAME.quillmere-XXXXXX" beside the file NAME: hidden, and
// recognisably ours, so that a copy left by a kill can be found and removed.
const QString temporaryMark = QStringLiteral(".quillmere-");
constexpr int randomLength = 6;
const QByteArray randomAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

QString temporaryPrefix(const QString &fileName) {
    return u'.' + fileName + temporaryMark;
}

QString randomSuffix() {
    QString suffix;
    for (int i = 0; i < randomLength; ++i)
        suffix += QLatin1Char(
            randomAlphabet.at(QRandomGenerator::system()->bounded(int(randomAlphabet.size()))));
    return suffix;
}

bool isTemporaryName(const QString &name, const QString &prefix) {
    if (!name.startsWith(prefix) || name.size() != prefix.size() + randomLength)
        return false;
    for (QChar c : QStringView(name).sliced(prefix.size())) {
        if (c.unicode() > 127 || !randomAlphabet.contains(char(c.unicode())))
            return false;
    }
    return true;
}

[[noreturn]] void fail(const QString &path, int error) {
    switch (error) {
    case ENOSPC:
        throw FileError(QStringLiteral("no space left on the device holding %1").arg(path));
    case EDQUOT:
        throw FileError(
            QStringLiteral("the disk quota is used up on the device holding %1").arg(path));
    case EFBIG:
        throw FileError(
            QStringLiteral("%1 would be larger than the largest file this process may write")
                .arg(path));
    default:
        throw FileError(QStringLiteral("cannot write %1: %2").arg(path, qt_error_string(error)));
    }
}

// A write past the process's file size limit then fails with EFBIG, which is reported like any
// other failed write, instead of killing the process halfway through.
void ignoreFileSizeSignal() {
    static const bool ignored = std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
    Q_UNUSED(ignored);
}

// The temporary file while it is being written: closed and removed unless it took the
// target's name.
class Temporary {
public:
    Temporary(const QString &path, const QString &target) {
        const QFileInfo info(target);
        const QString prefix = info.absolutePath() + u'/' + temporaryPrefix(info.fileName());
        for (int attempt = 0; _descriptor < 0; ++attempt) {
            _name = QFile::encodeName(prefix + randomSuffix());
            // Never an existing file nor a link's target, and private from the first byte.
            _descriptor = ::open(_name.constData(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (_descriptor < 0 && (errno != EEXIST || attempt == 100)) {
                const int error = errno;
                _name.clear();
                fail(path, error);
            }
        }
    }
    ~Temporary() {
        if (_descriptor >= 0)
            ::close(_descriptor);
        if (!_name.isEmpty())
            ::unlink(_name.constData());
    }
    Temporary(const Temporary &) = delete;
    Temporary &operator=(const Temporary &) = delete;

    int descriptor() const { return _descriptor; }
    const QByteArray &name() const { return _name; }

    // Closes the descriptor, reporting what the close reports (a late write error on some file
    // systems).
    int close() {
        const int result = ::close(_descriptor);
        _descriptor = -1;
        // On Linux the descriptor is gone even when close is interrupted.
        return result == 0 || errno == EINTR ? 0 : errno;
    }
    void renamed() { _name.clear(); }

private:
    QByteArray _name;
    int _descriptor = -1;
};

int writeAll(int descriptor, const QByteArray &bytes) {
    const char *next = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(descriptor, next, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (written == 0)
            return EIO;
        next += written;
        left -= written;
    }
    return 0;
}

// Without this the rename may still sit in memory when the power goes. File systems that
// cannot flush a folder say so with EINVAL; that is no failure of the write.
int flushFolder(const QString &folder) {
    const int descriptor =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return errno;
    const int result = ::fsync(descriptor) == 0 || errno == EINVAL ? 0 : errno;
    ::close(descriptor);
    return result;
}

} // namespace

QString finalTarget(const QString &path) {
    QFileInfo info(path);
    for (int hops = 0; hops < 40 && info.isSymLink(); ++hops)
        info.setFile(info.symLinkTarget());
    if (info.isSymLink())
        throw FileError(QStringLiteral("%1: too many symbolic links").arg(path));
    return info.filePath();
}

void writeFileWhole(const QString &path, const QByteArray &bytes, Replacing replacing) {
    ignoreFileSizeSignal();
    const QString target = replacing == Replacing::UsersFile ? finalTarget(path) : path;
    const QByteArray targetName = QFile::encodeName(target);
    struct stat existing;
    const bool isNew = ::lstat(targetName.constData(), &existing) != 0;
    if (isNew && errno != ENOENT)
        fail(path, errno);
    const bool keepsOwnerAndMode = !isNew && replacing == Replacing::UsersFile;
    if (!isNew && !S_ISLNK(existing.st_mode))
        refuseUnlessRegular(path, existing.st_mode);

    Temporary temporary(path, target);
    const int descriptor = temporary.descriptor();
    // Private while the bytes go in, whatever the umask; the old file's owner and mode come
    // only just before the rename, so a copy left by a kill is private in all but that moment.
    if (::fchmod(descriptor, S_IRUSR | S_IWUSR) != 0)
        fail(path, errno);
    if (const int error = writeAll(descriptor, bytes))
        fail(path, error);
    if (keepsOwnerAndMode) {
        // Keeps a user's file theirs when written under sudo. A process that may not give the
        // file away leaves it its own, as any editor would.
        if (::fchown(descriptor, existing.st_uid, existing.st_gid) != 0 && errno != EPERM)
            fail(path, errno);
        if (::fchmod(descriptor, existing.st_mode & 07777) != 0)
            fail(path, errno);
    }
    if (::fsync(descriptor) != 0)
        fail(path, errno);
    if (const int error = temporary.close())
        fail(path, error);
    if (::rename(temporary.name().constData(), targetName.constData()) != 0)
        fail(path, errno);
    temporary.renamed();
    if (const int error = flushFolder(QFileInfo(target).absolutePath()))
        fail(path, error);
}

void removeStaleTemporaries(const QString &path) {
    const QFileInfo target(finalTarget(path));
    const QString prefix = temporaryPrefix(target.fileName());
    const QDir folder = target.absoluteDir();
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (!isTemporaryName(name, prefix))
            continue;
        const QByteArray file = QFile::encodeName(folder.filePath(name));
        struct stat status;
        if (::lstat(file.constData(), &status) == 0 && S_ISREG(status.st_mode) &&
            status.st_uid == ::geteuid())
            ::unlink(file.constData());
    }
}
