#include "hand_over.h"

#include <QCryptographicHash>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QUrlQuery>

namespace {

constexpr int waitMs = 5'000;

} // namespace

QString handOverSocketPath(const QString &state) {
    // The hash keeps the name short and free of whatever characters a state holds. The runtime
    // folder belongs to the user alone (mode 0700).
    const QByteArray digest =
        QCryptographicHash::hash(state.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
           QStringLiteral("/quillmere-sign-in-") + QString::fromLatin1(digest);
}

QString stateOfRedirect(const QUrl &url) {
    return QUrlQuery(url).queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
}

HandOverOutcome handOver(const QUrl &url) {
    const QString state = stateOfRedirect(url);
    if (state.isEmpty())
        return HandOverOutcome::NoOneWaiting;
    QLocalSocket socket;
    socket.connectToServer(handOverSocketPath(state));
    if (!socket.waitForConnected(waitMs))
        return HandOverOutcome::NoOneWaiting;
    socket.write(
        QByteArray(handover_protocol::openPrefix.data(), handover_protocol::openPrefix.size()) +
        url.toEncoded() + '\n');
    if (!socket.waitForBytesWritten(waitMs))
        return HandOverOutcome::NoOneWaiting;
    QByteArray answer;
    while (!answer.contains('\n') && socket.waitForReadyRead(waitMs))
        answer += socket.readAll();
    return answer.trimmed() == handover_protocol::taken ? HandOverOutcome::Taken
                                                        : HandOverOutcome::Refused;
}
