#pragma once

#include <QByteArray>
#include <QString>

// The whole file at path, in bytes that are valid UTF-8; empty when the path is empty or no
// file is there. Throws FileError when the file exists but cannot be read or is not valid
// UTF-8: an update built on the empty file would then wipe it.
QByteArray readCredentialsFile(const QString &path);
