/*
 * Hands out a future per start and keeps its promise in a list, so that a test can settle it later
 * by position. Settled entries stay in the list, which keeps the positions valid.
 */
#include "support/fake_web_auth_session.h"

QFuture<QUrl> FakeWebAuthSession::start(const QString &url, const QString &callbackScheme,
                                        const WebAuthOptions &options) {
    auto promise = std::make_shared<QPromise<QUrl>>();
    promise->start();
    starts.append({url, callbackScheme, options, promise});
    return promise->future();
}

QFuture<void> FakeWebAuthSession::endPendingSessions() {
    ++endCalls;
    for (qsizetype i = 0; i < starts.size(); ++i)
        if (isPending(i))
            fail(i, WebAuthError::Cause::Cancelled);
    return QtFuture::makeReadyFuture();
}

void FakeWebAuthSession::cancel(const QString &url) {
    // Ends every pending start of this URL, so two starts with the same one both fail.
    for (qsizetype i = 0; i < starts.size(); ++i)
        if (starts.at(i).url == url && isPending(i))
            fail(i, WebAuthError::Cause::Cancelled);
}

void FakeWebAuthSession::complete(qsizetype start, const QByteArray &redirect) {
    const auto &promise = starts.at(start).promise;
    // StrictMode turns a malformed redirect into an invalid URL, which is still delivered as the
    // result.
    promise->addResult(QUrl::fromEncoded(redirect, QUrl::StrictMode));
    promise->finish();
}

void FakeWebAuthSession::fail(qsizetype start, WebAuthError::Cause cause) {
    const auto &promise = starts.at(start).promise;
    promise->setException(WebAuthError(cause, QStringLiteral("ended by the test")));
    promise->finish();
}

bool FakeWebAuthSession::isPending(qsizetype start) const {
    return !starts.at(start).promise->future().isFinished();
}
