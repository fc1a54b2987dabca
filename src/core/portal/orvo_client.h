#pragma once

#include "core/auth/authorization.h"
#include "core/model/app.h"
#include "core/model/attribute.h"
#include "core/model/saml_assertion.h"
#include "core/net/http_exchange.h"

#include <QFuture>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QUrl>
#include <functional>
#include <memory>

// The portal's REST API on behalf of the signed-in user. Every failure (HttpStatusError for
// any status but 200, NetworkError, FormatError, TypeError, InvalidArgumentError) completes
// the future as an exception. The client owns its requests: destroying it aborts them, and
// their futures fail.
class OrvoClient {
public:
    // network must outlive the client. portalBaseUrl: scheme, host and port of the API,
    // already checked by the settings. transferTimeoutMs bounds each request from start to end.
    OrvoClient(QNetworkAccessManager &network, Authorization authorization, QUrl portalBaseUrl,
               QList<QSslCertificate> extraCaCertificates = {},
               int transferTimeoutMs = defaultTransferTimeoutMs);

    // A new sign-in for one the portal refused (HTTP 401).
    using Renewal = std::function<QFuture<Authorization>(const Authorization &refused)>;
    // From now on a request refused for a token that is not fresh (Authorization::isFresh)
    // gets a renewed sign-in and is sent again with it, however often that happens in the
    // client's life. A refused fresh token fails the request at once, renewal or not: the
    // portal refuses the sign-in itself.
    void renewRefusedWith(Renewal renewal) { _renewal = std::move(renewal); }

    QFuture<QList<App>> listMyApps() const;
    QFuture<QList<App>> listMyAwsConsoleApps() const;
    QFuture<QList<Attribute>> listMyAppAttributes(const App &app) const;
    QFuture<SamlAssertion> getMyAppSamlAssertion(const App &app) const;

private:
    using Send = std::function<QFuture<HttpResponse>(const Authorization &)>;
    // A renewal may give a token kept by another process, which the portal has since refused
    // too; past a few such the request fails rather than going round for ever.
    static constexpr int maximumRenewals = 3;
    static QFuture<HttpResponse> sendRenewing(const Send &send, const Renewal &renewal,
                                              const std::shared_ptr<Authorization> &current,
                                              const Authorization &used, const QString &host,
                                              int renewalsLeft);

    QFuture<QJsonValue> fetchData(const QString &encodedPath, const QString &query) const;
    QFuture<QJsonValue> fetchAppData(const App &app, QStringView leaf) const;

    QNetworkAccessManager &_network;
    // The parent of the client's replies.
    std::unique_ptr<QObject> _requests = std::make_unique<QObject>();
    // Shared with the requests in flight, which put a renewed sign-in here for the next ones.
    std::shared_ptr<Authorization> _authorization;
    Renewal _renewal;
    QUrl _portalBaseUrl;
    QList<QSslCertificate> _extraCaCertificates;
    int _transferTimeoutMs;
};
