#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The text of bytes that are valid UTF-8 throughout; nothing when any byte is not.
std::optional<QString> decodeStrictUtf8(const QByteArray &bytes);

// The text of bytes already found to be valid UTF-8; a byte order mark stays in it.
QString textOfUtf8(QByteArrayView bytes);
