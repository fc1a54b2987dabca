#include "ipc/hand_over.h"

#include "core/fs/private_runtime_folder.h"
#include "ipc/local_request.h"

#include <QCryptographicHash>
#include <QUrlQuery>

QString handOverSocketPath(const QString &state) {
    // The hash keeps the name short and free of whatever characters a state holds.
    const QByteArray digest =
        QCryptographicHash::hash(state.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return privateRuntimeFolder() + QStringLiteral("/sign-in-") + QString::fromLatin1(digest);
}

QString stateOfRedirect(const QUrl &url) {
    return QUrlQuery(url).queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
}

HandOverOutcome handOver(const QUrl &url) {
    const QString state = stateOfRedirect(url);
    if (state.isEmpty())
        return HandOverOutcome::NoOneWaiting;
    QString socketPath;
    try {
        socketPath = handOverSocketPath(state);
    } catch (const PrivateFolderError &) {
        // A sign-in waits only in a private folder, and this one is not.
        return HandOverOutcome::NoOneWaiting;
    }
    const std::optional<QByteArray> answer =
        requestOverLocalSocket(socketPath, QByteArray(handover_protocol::openPrefix.data(),
                                                      handover_protocol::openPrefix.size()) +
                                               url.toEncoded());
    if (!answer)
        return HandOverOutcome::NoOneWaiting;
    return *answer == handover_protocol::taken ? HandOverOutcome::Taken : HandOverOutcome::Refused;
}
