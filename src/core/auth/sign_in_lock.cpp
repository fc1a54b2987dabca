/*
 * Names the locks and waits for one without blocking the event loop. takeWhenFree tries at once
 * and, if the lock is held elsewhere, tries again from a timer until it has the lock, fails, runs
 * out of time or is no longer wanted. Both ways go through tryTakeTurn, so lock errors reach the
 * caller as FileError. Giving the lock back is left to the caller.
 */
#include "core/auth/sign_in_lock.h"

#include "core/async/completion.h"
#include "core/auth/sign_in.h"
#include "core/fs/private_runtime_folder.h"
#include "core/model/errors.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QTimer>

namespace {

// Often enough that a waiter follows soon after the holder; the kernel keeps no queue anyway.
constexpr std::chrono::milliseconds pollInterval{100};

// Takes the lock when free; its failures are the sign-in's FileError.
bool tryTakeTurn(FileLock &lock) {
    try {
        return lock.tryTake();
    } catch (const PrivateFolderError &error) {
        throw FileError(error.message());
    } catch (const LockError &error) {
        throw FileError(QStringLiteral("cannot open the sign-in lock %1: %2")
                            .arg(error.lockPath(), error.message()));
    }
}

} // namespace

QString lockNameFor(QLatin1StringView kind, const QString &guarded) {
    // Keeps 32 of the 64 hex digits, which gives a name of modest length with none of the slashes
    // or colons of a URL.
    const QByteArray digest =
        QCryptographicHash::hash(guarded.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return QStringLiteral("quillmere-") + kind + u'-' + QString::fromLatin1(digest) +
           QStringLiteral(".lock");
}

QFuture<void> takeWhenFree(FileLock &lock, std::chrono::seconds limit,
                           std::function<void()> onWaiting, QPointer<const QObject> wantedBy) {
    // Asked before the wait, because later a null wantedBy means that the owner has gone.
    const bool guarded = !wantedBy.isNull();
    auto completion =
        Completion<void>::make(SignInError(QStringLiteral("The sign-in was abandoned")));
    QFuture<void> result = completion->future();
    try {
        if (tryTakeTurn(lock)) {
            completion->succeed();
            return result;
        }
    } catch (const FileError &error) {
        completion->fail(error);
        return result;
    }
    if (onWaiting)
        onWaiting();
    auto *timer = new QTimer;
    const QDeadlineTimer deadline(limit);
    QObject::connect(timer, &QTimer::timeout, timer, [=, &lock] {
        try {
            // The owner is checked first, so the lock is not taken for one who has gone, and the
            // deadline last, so a lock that is free at the final poll is still taken.
            if (guarded && !wantedBy)
                completion->fail(SignInError(QStringLiteral("The sign-in was abandoned")));
            else if (tryTakeTurn(lock))
                completion->succeed();
            else if (deadline.hasExpired())
                completion->fail(SignInError(
                    QStringLiteral("The sign-in timed out: another sign-in did not finish within "
                                   "%1 seconds")
                        .arg(limit.count())));
            else
                return;
        } catch (const FileError &error) {
            completion->fail(error);
        }
        // Reached on every outcome except still waiting. The timer is inside its own signal here,
        // so it is deleted later.
        timer->deleteLater();
    });
    timer->start(pollInterval);
    return result;
}
