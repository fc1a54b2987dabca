#include "core/aws/files/credentials_file_writer.h"

#include "core/model/errors.h"
#include "core/fs/durable_file.h"

#include <QDir>
#include <QFileInfo>

void ensureCredentialsFolder(const QString &path, const QString &folder) {
    if (QFileInfo(folder).isDir())
        return;
    // Set after creating as well, since the process umask narrows the mode given to mkdir.
    const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    if (!QDir().mkdir(folder, mode) || !QFile::setPermissions(folder, mode))
        throw FileError(
            QStringLiteral("cannot write %1: cannot create the folder %2").arg(path, folder));
}

void writeCredentialsFile(const QString &path, const QByteArray &bytes) {
    ensureCredentialsFolder(path, QFileInfo(finalTarget(path)).absolutePath());
    writeFileWhole(path, bytes, Replacing::UsersFile);
}
