#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Sends one line to the server on a local socket and waits for its one-line answer, without
// its line break. Nothing when no server listens there or the line cannot be sent; an empty
// answer when the server says nothing in time.
std::optional<QByteArray> requestOverLocalSocket(const QString &socketPath, const QByteArray &line);
