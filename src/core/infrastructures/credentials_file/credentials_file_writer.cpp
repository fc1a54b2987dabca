#include "credentials_file_writer.h"

#include "domains/errors.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringEncoder>
#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace {

[[noreturn]] void fail(const QString &path, const QString &reason) {
    throw FileError(QStringLiteral("Cannot write %1: %2").arg(path, reason));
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

void ensureFolder(const QString &path, const QString &folder) {
    if (QFileInfo(folder).isDir())
        return;
    // Set after creating as well, since the process umask narrows the mode given to mkdir.
    const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    if (!QDir().mkdir(folder, mode) || !QFile::setPermissions(folder, mode))
        fail(path, QStringLiteral("cannot create the folder %1").arg(folder));
}

// Encodes in small pieces through one buffer rather than into a whole-file copy, whose fresh
// pages would cost more than the encoding. A piece never ends between the two halves of a
// surrogate pair, so the bytes are those of the whole text encoded at once.
bool writeUtf8(QSaveFile &file, QStringView text) {
    constexpr qsizetype PieceChars = 16 * 1024;
    char buffer[3 * PieceChars];
    QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    while (!text.isEmpty()) {
        qsizetype take = std::min(PieceChars, text.size());
        if (take < text.size() && text.at(take - 1).isHighSurrogate())
            --take;
        const char *end = encoder.appendToBuffer(buffer, text.first(take));
        if (file.write(buffer, end - buffer) != end - buffer)
            return false;
        text = text.sliced(take);
    }
    return true;
}

} // namespace

void writeCredentialsFile(const QString &path, const QString &text) {
    if (path.isEmpty())
        throw FileError(
            QStringLiteral("No credentials file: set HOME or AWS_SHARED_CREDENTIALS_FILE"));
    const QString target = linkTarget(path);
    ensureFolder(path, QFileInfo(target).absolutePath());

    struct stat existing;
    const bool isNew = ::stat(QFile::encodeName(target).constData(), &existing) != 0;
    if (isNew && errno != ENOENT)
        fail(path, qt_error_string(errno));
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail(path, file.errorString());
    // The temporary file is private while the secrets go in, whatever the umask; it takes the
    // old file's mode only just before it replaces it, so a copy left by a kill is private too
    // in all but that last moment.
    const mode_t privateMode = S_IRUSR | S_IWUSR;
    if (::fchmod(file.handle(), privateMode) != 0)
        fail(path, qt_error_string(errno));
    if (!writeUtf8(file, text))
        fail(path, file.errorString());
    if (!isNew && ::fchmod(file.handle(), existing.st_mode & 07777) != 0)
        fail(path, qt_error_string(errno));
    if (!file.commit())
        fail(path, file.errorString());
}
