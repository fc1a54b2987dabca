#include "ipc/local_request.h"

#include <QLocalSocket>

namespace {

constexpr int waitMs = 5'000;

} // namespace

std::optional<QByteArray> requestOverLocalSocket(const QString &socketPath,
                                                 const QByteArray &line) {
    QLocalSocket socket;
    socket.connectToServer(socketPath);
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
