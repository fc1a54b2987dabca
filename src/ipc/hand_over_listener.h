#pragma once

#include "ipc/local_line_server.h"

#include <QObject>
#include <QUrl>
#include <functional>

// The socket one pending sign-in waits on for its redirect (see hand_over.h). Each URL that
// arrives goes to take(), whose answer goes back to the sender. take() must not delete the
// listener: close() it, and deleteLater().
class HandOverListener : public QObject {
    Q_OBJECT

public:
    using Take = std::function<bool(const QUrl &)>;

    explicit HandOverListener(Take take);
    ~HandOverListener() override;

    // Starts listening for this state; throws PrivateFolderError or FileError when the socket
    // cannot be made.
    void listen(const QString &state);
    // Removes the socket at once; answers already under way still go out.
    void close();

private:
    LocalLineServer _server;
};
