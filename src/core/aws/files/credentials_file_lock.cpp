/*
 * Takes the lock by trying again and again until it is had or the time is up, and turns lock
 * errors into FileError with the path in it.
 */
#include "core/aws/files/credentials_file_lock.h"

#include "core/aws/files/credentials_file_writer.h"
#include "core/fs/durable_file.h"

#include <QFileInfo>
#include <QThread>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto patience = std::chrono::seconds(10);

} // namespace

FileLock lockCredentialsFile(const QString &path, const std::function<void()> &onWaiting) {
    const QString lockPath = finalTarget(path) + QStringLiteral(".lock");
    // The folder must exist before a lock file can be made in it.
    ensureCredentialsFolder(path, QFileInfo(lockPath).absolutePath());
    FileLock lock = FileLock::beside(lockPath);
    // Measured on the steady clock, so a change of the system time neither shortens nor extends
    // the wait.
    const auto deadline = Clock::now() + patience;
    bool waiting = false;
    try {
        while (!lock.tryTake()) {
            // Checked only after a failed try, so at least one attempt is made.
            if (Clock::now() >= deadline)
                throw FileError(
                    QStringLiteral("another program kept %1 locked for 10 seconds").arg(path));
            if (!waiting && onWaiting)
                onWaiting();
            waiting = true;
            QThread::msleep(10);
        }
    } catch (const LockError &error) {
        throw FileError(
            QStringLiteral("cannot lock %1: %2").arg(path, qt_error_string(error.errorNumber())));
    }
    return lock;
}
