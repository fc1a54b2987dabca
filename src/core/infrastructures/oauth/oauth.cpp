#include "infrastructures/oauth/oauth.h"

#include "infrastructures/form_encoding.h"
#include "infrastructures/http_exchange.h"
#include "infrastructures/oauth/pkce.h"
#include "infrastructures/oauth/redirect_query.h"
#include "infrastructures/oauth/resume_watcher.h"
#include "infrastructures/oauth/token_response.h"
#include "infrastructures/web_auth_session.h"

#include <QPromise>
#include <QRegularExpression>

namespace {

const QString landingPage =
    QStringLiteral("<!DOCTYPE html><html><head><title>Access Granted</title></head>"
                   "<body>You may now close this page</body></html>");

void complete(const std::shared_ptr<QPromise<std::optional<Authorization>>> &pending,
              std::optional<Authorization> authorization) {
    pending->addResult(std::move(authorization));
    pending->finish();
}

} // namespace

// The session and the watcher are held by reference and must outlive this object.
OAuth::OAuth(SignInSettings settings, QList<QSslCertificate> caCertificates,
             WebAuthSession &session, ResumeWatcher &resumeWatcher)
    : _settings(std::move(settings)), _caCertificates(std::move(caCertificates)), _session(session),
      _resumeWatcher(resumeWatcher) {}

// Only the challenge passes through the browser; the verifier stays here until the token request.
QString OAuth::authorizationUrl(const QString &state, const QString &codeChallenge) const {
    FormPairs query{{QStringLiteral("response_type"), QStringLiteral("code")},
                    {QStringLiteral("client_id"), _settings.clientId},
                    {QStringLiteral("redirect_uri"), _settings.redirectUri},
                    {QStringLiteral("state"), state},
                    {QStringLiteral("code_challenge"), codeChallenge},
                    {QStringLiteral("code_challenge_method"), QStringLiteral("S256")}};
    // With no scope set, the parameter is left out instead of being sent empty.
    if (!_settings.scope.isEmpty())
        query.append({QStringLiteral("scope"), _settings.scope});
    return _settings.serverUrl.toString() + QStringLiteral("/oauth/authorize?") +
           QString::fromLatin1(formEncodePairs(query, EmptyValue::NameAlone));
}

QFuture<std::optional<Authorization>> OAuth::login() {
    auto pending = std::make_shared<QPromise<std::optional<Authorization>>>();
    pending->start();
    QFuture<std::optional<Authorization>> result = pending->future();

    // Anchored at the very end: "$" alone would also accept a trailing line break.
    static const QRegularExpression schemeRule(
        QRegularExpression::anchoredPattern(QStringLiteral("[a-z][a-z\\d+.-]*")));
    if (!schemeRule.match(_settings.callbackScheme).hasMatch()) {
        complete(pending, std::nullopt);
        return result;
    }
    _resumeWatcher.arm();

    const QString state = randomUrlSafeToken();
    const QString verifier = randomUrlSafeToken();
    const WebAuthOptions options{false, _settings.timeoutSeconds, landingPage};
    _session
        .start(authorizationUrl(state, codeChallengeS256(verifier)), _settings.callbackScheme,
               options)
        .then(this,
              [this, pending, state, verifier](const QUrl &redirect) {
                  const QString text = redirect.toString(QUrl::FullyEncoded);
                  const std::optional<QString> code =
                      redirectQueryValue(text, QStringLiteral("code"));
                  if (!code || redirectQueryValue(text, QStringLiteral("state")) != state)
                      return complete(pending, std::nullopt);
                  exchangeCode(pending, *code, verifier);
              })
        .onFailed(this, [pending] { complete(pending, std::nullopt); });
    return result;
}

void OAuth::exchangeCode(const Pending &pending, const QString &code, const QString &verifier) {
    const FormPairs form{{QStringLiteral("client_id"), _settings.clientId},
                         {QStringLiteral("client_secret"), _settings.clientSecret},
                         {QStringLiteral("redirect_uri"), _settings.redirectUri},
                         {QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
                         {QStringLiteral("code"), code},
                         {QStringLiteral("code_verifier"), verifier}};
    QNetworkRequest request(QUrl(_settings.serverUrl.toString() + QStringLiteral("/oauth/token")));
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded; charset=utf-8"));
    trustAlso(request, _caCertificates);
    exchange(_network, *this, request, "POST", formEncodePairs(form, EmptyValue::NameAndEquals))
        .then(this,
              [pending](const HttpResponse &response) {
                  complete(pending, readTokenResponse(response.contentType, response.body));
              })
        .onFailed(this, [pending] { complete(pending, std::nullopt); });
}
