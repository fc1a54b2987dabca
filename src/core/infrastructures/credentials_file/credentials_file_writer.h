#pragma once

#include <QByteArray>
#include <QString>

// Replaces the file at path whole with bytes, through a temporary file in its folder,
// so that a reader or a crash never meets a truncated or partial file, and flushes the folder
// so that the new name survives a power cut. A symbolic link stays and the file it points to
// is replaced. An existing file keeps its mode, and its owner and group where the process may
// set them; a new one gets 0600 and a missing folder 0700. Throws FileError when the write
// fails.
void writeCredentialsFile(const QString &path, const QByteArray &bytes);

// Creates the folder with mode 0700 unless it exists. Throws FileError, naming path, when it
// cannot.
void ensurePrivateFolder(const QString &path, const QString &folder);
