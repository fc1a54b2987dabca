#pragma once

#include "core/auth/sign_in.h"
#include "core/settings/settings.h"

#include <QNetworkAccessManager>
#include <QObject>

class ResumeWatcher;
class WebAuthSession;

// Sign-in by the OAuth authorization-code grant through a browser session, with `state` and
// PKCE so that a code injected into the callback can never be exchanged. A failure says why
// in one line that quotes no secret.
class OAuth final : public QObject, public SignIn {
    Q_OBJECT

public:
    OAuth(SignInSettings settings, QList<QSslCertificate> caCertificates, WebAuthSession &session,
          ResumeWatcher &resumeWatcher);
    // A sign-in still waiting for the browser ends with its OAuth: its redirect is not wanted.
    ~OAuth() override;

    QFuture<Authorization> login() override;

private:
    QString authorizationUrl(const QString &state, const QString &codeChallenge) const;

    SignInSettings _settings;
    QList<QSslCertificate> _caCertificates;
    WebAuthSession &_session;
    ResumeWatcher &_resumeWatcher;
    QNetworkAccessManager _network;
    QStringList _startedUrls;
};
