#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <sys/types.h>

// Throws FileError naming path and what it is (a folder, a named pipe, a device...) unless
// mode is that of a regular file.
void refuseUnlessRegular(const QString &path, mode_t mode);

// The whole regular file at path, after its links; nothing when no file is there. Throws
// FileError when it cannot be read or is not a regular file. Never blocks on a named pipe and
// never opens a device for more than reading.
std::optional<QByteArray> readRegularFile(const QString &path);
