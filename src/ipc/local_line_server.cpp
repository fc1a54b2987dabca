#include "ipc/local_line_server.h"

#include "core/model/errors.h"
#include "ipc/ending_signals.h"

#include <QFile>
#include <QLocalSocket>
#include <sys/stat.h>

namespace {

// A socket whose process is gone refuses connections; a live one, or anything that is not a
// socket, stays.
bool isStaleSocket(const QString &path) {
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISSOCK(status.st_mode))
        return false;
    QLocalSocket probe;
    probe.connectToServer(path);
    return !probe.waitForConnected(1'000) && probe.error() == QLocalSocket::ConnectionRefusedError;
}

} // namespace

LocalLineServer::LocalLineServer(qsizetype maxLineBytes, Answer answer)
    : _maxLineBytes(maxLineBytes), _answer(std::move(answer)) {
    _server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = _server.nextPendingConnection())
            serve(socket);
    });
}

void LocalLineServer::listen(const QString &path) {
    if (!_server.listen(path) &&
        !(isStaleSocket(path) && QLocalServer::removeServer(path) && _server.listen(path)))
        throw FileError(QStringLiteral("cannot listen on %1: %2").arg(path, _server.errorString()));
    closeOnEndingSignal(&_server);
}

void LocalLineServer::close() {
    _server.close();
}

void LocalLineServer::serve(QLocalSocket *socket) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        if (socket->bytesAvailable() > _maxLineBytes) {
            socket->abort();
            return;
        }
        if (!socket->canReadLine())
            return;
        const QByteArray answer = _answer(socket->readLine(_maxLineBytes).trimmed());
        // The answer may have ended the server; it must still reach the client.
        socket->setParent(nullptr);
        socket->write(answer + '\n');
        socket->flush();
        socket->disconnectFromServer();
    });
}
