#pragma once

#include "ipc/local_line_server.h"

#include <QObject>

// One window per user: a second start that wants a window asks the first to show its own,
// over a local socket in the user's private runtime folder. Sign-in redirects do not travel
// here (see hand_over.h).
class InstanceChannel : public QObject {
    Q_OBJECT

public:
    enum class Outcome { Delivered, NoInstance };

    // Throws PrivateFolderError when the private runtime folder cannot be trusted.
    static QString socketPath();
    // Asks the running window to come to the front and waits for its acknowledgement.
    static Outcome sendRaise();

    InstanceChannel();

    // Starts answering second instances; throws PrivateFolderError or FileError when it
    // cannot.
    void listen();

signals:
    void raiseRequested();

private:
    LocalLineServer _server;
};
