#pragma once

#include <QByteArray>
#include <QString>

// Replaces the file at path whole with bytes, all or nothing (writeFileWhole as for a user's
// file): a symbolic link stays and the file it points to is replaced, keeping its mode, owner
// and group; a new file gets 0600 and a missing folder 0700. Throws FileError when the write
// fails or the target is not a regular file.
void writeCredentialsFile(const QString &path, const QByteArray &bytes);

// Creates the credentials file's folder with mode 0700, as the AWS CLI does, unless it exists
// (a folder of the user's own: its mode is theirs). Throws FileError, naming path, when it
// cannot.
void ensureCredentialsFolder(const QString &path, const QString &folder);
