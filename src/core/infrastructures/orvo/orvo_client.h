#pragma once

#include "domains/app.h"
#include "domains/attribute.h"
#include "domains/authorization.h"
#include "domains/saml_assertion.h"
#include "infrastructures/http_exchange.h"

#include <QFuture>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QUrl>
#include <memory>
#include <optional>

// The portal's REST API on behalf of the signed-in user. Any status but 200 is an absence
// of data; every other failure (NetworkError, FormatError, TypeError, InvalidArgumentError)
// completes the future as an exception. The client owns its requests: destroying it aborts
// them, and their futures fail.
class OrvoClient {
public:
    // network must outlive the client. portalBaseUrl: scheme, host and port of the API,
    // already checked by the settings. transferTimeoutMs bounds each request from start to end.
    OrvoClient(QNetworkAccessManager &network, Authorization authorization, QUrl portalBaseUrl,
               QList<QSslCertificate> extraCaCertificates = {},
               int transferTimeoutMs = defaultTransferTimeoutMs);

    QFuture<QList<App>> listMyApps() const;
    QFuture<QList<App>> listMyAwsConsoleApps() const;
    QFuture<QList<Attribute>> listMyAppAttributes(const App &app) const;
    QFuture<std::optional<SamlAssertion>> getMyAppSamlAssertion(const App &app) const;

private:
    QFuture<std::optional<QJsonValue>> fetchData(const QString &encodedPath,
                                                 const QString &query) const;
    QFuture<std::optional<QJsonValue>> fetchAppData(const App &app, QStringView leaf) const;

    QNetworkAccessManager &_network;
    // The parent of the client's replies.
    std::unique_ptr<QObject> _requests = std::make_unique<QObject>();
    Authorization _authorization;
    QUrl _portalBaseUrl;
    QList<QSslCertificate> _extraCaCertificates;
    int _transferTimeoutMs;
};
