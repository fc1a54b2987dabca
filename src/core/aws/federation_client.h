#pragma once

#include "core/model/credentials.h"
#include "core/net/http_exchange.h"

#include <QDateTime>
#include <QFuture>
#include <QObject>
#include <QSslCertificate>
#include <QUrl>
#include <memory>

class QNetworkAccessManager;

// AWS's federation endpoint, which trades temporary credentials for a sign-in token to the
// web console. The client owns its request: destroying it aborts the request, which fails.
class FederationClient {
public:
    // base: the partition's sign-in base (federationBase); network must outlive the client.
    FederationClient(QNetworkAccessManager &network, QUrl base,
                     QList<QSslCertificate> caCertificates = {});

    // The console session lasts sessionSeconds. Completes with the SigninToken; fails with
    // NetworkError when the endpoint cannot be reached, HttpStatusError for another status
    // than 200 (with AWS's message when it gave one that quotes no secret), FormatError for
    // an answer without a token of printable ASCII. Every message names the host.
    QFuture<QString> getSigninToken(const Credentials &credentials, qint64 sessionSeconds);

    // The URL that signs whoever opens it in to the destination for 15 minutes: a secret.
    QUrl loginUrl(const QString &issuer, const QUrl &destination, const QString &token) const;

    // What is left of the credentials, within what the endpoint accepts (15 min to 12 h).
    static qint64 sessionSecondsFor(const Credentials &credentials, const QDateTime &now);

private:
    QNetworkAccessManager &_network;
    QUrl _base;
    QList<QSslCertificate> _caCertificates;
    std::unique_ptr<QObject> _requests = std::make_unique<QObject>();
};
