/*
 * Sends GET requests to the portal with the user's bearer token and converts the JSON data of the
 * answers into domain objects. The public calls end up in fetchData, those about one app by way of
 * fetchAppData, which builds the path first. Conversion runs in continuations attached with
 * then(), so a TypeError thrown there is stored in the returned future instead of reaching the
 * caller directly.
 */
#include "infrastructures/orvo/orvo_client.h"

#include "domains/errors.h"
#include "infrastructures/completion.h"
#include "infrastructures/http_exchange.h"
#include "infrastructures/orvo/app_path.h"
#include "infrastructures/orvo/portal_answer.h"

#include <QJsonArray>
#include <QNetworkAccessManager>

namespace {

// Keeps the order of the array, and an empty array gives an empty list. An exception from one
// element's fromJson leaves the loop, so a single malformed entry fails the whole list.
template <typename Record> QList<Record> records(const QJsonValue &data) {
    if (!data.isArray())
        throw TypeError(QStringLiteral("member \"data\" is not an array"));
    QList<Record> result;
    for (const QJsonValue &element : data.toArray())
        result.append(Record::fromJson(element));
    return result;
}

} // namespace

OrvoClient::OrvoClient(QNetworkAccessManager &network, Authorization authorization,
                       QUrl portalBaseUrl, QList<QSslCertificate> extraCaCertificates,
                       int transferTimeoutMs)
    : _network(network), _authorization(std::move(authorization)),
      _portalBaseUrl(std::move(portalBaseUrl)),
      _extraCaCertificates(std::move(extraCaCertificates)), _transferTimeoutMs(transferTimeoutMs) {}

QFuture<QList<App>> OrvoClient::listMyApps() const {
    return fetchData(QStringLiteral("/app/v1/my-apps"), QStringLiteral("access=SAML2"))
        .then(records<App>);
}

QFuture<QList<App>> OrvoClient::listMyAwsConsoleApps() const {
    return listMyApps().then([](QList<App> apps) {
        // The filter runs on the complete list after it arrives; the request is the same as for
        // listMyApps.
        apps.removeIf([](const App &app) { return app.appTemplateId() != u"aws-console"; });
        return apps;
    });
}

QFuture<QList<Attribute>> OrvoClient::listMyAppAttributes(const App &app) const {
    return fetchAppData(app, u"attributes").then(records<Attribute>);
}

QFuture<SamlAssertion> OrvoClient::getMyAppSamlAssertion(const App &app) const {
    return fetchAppData(app, u"saml-assertion").then([](const QJsonValue &data) {
        if (!data.isString())
            throw TypeError(QStringLiteral("member \"data\" is not a text"));
        return SamlAssertion(data.toString());
    });
}

QFuture<QJsonValue> OrvoClient::fetchAppData(const App &app, QStringView leaf) const {
    QString path;
    try {
        // appPath runs before there is a future, so its InvalidArgumentError is turned into a
        // failed one here. Callers then handle a bad app in the same place as a failed request.
        path = appPath(app, leaf);
    } catch (const InvalidArgumentError &error) {
        return failedFuture<QJsonValue>(error);
    }
    return fetchData(path, {});
}

QFuture<QJsonValue> OrvoClient::fetchData(const QString &encodedPath, const QString &query) const {
    QUrl url = _portalBaseUrl;
    // The path comes already percent-encoded. The default DecodedMode would encode the percent
    // signs again, turning %2F into %252F. setPath also replaces whatever path the base URL had.
    url.setPath(encodedPath, QUrl::TolerantMode);
    if (!query.isEmpty())
        url.setQuery(query);
    QNetworkRequest request(url);
    request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("authorization", "Bearer " + _authorization.accessToken().toUtf8());
    request.setTransferTimeout(_transferTimeoutMs);
    trustAlso(request, _extraCaCertificates);
    return exchange(_network, *_requests, request, "GET")
        .then([host = url.host()](const HttpResponse &response) {
            return portalData(response, host);
        });
}
