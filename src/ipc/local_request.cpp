#include "ipc/local_request.h"

#include "ipc/socket_address.h"

#include <QLocalSocket>

namespace {

constexpr int waitMs = 5'000;

} // namespace

std::optional<QByteArray> requestOverLocalSocket(const QString &socketPath,
                                                 const QByteArray &line) {
    std::optional<SocketAddress> address;
    try {
        address.emplace(socketPath);
    } catch (const PrivateFolderError &) {
        // Nothing of ours listens in a folder that is not private.
        return std::nullopt;
    }
    // The address holds the folder open until the connection is made.
    QLocalSocket socket;
    socket.connectToServer(address->address());
    if (!socket.waitForConnected(waitMs))
        return std::nullopt;
    socket.write(line + '\n');
    if (!socket.waitForBytesWritten(waitMs))
        return std::nullopt;
    QByteArray answer;
    while (!answer.contains('\n') && socket.waitForReadyRead(waitMs))
        answer += socket.readAll();
    return answer.trimmed();
}
