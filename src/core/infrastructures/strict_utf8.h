#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The text of bytes that are valid UTF-8 throughout; nothing when any byte is not.
std::optional<QString> decodeStrictUtf8(const QByteArray &bytes);
