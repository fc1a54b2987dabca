/*
 * Writes the credentials file whole, after making sure that its folder exists.
 */
#include "core/aws/files/credentials_file_writer.h"

#include "core/fs/durable_file.h"
#include "core/fs/owner_only_folder.h"
#include "core/model/errors.h"

#include <QFileInfo>

void ensureCredentialsFolder(const QString &path, const QString &folder) {
    if (QFileInfo(folder).isDir())
        return;
    if (makeOwnerOnlyFolder(folder) != 0)
        throw FileError(
            QStringLiteral("cannot write %1: cannot create the folder %2").arg(path, folder));
}

void writeCredentialsFile(const QString &path, const QByteArray &bytes) {
    // The folder is that of the file behind any links, since that is where the new content goes.
    ensureCredentialsFolder(path, QFileInfo(finalTarget(path)).absolutePath());
    writeFileWhole(path, bytes, Replacing::UsersFile);
}
