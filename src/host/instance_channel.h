#pragma once

#include <QLocalServer>
#include <QObject>
#include <QUrl>

// One Quillmere per user: a second start hands its sign-in callback URL, or its wish to see
// the window, to the first over a local socket in the user's private runtime folder.
class InstanceChannel : public QObject {
    Q_OBJECT

public:
    enum class Outcome { Delivered, NoInstance };

    static QString socketPath();
    // Sends one message to the running instance and waits for its acknowledgement.
    static Outcome sendOpen(const QUrl &url);
    static Outcome sendRaise();

    // Starts answering second instances; false when it cannot.
    bool listen();

signals:
    void openRequested(const QUrl &url);
    void raiseRequested();

private:
    static Outcome send(const QByteArray &message);
    void serve(class QLocalSocket *socket);

    QLocalServer _server;
};
