#pragma once

#include "core/model/errors.h"

#include <QFuture>
#include <QUrl>

struct WebAuthOptions {
    // The session fails when the redirect has not come within this time.
    int timeoutSeconds = 300;
};

// The session ended without a redirect; cause() tells the sign-in what to say.
class WebAuthError final : public ErrorKind<WebAuthError> {
public:
    enum class Cause {
        Cancelled,         // by the user, by the end of pending sessions, or with the program
        TimedOut,          // no redirect within the time-out
        BrowserNotStarted, // no browser could be opened on the URL
        CannotWait,        // the redirect has nowhere to arrive; the message says why
    };

    WebAuthError(Cause cause, QString message) : ErrorKind(std::move(message)), _cause(cause) {}
    Cause cause() const { return _cause; }

private:
    Cause _cause;
};

// A sign-in page shown in a browser, ended by the first redirect to the callback scheme.
class WebAuthSession {
public:
    virtual ~WebAuthSession() = default;
    // Completes with the redirect URL, or fails with WebAuthError.
    virtual QFuture<QUrl> start(const QString &url, const QString &callbackScheme,
                                const WebAuthOptions &options) = 0;
    // Fails every session that has not completed yet.
    virtual QFuture<void> endPendingSessions() = 0;
    // Fails the session started with this URL, if it has not completed yet, as cancelled: its
    // redirect is no longer wanted.
    virtual void cancel(const QString &url) = 0;
};
