#pragma once

#include <QByteArray>
#include <QString>

// The whole file; empty when it cannot be read.
QByteArray readFile(const QString &path);
// Writes the whole file, executable by its owner when asked; false when any of it failed.
bool writeFile(const QString &path, const QByteArray &bytes, bool executable = false);
