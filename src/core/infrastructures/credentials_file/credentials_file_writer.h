#pragma once

#include <QString>

// Replaces the file at path whole with text in UTF-8, through a temporary file in its folder,
// so that a reader or a crash never meets a truncated or partial file. A symbolic link stays
// and the file it points to is replaced. An existing file keeps its mode; a new one gets 0600
// and a missing folder 0700. Throws FileError when path is empty or the write fails.
void writeCredentialsFile(const QString &path, const QString &text);
