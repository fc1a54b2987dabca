#pragma once

#include "core/auth/web_auth_session.h"

#include <QHash>
#include <QObject>
#include <QPromise>
#include <QTimer>
#include <memory>

class HandOverListener;

// The sign-in page in the user's own browser (see openInBrowser). Each session waits for its
// redirect on a hand-over socket of its own (see hand_over.h), which a second process started
// by the browser connects to; it completes only the session whose `state` it carries.
class BrowserWebAuthSession final : public QObject, public WebAuthSession {
    Q_OBJECT

public:
    using QObject::QObject;
    ~BrowserWebAuthSession() override;

    QFuture<QUrl> start(const QString &url, const QString &callbackScheme,
                        const WebAuthOptions &options) override;
    QFuture<void> endPendingSessions() override;
    void cancel(const QString &url) override;

    // True when the URL completed a pending session.
    bool deliver(const QUrl &callback);

signals:
    // A redirect completed a session.
    void handedOver();

private:
    struct Session {
        QString callbackScheme;
        std::shared_ptr<QPromise<QUrl>> promise;
        std::shared_ptr<QTimer> timeout;
        HandOverListener *listener = nullptr;
    };

    void fail(const QString &state, WebAuthError::Cause cause, const QString &reason);
    // Ends the session at once, socket and all, and leaves a mark that tells a redirect coming
    // later, until the session would have timed out.
    void cancelSession(const QString &state, const QString &reason);
    static void end(const Session &session);

    QHash<QString, Session> _sessions; // by state
    QStringList _cancelledMarks;
};
