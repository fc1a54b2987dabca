#pragma once

#include "infrastructures/sign_in.h"
#include "settings/settings.h"

#include <QNetworkAccessManager>
#include <QObject>

class ResumeWatcher;
class WebAuthSession;

// Sign-in by the OAuth authorization-code grant through a browser session, with `state` and
// PKCE so that a code injected into the callback can never be exchanged. Any failure yields
// nothing, silently.
class OAuth final : public QObject, public SignIn {
    Q_OBJECT

public:
    OAuth(SignInSettings settings, QList<QSslCertificate> caCertificates, WebAuthSession &session,
          ResumeWatcher &resumeWatcher);

    QFuture<std::optional<Authorization>> login() override;

private:
    using Pending = std::shared_ptr<QPromise<std::optional<Authorization>>>;

    QString authorizationUrl(const QString &state, const QString &codeChallenge) const;
    void exchangeCode(const Pending &pending, const QString &code, const QString &verifier);

    SignInSettings _settings;
    QList<QSslCertificate> _caCertificates;
    WebAuthSession &_session;
    ResumeWatcher &_resumeWatcher;
    QNetworkAccessManager _network;
};
