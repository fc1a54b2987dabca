#pragma once

#include "domains/app.h"
#include "domains/attribute.h"
#include "domains/authorization.h"
#include "domains/saml_assertion.h"
#include "infrastructures/http_exchange.h"

#include <QFuture>
#include <QJsonValue>
#include <QList>
#include <QSslCertificate>
#include <QUrl>

// The portal's REST API on behalf of the signed-in user. Every failure (HttpStatusError for
// any status but 200, NetworkError, FormatError, TypeError, InvalidArgumentError) completes
// the future as an exception. Requests outlive the client that started them.
class OrvoClient {
public:
    // portalBaseUrl: scheme, host and port of the API, already checked by the settings.
    // transferTimeoutMs bounds each request from start to end.
    OrvoClient(Authorization authorization, QUrl portalBaseUrl,
               QList<QSslCertificate> extraCaCertificates = {},
               int transferTimeoutMs = defaultTransferTimeoutMs);

    QFuture<QList<App>> listMyApps() const;
    QFuture<QList<App>> listMyAwsConsoleApps() const;
    QFuture<QList<Attribute>> listMyAppAttributes(const App &app) const;
    QFuture<SamlAssertion> getMyAppSamlAssertion(const App &app) const;

private:
    QFuture<QJsonValue> fetchData(const QString &encodedPath, const QString &query) const;
    QFuture<QJsonValue> fetchAppData(const App &app, QStringView leaf) const;

    Authorization _authorization;
    QUrl _portalBaseUrl;
    QList<QSslCertificate> _extraCaCertificates;
    int _transferTimeoutMs;
};
