/*
 * Fetches the user's applications, their attributes and SAML assertions from the portal with a
 * bearer token. Each public method builds on fetchData, directly or through fetchAppData, and
 * converts the "data" value it yields. Under that, sendRenewing sends the request, and on a 401 it
 * may obtain a new sign-in and send again. The authorization is shared, so a renewal made for one
 * request serves those started later. Errors thrown in a continuation end up in the future.
 */
#include "core/portal/orvo_client.h"

#include "core/async/completion.h"
#include "core/diagnostics/log_categories.h"
#include "core/model/errors.h"
#include "core/net/http_exchange.h"
#include "core/portal/app_path.h"
#include "core/portal/portal_answer.h"

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QPointer>

namespace {

// Converts a "data" array element by element, in the portal's order. A missing "data" arrives as
// undefined, which is no array, so it throws instead of passing for an empty list.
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
    : _network(network), _authorization(std::make_shared<Authorization>(std::move(authorization))),
      _portalBaseUrl(std::move(portalBaseUrl)),
      _extraCaCertificates(std::move(extraCaCertificates)), _transferTimeoutMs(transferTimeoutMs) {}

QFuture<QList<App>> OrvoClient::listMyApps() const {
    return fetchData(QStringLiteral("/app/v1/my-apps"), QStringLiteral("access=SAML2"))
        .then(records<App>);
}

// The choice is made here, not by the portal: the full list is fetched, and only apps whose
// template id is exactly "aws-console" stay.
QFuture<QList<App>> OrvoClient::listMyAwsConsoleApps() const {
    return listMyApps().then([](QList<App> apps) {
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

// appPath throws at once for an unusable id. Catching that here turns it into a failed future, so
// callers have a single place to handle errors, and no request is sent.
QFuture<QJsonValue> OrvoClient::fetchAppData(const App &app, QStringView leaf) const {
    QString path;
    try {
        path = appPath(app, leaf);
    } catch (const InvalidArgumentError &error) {
        return failedFuture<QJsonValue>(error);
    }
    return fetchData(path, {});
}

QFuture<QJsonValue> OrvoClient::fetchData(const QString &encodedPath, const QString &query) const {
    QUrl url = _portalBaseUrl;
    // The path is already percent-encoded. The default mode would take it as plain text and encode
    // the percent sign again, making "a%2Fb" into "a%252Fb".
    url.setPath(encodedPath, QUrl::TolerantMode);
    if (!query.isEmpty())
        url.setQuery(query);
    QNetworkRequest request(url);
    request.setRawHeader("Content-Type", "application/json");
    request.setTransferTimeout(_transferTimeoutMs);
    trustAlso(request, _extraCaCertificates);
    const QString host = url.host();
    // The path names the application; neither the token nor the body is told.
    const auto answered = [host, encodedPath](const HttpResponse &response) {
        qCDebug(lcPortal).noquote()
            << "GET" << encodedPath << "at" << host << "answered HTTP" << response.status;
        return portalData(response, host);
    };
    // The client may be gone by the time a renewed sign-in comes; its requests go with it.
    const Send send = [network = &_network, requests = QPointer<QObject>(_requests.get()),
                       request](const Authorization &authorization) {
        // The QPointer turns null when the client destroys _requests. The check must come before
        // the network pointer and the parent are used, since a renewal can finish long after that.
        if (!requests)
            return failedFuture<HttpResponse>(
                NetworkError(QStringLiteral("the portal request was abandoned")));
        // Each attempt signs a fresh copy, so the captured request never holds a token and a
        // resend carries only the new one.
        QNetworkRequest signedRequest = request;
        signedRequest.setRawHeader("authorization",
                                   "Bearer " + authorization.accessToken().toUtf8());
        return exchange(*network, *requests, signedRequest, "GET");
    };
    return sendRenewing(send, _renewal, _authorization, *_authorization, host, maximumRenewals)
        .then(answered);
}

// Sends once and, on a 401 that a renewal may cure, calls itself with the renewed sign-in and one
// renewal fewer. Starting from 3, a request goes out at most four times; the fourth 401 is handed
// back as a plain response, which portalData turns into an error. The continuations capture by
// value, copying what the reference parameters refer to, because they run after the caller has
// returned.
QFuture<HttpResponse> OrvoClient::sendRenewing(const Send &send, const Renewal &renewal,
                                               const std::shared_ptr<Authorization> &current,
                                               const Authorization &used, const QString &host,
                                               int renewalsLeft) {
    return send(used)
        .then([=](const HttpResponse &response) {
            // Any other status, a 500 included, counts as the portal having taken the token, so it
            // is marked as used and the response goes on for portalData to judge.
            if (response.status != 401) {
                used.markUsed();
                return QtFuture::makeReadyFuture(response);
            }
            // Another sign-in would only be refused as well: the browser is not asked again.
            if (used.isFresh())
                throw HttpStatusError(
                    401,
                    QStringLiteral("the portal at %1 refused a fresh sign-in: HTTP 401").arg(host));
            if (!renewal || renewalsLeft == 0)
                return QtFuture::makeReadyFuture(response);
            qCDebug(lcPortal) << "the portal refused the sign-in (HTTP 401): renewing it";
            // The renewed sign-in is stored before the resend, so requests started meanwhile
            // already use it. If the renewal fails, the continuation is skipped: the stored
            // sign-in stays and the request's future carries the renewal's error.
            return renewal(used)
                .then([=](const Authorization &renewed) {
                    *current = renewed;
                    return sendRenewing(send, renewal, current, renewed, host, renewalsLeft - 1);
                })
                .unwrap();
        })
        .unwrap();
}
