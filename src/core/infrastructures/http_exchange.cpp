#include "infrastructures/http_exchange.h"

#include "domains/errors.h"

#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QPromise>
#include <QSslConfiguration>
#include <QTimer>

namespace {

// Fails the pending result if the reply goes away without finishing (its manager was
// destroyed), so a caller's completion step still runs exactly once.
struct PendingReply {
    QPromise<HttpResponse> promise;
    bool done = false;
    bool tooLarge = false;

    ~PendingReply() {
        if (!done)
            fail(QStringLiteral("request ended before its response arrived"));
    }
    void fail(const QString &message) {
        done = true;
        promise.setException(NetworkError(message));
        promise.finish();
    }
    void succeed(HttpResponse response) {
        done = true;
        promise.addResult(std::move(response));
        promise.finish();
    }
};

// Errors below the HTTP layer; the others only echo the status code, which callers judge.
bool isTransportFailure(QNetworkReply::NetworkError error) {
    // Relies on the numeric order of Qt's enum, where network and proxy errors come before
    // ContentAccessDenied. A 404 sets ContentNotFoundError, which lies beyond that range, and so
    // still counts as a response.
    return (error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied) ||
           error == QNetworkReply::ProtocolUnknownError || error == QNetworkReply::ProtocolFailure;
}

} // namespace

QFuture<HttpResponse> exchange(QNetworkAccessManager &manager, QNetworkRequest request,
                               const QByteArray &verb, const QByteArray &body) {
    if (request.transferTimeout() == 0)
        request.setTransferTimeout(defaultTransferTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);

    auto pending = std::make_shared<PendingReply>();
    pending->promise.start();
    QFuture<HttpResponse> future = pending->promise.future();

    QNetworkReply *reply = manager.sendCustomRequest(request, verb, body);
    // Qt's own timeout restarts with every byte; this one does not.
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    deadline->start(request.transferTimeout());
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, pending](qint64 received) {
                         if (received <= maximumResponseBytes)
                             return;
                         pending->tooLarge = true;
                         reply->abort();
                     });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, pending] {
        reply->deleteLater();
        if (pending->tooLarge)
            return pending->fail(QStringLiteral("the answer is too large"));
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid() || isTransportFailure(reply->error())) {
            pending->fail(reply->errorString());
            return;
        }
        pending->succeed({status.toInt(),
                          reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(),
                          reply->readAll()});
    });
    return future;
}

// Applies to the whole process, not to one manager.
void useSystemProxySettings() {
    QNetworkProxyFactory::setUseSystemConfiguration(true);
}

void trustAlso(QNetworkRequest &request, const QList<QSslCertificate> &certificates) {
    if (certificates.isEmpty())
        return;
    // Works on a copy of the default configuration, so the added certificates hold for this
    // request alone. It replaces any TLS configuration set on the request before.
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(certificates);
    request.setSslConfiguration(configuration);
}

QList<QSslCertificate> loadCaBundle(const QString &path) {
    if (path.isEmpty())
        return {};
    return QSslCertificate::fromPath(path, QSsl::Pem);
}
