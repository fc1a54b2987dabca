#pragma once

#include "core/model/errors.h"

#include <QByteArray>
#include <QString>

// A lock file that could not be opened or locked; errorNumber() is the system's reason.
class LockError final : public ErrorKind<LockError> {
public:
    LockError(QString lockPath, int errorNumber);
    const QString &lockPath() const { return _lockPath; }
    int errorNumber() const { return _errorNumber; }

private:
    QString _lockPath;
    int _errorNumber;
};

// One holder at a time, among processes and within one: an advisory lock (flock) on a lock
// file, which the kernel drops when its holder ends, however it ends. A link or a named pipe
// at the lock file's name is neither followed nor waited on.
class FileLock {
public:
    // The lock of that name in the private runtime folder, found again at every take. Only a
    // regular file of this user's serves; it stays, holding nothing.
    static FileLock inPrivateFolder(QString name);
    // The lock file at lockPath, beside the file it guards. It goes as the lock is let go, so
    // that it is there only while someone holds it; one that a dead holder left is taken over.
    static FileLock beside(QString lockPath);

    ~FileLock() { release(); }
    FileLock(FileLock &&other) noexcept;
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;
    FileLock &operator=(FileLock &&) = delete;

    // Takes the lock when nobody holds it, here (through this object or another) or in another
    // process; false when someone does. Throws LockError, and PrivateFolderError when the
    // private runtime folder cannot be trusted.
    bool tryTake();
    void release();

private:
    enum class Place { PrivateFolder, Beside };
    FileLock(Place place, QString nameOrPath) : _place(place), _nameOrPath(std::move(nameOrPath)) {}
    QString currentPath() const;

    Place _place;
    QString _nameOrPath;
    // The path of the lock while held, for removing it.
    QByteArray _heldPath;
    int _descriptor = -1;
};
