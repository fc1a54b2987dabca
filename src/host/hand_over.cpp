#include "hand_over.h"

#include "local_request.h"

#include <QCryptographicHash>
#include <QStandardPaths>
#include <QUrlQuery>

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
    const std::optional<QByteArray> answer = requestOverLocalSocket(
        handOverSocketPath(state),
        QByteArray(handover_protocol::openPrefix.data(), handover_protocol::openPrefix.size()) +
            url.toEncoded());
    if (!answer)
        return HandOverOutcome::NoOneWaiting;
    return *answer == handover_protocol::taken ? HandOverOutcome::Taken : HandOverOutcome::Refused;
}
