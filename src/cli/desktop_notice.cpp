/*
 * Shows a desktop notice through asynchronous D-Bus calls and updates it in place. The first
 * call's reply brings the id that later calls need, so a replacement asked for before then is held
 * back and sent when the id arrives.
 */
#include "cli/desktop_notice.h"

#include "core/text/terminal_text.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEventLoop>
#include <QTimer>
#include <QVariantMap>

namespace {

constexpr int lastWordMilliseconds = 1000;

} // namespace

DesktopNotice::~DesktopNotice() {
    if (!_last || _last->isFinished())
        return;
    // A local event loop lets the last call finish; it ends on the reply or after the time limit,
    // whichever comes first.
    QEventLoop loop;
    auto *watcher = new QDBusPendingCallWatcher(*_last, &loop);
    connect(watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(lastWordMilliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

void DesktopNotice::show(const QString &summary) {
    if (_shown)
        return replace(summary);
    if (!QDBusConnection::sessionBus().isConnected())
        return;
    // Set before the reply, so that a replace in the meantime is kept rather than dropped.
    _shown = true;
    _waitingForId = true;
    notify(summary);
    auto *watcher = new QDBusPendingCallWatcher(*_last, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        _waitingForId = false;
        const QDBusPendingReply<uint> reply = *watcher;
        if (reply.isError()) {
            _replacement.reset(); // no service: nothing to replace
            return;
        }
        _id = reply.value();
        if (const std::optional<QString> replacement = std::exchange(_replacement, {}))
            notify(*replacement);
    });
}

void DesktopNotice::replace(const QString &summary) {
    if (!_shown)
        return;
    // Just the newest text is kept: "A" then "B" before the id arrives sends "B" alone. After a
    // failed first call the id stays 0 and nothing is sent.
    if (_waitingForId)
        _replacement = summary;
    else if (_id != 0)
        notify(summary);
}

void DesktopNotice::notify(const QString &summary) {
    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // An id of 0 asks the service for a new notice; a later id replaces that one.
    message << QStringLiteral("Quillmere") << _id << QStringLiteral("quillmere")
            << escapedForTerminal(summary) << QString() << QStringList()
            << QVariantMap{{QStringLiteral("desktop-entry"), QStringLiteral("quillmere")}}
            << qint32(-1);
    _last = QDBusConnection::sessionBus().asyncCall(message);
}
