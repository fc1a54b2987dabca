/*
 * Runs browser sign-ins as futures, each with its own timer and hand-over listener, keyed by the
 * state in the URL. A session is stored, then its listener opened, then the browser started, so a
 * quick redirect finds someone waiting. deliver() completes a session and fail() ends it with an
 * error; both take it out of the hash and call end() before finishing the promise. Cancelling also
 * leaves a marker file for the rest of the session's time.
 */
#include "ipc/browser_web_auth_session.h"

#include "core/auth/browser_launch.h"
#include "ipc/hand_over.h"
#include "ipc/hand_over_listener.h"

#include <QFile>
#include <fcntl.h>
#include <unistd.h>

BrowserWebAuthSession::~BrowserWebAuthSession() {
    // fail() is used rather than cancelSession(), so no new marks are made while the object is
    // going away.
    for (const QString &state : _sessions.keys())
        fail(state, WebAuthError::Cause::Cancelled,
             QStringLiteral("the sign-in ended with the program"));
    // The timers that would remove these files are bound to this object and will not fire once it
    // is gone.
    for (const QString &mark : std::as_const(_cancelledMarks))
        QFile::remove(mark);
}

QFuture<QUrl> BrowserWebAuthSession::start(const QString &url, const QString &callbackScheme,
                                           const WebAuthOptions &options) {
    auto promise = std::make_shared<QPromise<QUrl>>();
    promise->start();
    QFuture<QUrl> future = promise->future();

    const QUrl target(url, QUrl::StrictMode);
    const QString state = stateOfRedirect(target);
    if (!target.isValid() || state.isEmpty() || _sessions.contains(state)) {
        promise->setException(WebAuthError(WebAuthError::Cause::BrowserNotStarted,
                                           QStringLiteral("the sign-in URL cannot be opened")));
        promise->finish();
        return future;
    }
    auto timeout = std::make_shared<QTimer>();
    timeout->setSingleShot(true);
    connect(timeout.get(), &QTimer::timeout, this, [this, state] {
        fail(state, WebAuthError::Cause::TimedOut, QStringLiteral("the sign-in timed out"));
    });
    timeout->start(std::chrono::seconds(options.timeoutSeconds));
    // The listener hands each URL to deliver(), whose result tells it whether a session took the
    // URL.
    auto *listener =
        new HandOverListener([this](const QUrl &callback) { return deliver(callback); });
    listener->setParent(this);
    // Stored before listen() and the browser launch, since fail() can only report an error for a
    // session it finds in the hash.
    _sessions.insert(state, {callbackScheme, promise, timeout, listener});

    try {
        listener->listen(state);
    } catch (const Error &error) {
        fail(state, WebAuthError::Cause::CannotWait, error.message());
        return future;
    }
    if (!openInBrowser(target))
        fail(state, WebAuthError::Cause::BrowserNotStarted,
             QStringLiteral("no browser could be started"));
    return future;
}

QFuture<void> BrowserWebAuthSession::endPendingSessions() {
    for (const QString &state : _sessions.keys())
        cancelSession(state, QStringLiteral("the sign-in was ended"));
    return QtFuture::makeReadyFuture();
}

void BrowserWebAuthSession::cancel(const QString &url) {
    cancelSession(stateOfRedirect(QUrl(url)), QStringLiteral("the sign-in was cancelled"));
}

void BrowserWebAuthSession::cancelSession(const QString &state, const QString &reason) {
    const auto found = _sessions.constFind(state);
    if (found == _sessions.cend())
        return;
    // Read before fail(), which stops the timer and drops the session. A 300-second sign-in
    // cancelled after 100 seconds leaves about 200 seconds for the mark; max() keeps a negative
    // value, which Qt gives for an inactive timer, from becoming the delay.
    const auto left = std::chrono::milliseconds(std::max(0, found->timeout->remainingTime()));
    fail(state, WebAuthError::Cause::Cancelled, reason);
    try {
        const QString mark = cancelledMarkPath(state);
        // O_EXCL makes the call fail if the file already exists, so only marks created here enter
        // the list and are later removed.
        const int descriptor = ::open(QFile::encodeName(mark).constData(),
                                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (descriptor < 0)
            return;
        ::close(descriptor);
        _cancelledMarks.append(mark);
        QTimer::singleShot(left, this, [this, mark] {
            // The file is deleted only while its path is still listed as this object's own.
            if (_cancelledMarks.removeOne(mark))
                QFile::remove(mark);
        });
    } catch (const PrivateFolderError &) {
        // Without a private folder there is no mark: a late redirect is merely not taken.
    }
}

bool BrowserWebAuthSession::deliver(const QUrl &callback) {
    const auto found = _sessions.constFind(stateOfRedirect(callback));
    if (found == _sessions.cend() ||
        callback.scheme().compare(found->callbackScheme, Qt::CaseInsensitive) != 0)
        return false;
    // Copied because erasing the entry would leave found dangling, while the promise and listener
    // are still needed.
    const Session session = *found;
    _sessions.erase(found);
    end(session);
    session.promise->addResult(callback);
    session.promise->finish();
    emit handedOver();
    return true;
}

void BrowserWebAuthSession::fail(const QString &state, WebAuthError::Cause cause,
                                 const QString &reason) {
    // Taking the entry out first means a later timeout, cancellation or redirect for this state
    // finds nothing. An unknown state yields a null promise and is ignored.
    const Session session = _sessions.take(state);
    if (!session.promise)
        return;
    end(session);
    session.promise->setException(WebAuthError(cause, reason));
    session.promise->finish();
}

// The listener may be answering the very URL that ended the session: it goes later.
void BrowserWebAuthSession::end(const Session &session) {
    // Stopping the timer and closing the listener take effect at once; only the listener's
    // deletion waits for the event loop.
    session.timeout->stop();
    session.listener->close();
    session.listener->deleteLater();
}
