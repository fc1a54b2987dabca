/*
 * Serves one-line requests on a local socket, one request per connection. listen() binds the path,
 * clearing a dead socket if need be; a new connection goes to serve(), which keeps it in _waiting
 * until a line, a limit or a disconnect takes it out. Leaving _waiting settles who deletes the
 * socket, so the handlers check or change that list first.
 */
#include "ipc/local_line_server.h"

#include "core/model/errors.h"
#include "ipc/ending_signals.h"

#include <QFile>
#include <QLocalSocket>
#include <QTimer>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A socket whose process is gone refuses connections; a live one, or anything that is not a
// socket, stays.
bool isStaleSocket(const SocketAddress &address) {
    struct stat status {};
    if (::lstat(QFile::encodeName(address.path()).constData(), &status) != 0 ||
        !S_ISSOCK(status.st_mode))
        return false;
    QLocalSocket probe;
    // A connection or a timeout leaves the socket in place; a refusal is what shows that no
    // process listens on it.
    probe.connectToServer(address.address());
    return !probe.waitForConnected(1'000) && probe.error() == QLocalSocket::ConnectionRefusedError;
}

// Qt's reason without the name of its own function in front.
QString reasonOf(const QLocalServer &server) {
    QString reason = server.errorString();
    if (reason.startsWith(QLatin1StringView("QLocalServer::")))
        reason = reason.mid(reason.indexOf(u' ') + 1);
    switch (server.serverError()) {
    case QAbstractSocket::AddressInUseError:
        return QStringLiteral("another program answers there");
    case QAbstractSocket::SocketAccessError:
        return QStringLiteral("permission denied");
    default:
        return reason.isEmpty() ? QStringLiteral("the system gave no reason") : reason;
    }
}

bool isOwnUser(const QLocalSocket &socket) {
#ifdef Q_OS_LINUX
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) ==
               0 &&
           peer.uid == ::geteuid();
#else
    uid_t user = 0;
    gid_t group = 0;
    return ::getpeereid(int(socket.socketDescriptor()), &user, &group) == 0 && user == ::geteuid();
#endif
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

LocalLineServer::~LocalLineServer() {
    // Before the members go, which the sockets' handlers use.
    for (QLocalSocket *socket : std::exchange(_waiting, {})) {
        // Deleting a connected socket can emit disconnected(), which must not reach a handler of
        // this half-destroyed object.
        socket->disconnect(this);
        delete socket;
    }
    _server.close();
}

void LocalLineServer::listen(const QString &path) {
    auto address = std::make_unique<SocketAddress>(path);
    if (!_server.listen(address->address()) &&
        !(isStaleSocket(*address) && QLocalServer::removeServer(address->address()) &&
          _server.listen(address->address())))
        throw FileError(QStringLiteral("cannot make the socket %1: %2")
                            .arg(address->path(), reasonOf(_server)));
    // The address must live as long as the server: the name may run through the folder's
    // descriptor, which removing the socket uses again.
    _address = std::move(address);
    closeOnEndingSignal(&_server);
}

void LocalLineServer::close() {
    _server.close();
}

void LocalLineServer::drop(QLocalSocket *socket) {
    // Out of the list before abort(), whose disconnected() signal would otherwise find it there
    // and schedule the deletion too.
    _waiting.removeOne(socket);
    socket->abort();
    socket->deleteLater();
}

void LocalLineServer::serve(QLocalSocket *socket) {
    if (!isOwnUser(*socket)) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    if (_waiting.size() >= maxClients)
        drop(_waiting.constFirst());
    _waiting.append(socket);
    // The timer is the socket's child and goes with it, so it cannot fire for a deleted socket.
    auto *deadline = new QTimer(socket);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, this, [this, socket] { drop(socket); });
    deadline->start(lineWaitMs);
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
        if (_waiting.removeOne(socket))
            socket->deleteLater();
    });
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, deadline] {
        if (!_waiting.contains(socket))
            return;
        if (socket->bytesAvailable() > _maxLineBytes) {
            drop(socket);
            return;
        }
        // readyRead() may come with part of a line; the rest brings another.
        if (!socket->canReadLine())
            return;
        // From here the socket is no longer the server's: neither the destructor nor the
        // disconnected handler above, both of which go by the list, will delete it.
        _waiting.removeOne(socket);
        deadline->stop();
        const QByteArray line = socket->readLine(_maxLineBytes).trimmed();
        // The answer may end the server; the socket must outlive it to carry the answer.
        socket->setParent(nullptr);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        socket->write(_answer(line) + '\n');
        socket->flush();
        // disconnectFromServer() still sends what flush() left unwritten, then the connection made
        // above deletes the socket.
        socket->disconnectFromServer();
    });
}
