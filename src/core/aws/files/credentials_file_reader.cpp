/*
 * Reads a whole file for an update or for display, treating no path and no file alike as empty
 * content.
 */
#include "core/aws/files/credentials_file_reader.h"

#include "core/fs/regular_file.h"
#include "core/model/errors.h"

QByteArray readCredentialsFile(const QString &path) {
    if (path.isEmpty())
        return {};
    std::optional<QByteArray> bytes = readRegularFile(path);
    if (!bytes)
        return {};
    if (!bytes->isValidUtf8())
        throw FileError(QStringLiteral("%1 is not valid UTF-8").arg(path));
    return std::move(*bytes);
}
