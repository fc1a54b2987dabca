#pragma once

#include "core/auth/web_auth_session.h"

#include <QList>
#include <QPromise>
#include <memory>

// A browser session the test drives: it records every start and completes or fails it on
// request.
class FakeWebAuthSession final : public WebAuthSession {
public:
    struct Start {
        QString url;
        QString callbackScheme;
        WebAuthOptions options;
        std::shared_ptr<QPromise<QUrl>> promise;
    };

    QFuture<QUrl> start(const QString &url, const QString &callbackScheme,
                        const WebAuthOptions &options) override;
    QFuture<void> endPendingSessions() override;
    void cancel(const QString &url) override;

    // The redirect as the instance channel would hand it over (strictly parsed bytes).
    void complete(qsizetype start, const QByteArray &redirect);
    void fail(qsizetype start, WebAuthError::Cause cause = WebAuthError::Cause::Cancelled);
    bool isPending(qsizetype start) const;

    QList<Start> starts;
    int endCalls = 0;
};
