#include "credentials_file_reader.h"

#include "infrastructures/strict_utf8.h"

#include <QFile>
#include <cerrno>
#include <sys/stat.h>

namespace {

// Only "no such file" counts as missing; a folder we may not search is a failure.
bool isMissing(const QString &path) {
    struct stat status;
    return ::stat(QFile::encodeName(path).constData(), &status) != 0 && errno == ENOENT;
}

} // namespace

QByteArray readCredentialsFile(const QString &path) {
    if (path.isEmpty() || isMissing(path))
        return {};
    return readStrictUtf8File(path);
}
