#pragma once

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <functional>

// The name of one lock in the private runtime folder, from a hash of what it guards.
QString lockNameFor(QLatin1StringView kind, const QString &guarded);

// One holder at a time, among processes and within one: an advisory lock (flock) on a file of
// the user's own, which the kernel releases when its holder ends, however it ends. The file
// stays; it holds nothing.
class SignInLock {
public:
    // The lock of that name in the private runtime folder.
    explicit SignInLock(QString name) : _name(std::move(name)) {}
    ~SignInLock() { release(); }
    SignInLock(const SignInLock &) = delete;
    SignInLock &operator=(const SignInLock &) = delete;

    // Takes the lock when nobody holds it, here or in another process. Throws FileError when
    // the private runtime folder cannot be trusted or the file cannot be opened as a private
    // regular file.
    bool tryTake();
    void release();

private:
    QString _name;
    int _fd = -1;
};

// Takes the lock as soon as it is free, polling on the event loop so that nothing blocks. Calls
// onWaiting once when it has to wait. Fails with SignInError after the limit, with FileError
// when the lock cannot be opened, and with SignInError as soon as wantedBy (when given) goes.
// The lock must outlive the wait.
QFuture<void> takeWhenFree(SignInLock &lock, std::chrono::seconds limit,
                           std::function<void()> onWaiting, QPointer<const QObject> wantedBy = {});
