#pragma once

#include <QString>

// The whole file at path, decoded as strict UTF-8; the empty text when the path is empty or no
// file is there. Throws FileError when the file exists but cannot be read or is not valid
// UTF-8: an update built on the empty text would then wipe the file.
QString readCredentialsFile(const QString &path);
