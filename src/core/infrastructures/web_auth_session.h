#pragma once

#include "domains/errors.h"

#include <QFuture>
#include <QUrl>

struct WebAuthOptions {
    // The session fails when the redirect has not come within this time.
    int timeoutSeconds = 300;
};

// The session was cancelled, could not start, timed out or was ended.
class WebAuthError final : public ErrorKind<WebAuthError> {
    using ErrorKind::ErrorKind;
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
};
