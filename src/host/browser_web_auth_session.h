#pragma once

#include "infrastructures/web_auth_session.h"
#include "plugin_registry.h"

#include <QHash>
#include <QObject>
#include <QPromise>
#include <QTimer>
#include <memory>

// The sign-in page in the user's own browser (the program named by BROWSER, else the
// desktop's default). The redirect comes back as a URL handed over by a second instance;
// it completes only the session whose `state` it carries.
class BrowserWebAuthSession final : public QObject, public WebAuthSession {
    Q_OBJECT

public:
    using QObject::QObject;
    ~BrowserWebAuthSession() override;

    static void registerWith(PluginRegistrar &registrar) {
        registrar.publish(channels::webAuthSession, new BrowserWebAuthSession);
    }

    QFuture<QUrl> start(const QString &url, const QString &callbackScheme,
                        const WebAuthOptions &options) override;
    QFuture<void> endPendingSessions() override;

    // True when the URL completed a pending session.
    bool deliver(const QUrl &callback);

private:
    struct Session {
        QString callbackScheme;
        std::shared_ptr<QPromise<QUrl>> promise;
        std::shared_ptr<QTimer> timeout;
    };

    void fail(const QString &state, WebAuthError::Cause cause, const QString &reason);

    QHash<QString, Session> _sessions; // by state
};

// Opens the URL with the programs in BROWSER (colon-separated, "%s" standing for the URL) or,
// without it, the desktop's default handler. False when nothing could be started.
bool openInBrowser(const QUrl &url);
