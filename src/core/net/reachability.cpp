#include "core/net/reachability.h"

#include "core/async/completion.h"
#include "core/model/errors.h"

#include <QTcpSocket>
#include <QTimer>
#include <optional>

namespace {

UnreachableError unreachable(const QString &host, QAbstractSocket::SocketError error) {
    const auto said = [&host](const char *reason, const QString &message) {
        return UnreachableError(host, QString::fromLatin1(reason), message.arg(host));
    };
    switch (error) {
    case QAbstractSocket::HostNotFoundError:
        return said("the name does not resolve", QStringLiteral("%1 was not found"));
    case QAbstractSocket::ConnectionRefusedError:
        return said("connection refused", QStringLiteral("%1 refused the connection"));
    case QAbstractSocket::ProxyConnectionRefusedError:
    case QAbstractSocket::ProxyConnectionClosedError:
    case QAbstractSocket::ProxyNotFoundError:
    case QAbstractSocket::ProxyConnectionTimeoutError:
    case QAbstractSocket::ProxyAuthenticationRequiredError:
        return said("the proxy failed", QStringLiteral("the proxy to %1 failed"));
    case QAbstractSocket::NetworkError:
        return said("the network is unreachable",
                    QStringLiteral("the network to %1 is unreachable"));
    default:
        return said("no answer in time", QStringLiteral("%1 did not answer in time"));
    }
}

} // namespace

QFuture<void> whenReachable(const QUrl &server, int timeoutMs, QObject *owner) {
    auto completion = std::make_shared<Completion<void>>();
    auto *socket = new QTcpSocket(owner);
    auto *timer = new QTimer(socket);
    timer->setSingleShot(true);
    const auto end = [socket, timer, completion](std::optional<UnreachableError> failure) {
        if (failure)
            completion->fail(*failure);
        else
            completion->succeed();
        timer->stop();
        socket->abort();
        socket->deleteLater();
    };
    const QString host = server.host();
    QObject::connect(socket, &QTcpSocket::connected, socket, [end] { end(std::nullopt); });
    QObject::connect(
        socket, &QAbstractSocket::errorOccurred, socket,
        [end, host](QAbstractSocket::SocketError error) { end(unreachable(host, error)); });
    QObject::connect(timer, &QTimer::timeout, socket,
                     [end, host] { end(unreachable(host, QAbstractSocket::SocketTimeoutError)); });
    timer->start(timeoutMs);
    socket->connectToHost(host, quint16(server.port(server.scheme() == u"http" ? 80 : 443)));
    return completion->future();
}
