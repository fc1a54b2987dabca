/*
 * Lets a second start reach the window already running: sendRaise() sends one command to a fixed
 * socket name, and the listening side emits raiseRequested() and acknowledges it.
 */
#include "ipc/instance_channel.h"

#include "core/fs/private_runtime_folder.h"
#include "ipc/local_request.h"

namespace {

constexpr qsizetype maxMessageBytes = 1024;
const QByteArray raiseCommand = QByteArrayLiteral("raise");
const QByteArray acknowledgement = QByteArrayLiteral("ok");

} // namespace

QString InstanceChannel::socketPath() {
    return privateRuntimeFolder() + QStringLiteral("/window");
}

InstanceChannel::Outcome InstanceChannel::sendRaise() {
    try {
        // No reply, an empty one and an unexpected one compare unequal alike, and so count as no
        // instance.
        return requestOverLocalSocket(socketPath(), raiseCommand) == acknowledgement
                   ? Outcome::Delivered
                   : Outcome::NoInstance;
    } catch (const PrivateFolderError &) {
        // No window of ours listens in a folder that is not private.
        return Outcome::NoInstance;
    }
}

InstanceChannel::InstanceChannel()
    : _server(maxMessageBytes, [this](const QByteArray &line) {
          // Other lines are acknowledged too, but raise nothing.
          if (line == raiseCommand)
              emit raiseRequested();
          return acknowledgement;
      }) {}

void InstanceChannel::listen() {
    _server.listen(socketPath());
}
