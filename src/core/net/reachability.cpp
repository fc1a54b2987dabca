#include "core/net/reachability.h"

#include "core/model/errors.h"

#include <QTcpSocket>

void checkReachable(const QUrl &server, int timeoutMs) {
    const QString host = server.host();
    QTcpSocket socket;
    socket.connectToHost(host, quint16(server.port(server.scheme() == u"http" ? 80 : 443)));
    if (socket.waitForConnected(timeoutMs)) {
        socket.abort();
        return;
    }
    const auto unreachable = [&host](const char *reason, const QString &message) {
        return UnreachableError(host, QString::fromLatin1(reason), message.arg(host));
    };
    switch (socket.error()) {
    case QAbstractSocket::HostNotFoundError:
        throw unreachable("the name does not resolve", QStringLiteral("%1 was not found"));
    case QAbstractSocket::ConnectionRefusedError:
        throw unreachable("connection refused", QStringLiteral("%1 refused the connection"));
    case QAbstractSocket::ProxyConnectionRefusedError:
    case QAbstractSocket::ProxyConnectionClosedError:
    case QAbstractSocket::ProxyNotFoundError:
    case QAbstractSocket::ProxyConnectionTimeoutError:
    case QAbstractSocket::ProxyAuthenticationRequiredError:
        throw unreachable("the proxy failed", QStringLiteral("the proxy to %1 failed"));
    case QAbstractSocket::NetworkError:
        throw unreachable("the network is unreachable",
                          QStringLiteral("the network to %1 is unreachable"));
    default:
        throw unreachable("no answer in time", QStringLiteral("%1 did not answer in time"));
    }
}
