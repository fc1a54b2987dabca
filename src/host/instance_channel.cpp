/*
 * Lets a second start reach the running instance: sendRaise() sends a line to the socket that
 * listen() opened in the first, whose serve() acknowledges it and emits raiseRequested().
 */
#include "instance_channel.h"

#include "local_request.h"

#include <QLocalSocket>
#include <QStandardPaths>

namespace {

constexpr qsizetype maxMessageBytes = 1024;
const QByteArray raiseCommand = QByteArrayLiteral("raise");
const QByteArray acknowledgement = QByteArrayLiteral("ok");

} // namespace

QString InstanceChannel::socketPath() {
    // The runtime folder belongs to the user alone (mode 0700).
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
           QStringLiteral("/quillmere.socket");
}

InstanceChannel::Outcome InstanceChannel::sendRaise() {
    // A missing answer, an empty one and a different one all compare unequal, so each of them
    // counts as NoInstance.
    return requestOverLocalSocket(socketPath(), raiseCommand) == acknowledgement
               ? Outcome::Delivered
               : Outcome::NoInstance;
}

bool InstanceChannel::listen() {
    const QString path = socketPath();
    _server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!_server.listen(path)) {
        // A socket left behind by an instance that did not end cleanly.
        QLocalServer::removeServer(path);
        if (!_server.listen(path))
            return false;
    }
    connect(&_server, &QLocalServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so the queue is emptied.
        while (QLocalSocket *socket = _server.nextPendingConnection())
            serve(socket);
    });
    return true;
}

void InstanceChannel::serve(QLocalSocket *socket) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        if (socket->bytesAvailable() > maxMessageBytes) {
            socket->abort();
            return;
        }
        // The line may arrive in pieces; what has come so far stays buffered.
        if (!socket->canReadLine())
            return;
        const QByteArray line = socket->readLine(maxMessageBytes).trimmed();
        socket->write(acknowledgement + '\n');
        // Bytes still waiting are sent before the connection closes.
        socket->disconnectFromServer();
        // Other lines are acknowledged too, but only this one raises the window.
        if (line == raiseCommand)
            emit raiseRequested();
    });
}
