/*
 * Probes a server by opening a TCP connection and dropping it at once, and reports the outcome
 * through a future. Three signals can decide it: the connection opening, a socket error or the
 * timer. Whichever comes first runs the same closing step, which completes the future and takes
 * the socket down. Socket errors are first sorted into causes, from which the error is built.
 */
#include "core/net/reachability.h"

#include "core/async/completion.h"
#include "core/net/unreachable_cause.h"

#include <QTcpSocket>
#include <QTimer>
#include <optional>

namespace {

UnreachableCause causeOf(QAbstractSocket::SocketError error) {
    switch (error) {
    case QAbstractSocket::HostNotFoundError:
        return UnreachableCause::NameNotFound;
    case QAbstractSocket::ConnectionRefusedError:
        return UnreachableCause::Refused;
    case QAbstractSocket::ProxyConnectionRefusedError:
    case QAbstractSocket::ProxyConnectionClosedError:
    case QAbstractSocket::ProxyNotFoundError:
    case QAbstractSocket::ProxyConnectionTimeoutError:
    case QAbstractSocket::ProxyAuthenticationRequiredError:
        return UnreachableCause::ProxyFailed;
    case QAbstractSocket::NetworkError:
        return UnreachableCause::NetworkUnreachable;
    // Whatever has no case of its own ends here, so a timeout reported by the socket itself reads
    // the same as the timer's.
    default:
        return UnreachableCause::NoAnswer;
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
        // Stopping the timer keeps a late timeout from ending the probe a second time. The socket
        // goes by deleteLater because this runs inside a signal of the socket or of its child
        // timer.
        timer->stop();
        socket->abort();
        socket->deleteLater();
    };
    const QString host = server.host();
    QObject::connect(socket, &QTcpSocket::connected, socket, [end] { end(std::nullopt); });
    QObject::connect(socket, &QAbstractSocket::errorOccurred, socket,
                     [end, host](QAbstractSocket::SocketError error) {
                         end(unreachableError(host, causeOf(error)));
                     });
    QObject::connect(timer, &QTimer::timeout, socket,
                     [end, host] { end(unreachableError(host, UnreachableCause::NoAnswer)); });
    timer->start(timeoutMs);
    socket->connectToHost(host, quint16(server.port(server.scheme() == u"http" ? 80 : 443)));
    return completion->future();
}
