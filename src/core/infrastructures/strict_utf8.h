#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The text of bytes that are valid UTF-8 throughout; nothing when any byte is not.
std::optional<QString> decodeStrictUtf8(const QByteArray &bytes);

// The whole file at path, decoded as strict UTF-8; a byte order mark stays in the text. Throws
// FileError when the file cannot be read, is not a regular file or is not valid UTF-8.
QString readStrictUtf8File(const QString &path);
