#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The text of the entry name in the open private folder, when it is one this user alone could
// have written: a regular file of this user's, reached without a link, no wider than mode
// 0600 and at most maxBytes long. Nothing otherwise, a FIFO planted under the name included.
std::optional<QByteArray> readPrivateEntry(int folder, const QByteArray &name, qint64 maxBytes);

// Replaces the entry name of the private folder with bytes, a file of mode 0600, all or
// nothing. Whatever else was put under the name (a link, a FIFO) goes first, never what it
// points to. False when the folder is no longer private or the file cannot be written.
bool writePrivateEntry(const QString &folder, const QByteArray &name, const QByteArray &bytes);
