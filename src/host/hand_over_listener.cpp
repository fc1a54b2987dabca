/*
 * Answers connections on one sign-in's socket: each sends a line, whose URL goes to the callback,
 * and gets back whether it was taken.
 */
#include "hand_over_listener.h"

#include "hand_over.h"

#include <QLocalSocket>

HandOverListener::HandOverListener(Take take) : _take(std::move(take)) {}

HandOverListener::~HandOverListener() {
    close();
}

void HandOverListener::close() {
    _server.close();
}

bool HandOverListener::listen(const QString &state) {
    // Applies only to a later listen(), so it must come first.
    _server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!_server.listen(handOverSocketPath(state)))
        return false;
    connect(&_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = _server.nextPendingConnection())
            serve(socket);
    });
    return true;
}

void HandOverListener::serve(QLocalSocket *socket) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        using namespace handover_protocol;
        // Checked before looking for a newline, so a sender that never ends its line cannot fill
        // memory.
        if (socket->bytesAvailable() > maxLineBytes) {
            socket->abort();
            return;
        }
        // A partial line stays buffered until more data arrives.
        if (!socket->canReadLine())
            return;
        const QByteArray line = socket->readLine(maxLineBytes).trimmed();
        // A line without the prefix becomes an empty, invalid URL and is refused without calling
        // _take.
        const QUrl url = line.startsWith(openPrefix)
                             ? QUrl::fromEncoded(line.mid(openPrefix.size()), QUrl::StrictMode)
                             : QUrl();
        const bool accepted = url.isValid() && _take(url);
        socket->write(QByteArray(accepted ? taken.data() : refused.data()) + '\n');
        // Taking the URL ends this listener; the answer must still reach the sender.
        socket->setParent(nullptr);
        socket->flush();
        socket->disconnectFromServer();
    });
}
