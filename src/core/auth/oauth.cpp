/*
 * Signs in through the browser and trades the code it brings back for a token. login() builds the
 * authorization address with a fresh state and PKCE challenge, arms the resume watcher and starts
 * the browser session. The session's end reaches PendingSignIn::redirected, which extracts the
 * code; exchangeCode posts it to the token endpoint, and answered turns the response into an
 * Authorization. These steps report through one shared completion, whose future login() has
 * already returned.
 */
#include "core/auth/oauth.h"

#include "core/async/completion.h"
#include "core/auth/callback_answer.h"
#include "core/auth/pkce.h"
#include "core/auth/resume_watcher.h"
#include "core/auth/token_response.h"
#include "core/auth/web_auth_session.h"
#include "core/model/failure_text.h"
#include "core/net/form_encoding.h"
#include "core/net/http_exchange.h"

#include <QPointer>
#include <QRegularExpression>

namespace {

// Called once the session has ended without an address: waitForFinished then serves to rethrow the
// stored exception, whose cause picks the wording.
SignInError browserFailure(QFuture<QUrl> session, int timeoutSeconds) {
    try {
        session.waitForFinished();
    } catch (const WebAuthError &error) {
        switch (error.cause()) {
        case WebAuthError::Cause::Cancelled:
            return SignInError(OAuth::tr("The sign-in was cancelled before it finished"));
        case WebAuthError::Cause::TimedOut:
            return SignInError(
                OAuth::tr("The sign-in timed out: no answer came from the browser within "
                          "%1 seconds")
                    .arg(timeoutSeconds));
        case WebAuthError::Cause::BrowserNotStarted:
            return SignInError(OAuth::tr("No browser could be opened for the sign-in"));
        case WebAuthError::Cause::CannotWait:
            return SignInError(OAuth::tr("The sign-in cannot wait for the browser's answer: %1")
                                   .arg(error.message()));
        }
    } catch (...) {
    }
    // Reached by a session that ended without an exception and by one that failed with something
    // other than a WebAuthError.
    return SignInError(OAuth::tr("The sign-in ended without an answer from the browser"));
}

// One sign-in from the browser's redirect to the token: everything it needs travels with it,
// so it never reaches back into the OAuth that started it.
struct PendingSignIn {
    std::shared_ptr<Completion<Authorization>> completion;
    SignInSettings settings;
    QList<QSslCertificate> caCertificates;
    // The manager is a member of OAuth, so this pointer turns null when the OAuth is destroyed.
    QPointer<QNetworkAccessManager> network;
    QString state;
    QString verifier;

    // The code is unknown until the redirect has been read, so it defaults to empty;
    // quotableServerText skips empty entries, which also covers an unset client secret.
    QStringList secrets(const QString &code = {}) const {
        return {settings.clientSecret, state, verifier, code};
    }

    void redirected(const QFuture<QUrl> &session) {
        // result() may be read only when a result exists. A future that holds an exception also
        // counts as cancelled, so failures take this branch too.
        if (!session.isValid() || session.isCanceled() || session.resultCount() == 0) {
            completion->fail(browserFailure(session, settings.timeoutSeconds));
            return;
        }
        try {
            // Passed on fully encoded because redirectQuery undoes the percent escapes itself;
            // decoding here as well would turn an escaped "&" inside a value into a separator.
            const QString code = codeFromCallback(session.result().toString(QUrl::FullyEncoded),
                                                  {state, settings.issuer, secrets()});
            exchangeCode(code);
        } catch (const SignInError &error) {
            completion->fail(error);
        }
    }

    void exchangeCode(const QString &code) {
        if (!network)
            return completion->fail(SignInError(OAuth::tr("The sign-in was abandoned")));
        // The token endpoint compares these with the authorization request: redirect_uri must be
        // the same as the one sent there, and code_verifier must hash to its code_challenge.
        const FormPairs form{{QStringLiteral("client_id"), settings.clientId},
                             {QStringLiteral("client_secret"), settings.clientSecret},
                             {QStringLiteral("redirect_uri"), settings.redirectUri},
                             {QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
                             {QStringLiteral("code"), code},
                             {QStringLiteral("code_verifier"), verifier}};
        QNetworkRequest request(
            QUrl(settings.serverUrl.toString() + QStringLiteral("/oauth/token")));
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArrayLiteral("application/x-www-form-urlencoded; charset=utf-8"));
        trustAlso(request, caCertificates);
        // The continuation holds a copy of this object, since the original may be gone when the
        // server answers; both copies share the completion.
        exchange(*network, *network, request, "POST",
                 formEncodePairs(form, EmptyValue::NameAndEquals))
            .then([self = *this, code](const QFuture<HttpResponse> &answer) {
                self.answered(answer, code);
            });
    }

    // result() rethrows a failed exchange, so network errors and unusable responses both end in
    // the catch clauses. The code joins the secrets here because the server has now been sent it
    // and could echo it.
    void answered(const QFuture<HttpResponse> &answer, const QString &code) const {
        try {
            completion->succeed(readTokenResponse(answer.result(), QDateTime::currentDateTimeUtc(),
                                                  secrets(code), settings.serverUrl.authority()));
        } catch (const SignInError &error) {
            completion->fail(error);
        } catch (const NetworkError &error) {
            completion->fail(SignInError(failureText(error, FailedAt::SignIn)));
        }
    }
};

} // namespace

OAuth::OAuth(SignInSettings settings, QList<QSslCertificate> caCertificates,
             WebAuthSession &session, ResumeWatcher &resumeWatcher)
    : _settings(std::move(settings)), _caCertificates(std::move(caCertificates)), _session(session),
      _resumeWatcher(resumeWatcher) {}

// The list also holds addresses of sign-ins that have already ended, as login() only ever appends
// to it.
OAuth::~OAuth() {
    for (const QString &url : std::as_const(_startedUrls))
        _session.cancel(url);
}

QString OAuth::authorizationUrl(const QString &state, const QString &codeChallenge) const {
    FormPairs query{{QStringLiteral("response_type"), QStringLiteral("code")},
                    {QStringLiteral("client_id"), _settings.clientId},
                    {QStringLiteral("redirect_uri"), _settings.redirectUri},
                    {QStringLiteral("state"), state},
                    {QStringLiteral("code_challenge"), codeChallenge},
                    {QStringLiteral("code_challenge_method"), QStringLiteral("S256")}};
    if (!_settings.scope.isEmpty())
        query.append({QStringLiteral("scope"), _settings.scope});
    // The path is appended as text, so a path prefix in serverUrl is kept.
    return _settings.serverUrl.toString() + QStringLiteral("/oauth/authorize?") +
           QString::fromLatin1(formEncodePairs(query, EmptyValue::NameAlone));
}

QFuture<Authorization> OAuth::login() {
    // Anchored at the very end: "$" alone would also accept a trailing line break.
    static const QRegularExpression schemeRule(
        QRegularExpression::anchoredPattern(QStringLiteral("[a-z][a-z\\d+.-]*")));
    // Checked first, so that a refused login neither arms the watcher nor opens a browser.
    // Capitals, an empty scheme and a leading digit are refused: "app+1" passes, "1app" does not.
    if (!schemeRule.match(_settings.callbackScheme).hasMatch())
        return failedFuture<Authorization>(SignInError(
            tr("Sign-in cannot start: the callback scheme in the settings is not valid")));
    // Armed before the browser starts, so that leaving the application for the browser is already
    // noticed.
    _resumeWatcher.arm();

    PendingSignIn pending{
        Completion<Authorization>::make(SignInError(OAuth::tr("The sign-in was abandoned"))),
        _settings,
        _caCertificates,
        &_network,
        randomUrlSafeToken(),
        randomUrlSafeToken()};
    QFuture<Authorization> result = pending.completion->future();
    const WebAuthOptions options{_settings.timeoutSeconds};
    // The address carries only the hash of the verifier; the verifier itself stays in pending
    // until the code is exchanged. The random state makes each address distinct, so the destructor
    // can cancel by address.
    const QString url = authorizationUrl(pending.state, codeChallengeS256(pending.verifier));
    _startedUrls.append(url);
    // The continuation owns a copy of pending and does not capture this OAuth.
    _session.start(url, _settings.callbackScheme, options)
        .then([pending](const QFuture<QUrl> &session) mutable { pending.redirected(session); });
    return result;
}
