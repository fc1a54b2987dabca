#pragma once

#include <QByteArray>
#include <QString>
#include <limits>
#include <optional>
#include <sys/types.h>

// Throws FileError naming path and what it is (a folder, a named pipe, a device...) unless
// mode is that of a regular file.
void refuseUnlessRegular(const QString &path, mode_t mode);

// The whole regular file at path, after its links; nothing when no file is there. Throws
// FileError when it cannot be read, is not a regular file or holds more than maximumBytes.
// Never blocks on a named pipe and never opens a device for more than reading.
std::optional<QByteArray> readRegularFile(const QString &path,
                                          qint64 maximumBytes = std::numeric_limits<qint64>::max());
