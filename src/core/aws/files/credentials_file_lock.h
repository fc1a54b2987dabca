#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// An advisory lock on a lock file beside the file that the credentials file at path leads to
// after its links, held for this object's life, so that applies from any number of processes
// run one at a time, whichever name of the file each was given. The kernel drops it
// when the process dies, so a crash never leaves it held; the lock file goes when the lock is
// let go, and one left by a crash is taken over by the next apply.
class CredentialsFileLock {
public:
    // Waits up to 10 seconds for the lock, calling onWaiting once when it is not had at once.
    // Throws FileError when it cannot be had. Creates a missing folder as the writer does.
    CredentialsFileLock(const QString &path, const std::function<void()> &onWaiting);
    ~CredentialsFileLock();
    CredentialsFileLock(const CredentialsFileLock &) = delete;
    CredentialsFileLock &operator=(const CredentialsFileLock &) = delete;

private:
    QByteArray _lockPath;
    int _descriptor = -1;
};
