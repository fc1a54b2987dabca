#pragma once

#include <QByteArray>
#include <QFuture>
#include <QNetworkRequest>
#include <QSslCertificate>

class QNetworkAccessManager;
class QObject;

struct HttpResponse {
    int status = 0;
    QByteArray contentType;
    QByteArray body;
};

// A dead peer must end as a failure, not as a spinner that never stops.
inline constexpr int defaultTransferTimeoutMs = 60'000;
// No answer of the portal, the sign-in server or STS comes near this; an endless one must not
// fill the memory.
inline constexpr qint64 maximumResponseBytes = 16 * 1024 * 1024;

// Sends one request and completes with the whole response, whatever its status, or fails
// with NetworkError, naming the host, when no HTTP response arrives (connection, TLS, time
// limit, abort) or when the answer grows past maximumResponseBytes.
// The reply is a child of replyOwner: deleting the owner aborts the request, and the future
// then fails.
// The request's transfer timeout (the default when unset) bounds the whole exchange, not only
// a pause in it: a peer that drips a byte now and then must not hold it open forever.
// Redirects are never followed: a bearer token must not travel to wherever a 3xx points.
QFuture<HttpResponse> exchange(QNetworkAccessManager &manager, QObject &replyOwner,
                               QNetworkRequest request, const QByteArray &verb,
                               const QByteArray &body = {});

// Lets requests follow the system's proxy settings (https_proxy, no_proxy, the desktop's).
// Qt 6.4 does so by default; asking keeps it so whatever a Qt version's default. Call once
// at start.
void useSystemProxySettings();

// The system's trusted roots plus the given certificates.
void trustAlso(QNetworkRequest &request, const QList<QSslCertificate> &certificates);

// Certificates of a PEM bundle file; empty when the path is empty or unreadable.
QList<QSslCertificate> loadCaBundle(const QString &path);
