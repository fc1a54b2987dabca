#pragma once

#include <QByteArray>
#include <QString>

// What replacing a file keeps of what is there now.
enum class Replacing {
    // A file of the user's: a symbolic link stays and the file it leads to is replaced; that
    // file keeps its mode, and its owner and group where the process may set them.
    UsersFile,
    // A file of the program's own: the name itself is replaced, link or not, by a file of the
    // process's user with mode 0600.
    PrivateFile,
};

// The file that the chain of symbolic links at path ends in; path itself when it is no link.
// Throws FileError when the chain does not end.
QString finalTarget(const QString &path);

// Replaces the file at path whole with bytes, all or nothing: they go to a new private file
// beside it, every write checked and flushed to the disk, which then takes the old one's name,
// and the folder is flushed so that the new name survives a power cut. On any failure the
// temporary file is gone, the old file is untouched and FileError says why, naming path. A new
// file gets mode 0600; the folder must exist. Anything but a regular file at the target (a
// folder, a device, a named pipe, a socket) is refused without being opened.
void writeFileWhole(const QString &path, const QByteArray &bytes, Replacing replacing);

// Removes the temporary files that writeFileWhole left beside the file at path when it was
// killed: only those its own naming scheme names, that are regular files of this process's
// user. Only for a caller holding a lock that every writer of the file takes.
void removeStaleTemporaries(const QString &path);
