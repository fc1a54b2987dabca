#include "credentials_file_reader.h"

#include "domains/errors.h"

#include <QFile>
#include <QStringDecoder>
#include <cerrno>
#include <sys/stat.h>

namespace {

// Only "no such file" counts as missing; a folder we may not search is a failure.
bool isMissing(const QString &path) {
    struct stat status;
    return ::stat(QFile::encodeName(path).constData(), &status) != 0 && errno == ENOENT;
}

} // namespace

QString readCredentialsFile(const QString &path) {
    if (path.isEmpty() || isMissing(path))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));

    // A byte order mark stays in the text, so that writing the text back keeps it.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless |
                                                     QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder(bytes);
    if (decoder.hasError())
        throw FormatError(QStringLiteral("%1 is not valid UTF-8").arg(path));
    return text;
}
