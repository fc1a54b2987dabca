#pragma once

#include <QLocalServer>
#include <QObject>
#include <functional>

class QLocalSocket;

// The server side of requestOverLocalSocket(), on a socket only this user can open: each line
// a client sends (at most maxLineBytes, else the client is dropped) gets the one-line answer of
// answer(). A socket left at the path by a process that is gone is replaced; the socket goes
// with the server, and with the process when SIGTERM or SIGINT ends it. answer() must not
// delete the server: close() it, and deleteLater().
class LocalLineServer : public QObject {
    Q_OBJECT

public:
    using Answer = std::function<QByteArray(const QByteArray &line)>;

    LocalLineServer(qsizetype maxLineBytes, Answer answer);

    // Throws FileError when the socket cannot be made or another server answers there.
    void listen(const QString &path);
    // Removes the socket at once; answers already under way still go out.
    void close();

private:
    void serve(QLocalSocket *socket);

    qsizetype _maxLineBytes;
    Answer _answer;
    QLocalServer _server;
};
