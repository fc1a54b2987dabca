#pragma once

#include "ipc/socket_address.h"

#include <QList>
#include <QLocalServer>
#include <QObject>
#include <functional>
#include <memory>

class QLocalSocket;

// The server side of requestOverLocalSocket(), on a socket in a private folder that only this
// user can open: each line a client sends (at most maxLineBytes, else the client is dropped)
// gets the one-line answer of answer(). A process of another user is not answered; a client
// that sends no line within 5 seconds is dropped, and of more than 16 at once the one waiting
// longest gives way to the newest. A socket left at the path by a process that is gone is
// replaced; the socket goes with the server, and with the process when SIGTERM or SIGINT ends
// it. answer() must not delete the server: close() it, and deleteLater().
class LocalLineServer : public QObject {
    Q_OBJECT

public:
    using Answer = std::function<QByteArray(const QByteArray &line)>;

    static constexpr qsizetype maxClients = 16;
    static constexpr int lineWaitMs = 5'000;

    LocalLineServer(qsizetype maxLineBytes, Answer answer);
    ~LocalLineServer() override;

    // Throws PrivateFolderError when the socket's folder is not private, FileError when the
    // socket cannot be made or another server answers there.
    void listen(const QString &path);
    // Removes the socket at once; answers already under way still go out.
    void close();

private:
    void serve(QLocalSocket *socket);
    void drop(QLocalSocket *socket);

    qsizetype _maxLineBytes;
    Answer _answer;
    // Declared before the server, which removes its socket through it when it goes.
    std::unique_ptr<SocketAddress> _address;
    QLocalServer _server;
    QList<QLocalSocket *> _waiting; // oldest first
};
