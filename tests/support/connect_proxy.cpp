/*
 * Accepts loopback connections, reads one request head from each and, for a CONNECT, opens a
 * second socket and joins the two until either side closes. The state of the upstream socket
 * decides what client bytes mean: part of the head while unconnected, held back while connecting,
 * tunnel data once connected. A shared buffer carries the early bytes across those stages.
 */
#include "support/connect_proxy.h"

#include <QHostAddress>
#include <QTcpSocket>

bool ConnectProxy::start(bool refusing) {
    _refusing = refusing;
    connect(this, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *client = nextPendingConnection())
            serve(client);
    });
    return listen(QHostAddress::LocalHost, 0);
}

void ConnectProxy::serve(QTcpSocket *client) {
    auto head = std::make_shared<QByteArray>();
    // A child of the client socket, so deleting the client after its disconnect also deletes this
    // one.
    auto *upstream = new QTcpSocket(client);
    connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    connect(client, &QTcpSocket::disconnected, upstream, &QTcpSocket::disconnectFromHost);
    connect(upstream, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
    connect(upstream, &QTcpSocket::readyRead, client,
            [client, upstream] { client->write(upstream->readAll()); });
    connect(upstream, &QTcpSocket::connected, client, [client, upstream, head] {
        client->write("HTTP/1.1 200 Connection established\r\n\r\n");
        // Whatever followed the CONNECT head already belongs to the tunnel.
        upstream->write(head->mid(head->indexOf("\r\n\r\n") + 4));
        head->clear();
    });
    connect(upstream, &QTcpSocket::errorOccurred, client, [client] {
        client->write("HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n");
        client->disconnectFromHost();
    });
    connect(client, &QTcpSocket::readyRead, this, [this, client, upstream, head] {
        if (upstream->state() == QAbstractSocket::ConnectedState) {
            upstream->write(client->readAll());
            return;
        }
        if (upstream->state() != QAbstractSocket::UnconnectedState) {
            *head += client->readAll(); // still connecting
            return;
        }
        *head += client->readAll();
        const qsizetype end = head->indexOf("\r\n\r\n");
        // A head split over several reads stays in the buffer until its blank line comes.
        if (end < 0)
            return;
        const QByteArrayList requestLine = head->left(head->indexOf("\r\n")).split(' ');
        if (_refusing || requestLine.value(0) != "CONNECT") {
            // Refused requests are recorded too; value() gives an empty target when the line has
            // only one word.
            _targets.append(requestLine.value(1));
            client->write("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n");
            client->disconnectFromHost();
            return;
        }
        const QByteArray target = requestLine.value(1);
        _targets.append(target);
        const qsizetype colon = target.lastIndexOf(':');
        const QString host = QString::fromLatin1(target.left(colon));
        upstream->connectToHost(host.endsWith(QLatin1String(".test"))
                                    ? QHostAddress(QHostAddress::LocalHost)
                                    : QHostAddress(host),
                                target.mid(colon + 1).toUShort());
    });
}
