#pragma once

#include "core/fs/file_lock.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <functional>

// The name of one lock in the private runtime folder, from a hash of what it guards.
QString lockNameFor(QLatin1StringView kind, const QString &guarded);

// Takes the lock as soon as it is free, polling on the event loop so that nothing blocks. Calls
// onWaiting once when it has to wait. Fails with SignInError after the limit, with FileError
// when the lock cannot be opened or the private runtime folder cannot be trusted, and with
// SignInError as soon as wantedBy (when given) goes. The lock must outlive the wait.
QFuture<void> takeWhenFree(FileLock &lock, std::chrono::seconds limit,
                           std::function<void()> onWaiting, QPointer<const QObject> wantedBy = {});
