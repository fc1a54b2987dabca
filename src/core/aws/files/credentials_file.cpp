/*
 * Runs reads and updates of the credentials file as tasks on a pool of one thread, and reports
 * each result through a future. Both kinds of task fix the file's path when they are asked for,
 * not when they run. An apply checks its input, takes the lock, reads, updates and writes, in that
 * order; an exception at any step ends it and fails the future.
 */
#include "core/aws/files/credentials_file.h"

#include "core/async/run_on_pool.h"
#include "core/aws/files/credentials_file_location.h"
#include "core/aws/files/credentials_file_lock.h"
#include "core/aws/files/credentials_file_reader.h"
#include "core/aws/files/credentials_file_writer.h"
#include "core/aws/files/entry_checks.h"
#include "core/aws/files/file_structure.h"
#include "core/aws/files/profile_update.h"
#include "core/diagnostics/log_categories.h"
#include "core/fs/durable_file.h"
#include "core/text/strict_utf8.h"

namespace {

QString currentPath() {
    return credentialsFilePath(QProcessEnvironment::systemEnvironment());
}

} // namespace

CredentialsFile::CredentialsFile() {
    // One thread is what keeps the tasks in order; with two, a later apply could overtake an
    // earlier one.
    _pool.setMaxThreadCount(1);
}

QFuture<CredentialsFileText> CredentialsFile::read() {
    return runOnPool<CredentialsFileText>(_pool, [path = currentPath()] {
        const QByteArray bytes = readCredentialsFile(path);
        QString fault;
        try {
            // Run only for the error it may throw, so the lines are ignored. The error becomes
            // part of the result, which lets a file with a broken structure still be shown; a
            // failed read above fails the future instead.
            readFileStructure(bytes, [](const FileLine &) {});
        } catch (const FileError &error) {
            fault = error.message();
        }
        return CredentialsFileText{path, textOfUtf8(bytes), fault};
    });
}

QFuture<ApplyOutcome> CredentialsFile::apply(const QString &profile, const Credentials &credentials,
                                             std::function<void()> onWaitingForLock,
                                             LongTermKeys longTermKeys) {
    return runOnPool<ApplyOutcome>(_pool, [path = currentPath(), profile, credentials,
                                           onWaitingForLock = std::move(onWaitingForLock),
                                           longTermKeys] {
        // Input is checked before the lock, so a refused call creates neither folder nor lock
        // file.
        checkProfileName(profile);
        checkCredentialValues(credentials);
        // Has to be refused here: readCredentialsFile takes an empty path for an empty file and
        // would not object.
        if (path.isEmpty())
            throw FileError(QStringLiteral(
                "there is no credentials file: set HOME or AWS_SHARED_CREDENTIALS_FILE"));
        const FileLock lock = lockCredentialsFile(path, onWaitingForLock);
        // No other writer of the file is at work now: a temporary file of ours beside it was
        // left by one that was killed, and may hold keys.
        removeStaleTemporaries(path);
        // Read only once the lock is held, so the update builds on the last text written under it.
        const QByteArray old = readCredentialsFile(path);
        // Checked under the lock, so that keys another program wrote a moment ago count too.
        if (longTermKeys == LongTermKeys::Keep)
            if (const std::optional<QString> ending = longTermKeyEnding(old, profile))
                throw LongTermKeysError(profile, *ending);
        const QByteArray bytes = updateProfile(old, profile, credentials);
        writeCredentialsFile(path, bytes);
        qCDebug(lcFiles).noquote() << "profile" << profile << "written to" << path;
        return ApplyOutcome{path, bytes};
    });
}
