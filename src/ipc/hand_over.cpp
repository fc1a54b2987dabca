/*
 * Carries a sign-in redirect to the process that waits for its state. The state is hashed into two
 * sibling paths, a socket and a cancellation mark; handOver() sends the URL over the first and
 * looks at the second when the request does not get through, so both sides must derive the names
 * here.
 */
#include "ipc/hand_over.h"

#include "core/fs/private_runtime_folder.h"
#include "ipc/local_request.h"

#include <QCryptographicHash>
#include <QFile>
#include <QUrlQuery>
#include <sys/stat.h>

namespace {

// The hash keeps a name short and free of whatever characters a state holds.
QString pathFor(QLatin1StringView prefix, const QString &state) {
    // Half of the 64 hex digits: with "sign-in-" in front the file name is 40 characters, well
    // within a socket name's limit.
    const QByteArray digest =
        QCryptographicHash::hash(state.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return privateRuntimeFolder() + u'/' + prefix + QString::fromLatin1(digest);
}

// lstat() does not follow links, so a symbolic link at the mark's path does not count.
bool isRegularFile(const QString &path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace

QString handOverSocketPath(const QString &state) {
    return pathFor(QLatin1StringView("sign-in-"), state);
}

QString cancelledMarkPath(const QString &state) {
    return pathFor(QLatin1StringView("cancelled-"), state);
}

QString stateOfRedirect(const QUrl &url) {
    return QUrlQuery(url).queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
}

HandOverOutcome handOver(const QUrl &url) {
    const QString state = stateOfRedirect(url);
    // An empty state would hash to a file name like any other, so it has to stop here.
    if (state.isEmpty())
        return HandOverOutcome::NoOneWaiting;
    QString socketPath, cancelledMark;
    try {
        socketPath = handOverSocketPath(state);
        cancelledMark = cancelledMarkPath(state);
    } catch (const PrivateFolderError &) {
        // A sign-in waits only in a private folder, and this one is not.
        return HandOverOutcome::NoOneWaiting;
    }
    const std::optional<QByteArray> answer =
        requestOverLocalSocket(socketPath, QByteArray(handover_protocol::openPrefix.data(),
                                                      handover_protocol::openPrefix.size()) +
                                               url.toEncoded());
    if (!answer)
        return isRegularFile(cancelledMark) ? HandOverOutcome::Cancelled
                                            : HandOverOutcome::NoOneWaiting;
    // An empty answer, as after a timeout, also counts as refused.
    return *answer == handover_protocol::taken ? HandOverOutcome::Taken : HandOverOutcome::Refused;
}
