#include "credentials_file.h"

#include "credentials_file_location.h"
#include "credentials_file_reader.h"
#include "credentials_file_writer.h"
#include "entry_checks.h"
#include "profile_update.h"

#include <QException>
#include <QPromise>
#include <memory>

namespace {

QString currentPath() {
    return credentialsFilePath(QProcessEnvironment::systemEnvironment());
}

// Runs work on the pool with its own promise. A QtConcurrent future would let a caller that
// waits on it run the work on its own thread, out of turn.
template <typename T, typename Work> QFuture<T> runInTurn(QThreadPool &pool, Work work) {
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    QFuture<T> future = promise->future();
    pool.start([promise, work = std::move(work)] {
        try {
            promise->addResult(work());
        } catch (const QException &error) {
            promise->setException(error);
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return future;
}

} // namespace

CredentialsFile::CredentialsFile() {
    // A single thread is what keeps jobs from overlapping; with more, a later apply could finish
    // first.
    _pool.setMaxThreadCount(1);
}

QFuture<QString> CredentialsFile::read() {
    return runInTurn<QString>(_pool, [path = currentPath()] { return readCredentialsFile(path); });
}

QFuture<ApplyOutcome> CredentialsFile::apply(const QString &profile,
                                             const Credentials &credentials) {
    return runInTurn<ApplyOutcome>(_pool, [path = currentPath(), profile, credentials] {
        checkProfileName(profile);
        checkCredentialValues(credentials);
        const QString text = updateProfile(readCredentialsFile(path), profile, credentials);
        writeCredentialsFile(path, text);
        return ApplyOutcome{path, text};
    });
}
