#pragma once

#include <QLocalServer>
#include <QObject>

// One window per user: a second start that wants a window asks the first to show its own,
// over a local socket in the user's private runtime folder. Sign-in redirects do not travel
// here (see hand_over.h).
class InstanceChannel : public QObject {
    Q_OBJECT

public:
    enum class Outcome { Delivered, NoInstance };

    static QString socketPath();
    // Asks the running window to come to the front and waits for its acknowledgement.
    static Outcome sendRaise();

    // Starts answering second instances; false when it cannot.
    bool listen();

signals:
    void raiseRequested();

private:
    void serve(class QLocalSocket *socket);

    QLocalServer _server;
};
