#pragma once

#include <QByteArray>
#include <QString>

// The whole file at path, checked to be strict UTF-8; no bytes when the path is empty or no
// file is there. Throws FileError when the file exists but cannot be read, is not a regular
// file or is not valid UTF-8: an update built on no bytes would then wipe the file.
QByteArray readCredentialsFile(const QString &path);
