/*
 * Sends an HTTP request and turns the signals of the Qt reply into one future. The deadline and
 * the size limit do not settle that future themselves: they abort the reply, and the finished
 * handler alone decides between success and failure. The other functions prepare what a request
 * uses: proxy settings and additional root certificates.
 */
#include "core/net/http_exchange.h"

#include "core/async/completion.h"
#include "core/model/errors.h"
#include "core/net/unreachable_cause.h"

#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QTimer>

namespace {

using PendingReply = Completion<HttpResponse>;

// Errors below the HTTP layer; the others only echo the status code, which callers judge.
bool isTransportFailure(QNetworkReply::NetworkError error) {
    // The range takes in the connection and proxy errors, which Qt numbers below the content
    // errors. The two protocol errors have higher numbers and are named one by one. A 404 sets a
    // content error and so does not count here.
    return (error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied) ||
           error == QNetworkReply::ProtocolUnknownError || error == QNetworkReply::ProtocolFailure;
}

// What the user can act on; Qt's own texts may quote the whole URL.
std::exception_ptr transportFailure(const QString &host, QNetworkReply::NetworkError error) {
    const auto unreachable = [&host](UnreachableCause cause) {
        return std::make_exception_ptr(unreachableError(host, cause));
    };
    switch (error) {
    case QNetworkReply::HostNotFoundError:
        return unreachable(UnreachableCause::NameNotFound);
    case QNetworkReply::ConnectionRefusedError:
        return unreachable(UnreachableCause::Refused);
    case QNetworkReply::TimeoutError:
    // An abort by the deadline arrives as a cancelled operation, so it reads as no answer too.
    case QNetworkReply::OperationCanceledError:
        return unreachable(UnreachableCause::NoAnswer);
    case QNetworkReply::SslHandshakeFailedError:
        return unreachable(UnreachableCause::CertificateRefused);
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return unreachable(UnreachableCause::ProxyFailed);
    default:
        // Reached, but it broke off or did not speak HTTP.
        return std::make_exception_ptr(
            NetworkError(QStringLiteral("the connection to %1 failed").arg(host)));
    }
}

} // namespace

QFuture<HttpResponse> exchange(QNetworkAccessManager &manager, QObject &replyOwner,
                               QNetworkRequest request, const QByteArray &verb,
                               const QByteArray &body) {
    // Zero means that no timeout was set. Filling it in here also gives the deadline below its
    // length.
    if (request.transferTimeout() == 0)
        request.setTransferTimeout(defaultTransferTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);

    const QString host = request.url().host();
    // Once this function returns, the finished handler holds pending, so pending lives as long as
    // the reply's connection does.
    auto pending = PendingReply::make(
        NetworkError(QStringLiteral("the request to %1 was cancelled").arg(host)));
    QFuture<HttpResponse> future = pending->future();
    // Shared because both handlers use the flag after this function has returned.
    auto tooLarge = std::make_shared<bool>(false);

    QNetworkReply *reply = manager.sendCustomRequest(request, verb, body);
    reply->setParent(&replyOwner);
    // Qt's own timeout restarts with every byte; this one does not.
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    deadline->start(request.transferTimeout());
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, tooLarge](qint64 received) {
                         // An answer of exactly 16777216 bytes still passes; one byte more ends
                         // it.
                         if (received <= maximumResponseBytes)
                             return;
                         *tooLarge = true;
                         // abort() emits finished, so the flag has to be set before it.
                         reply->abort();
                     });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, pending, tooLarge, host] {
        // The reply is still emitting its signal here, so it can only be deleted later.
        reply->deleteLater();
        // Tested first, since the abort also leaves a cancelled error, which would otherwise be
        // reported as no answer.
        if (*tooLarge)
            return pending->fail(
                NetworkError(QStringLiteral("the answer from %1 is too large").arg(host)));
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // Both tests are needed: a connection can break off after the status has come, and then
        // the body is incomplete.
        if (!status.isValid() || isTransportFailure(reply->error()))
            return pending->fail(transportFailure(host, reply->error()));
        pending->succeed(HttpResponse{
            status.toInt(), reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(),
            reply->readAll()});
    });
    return future;
}

void useSystemProxySettings() {
    // Applies to the whole application, not to one manager.
    QNetworkProxyFactory::setUseSystemConfiguration(true);
}

void trustAlso(QNetworkRequest &request, const QList<QSslCertificate> &certificates) {
    if (certificates.isEmpty())
        return;
    // Built from the default configuration, so TLS settings already on the request are replaced.
    // With no certificates the request is left as it was.
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(certificates);
    request.setSslConfiguration(configuration);
}

QList<QSslCertificate> loadCaBundle(const QString &path) {
    if (path.isEmpty())
        return {};
    return QSslCertificate::fromPath(path, QSsl::Pem);
}
