/*
 * Asks the desktop portal over the session bus whether dark is preferred, and follows later
 * changes. The constructor subscribes to the change signal, then reads the value with a short
 * blocking call; if that runs out of time, readLater asks again without blocking. Replies pass
 * through take and signals through settingChanged, and both end in setPreference, which alone
 * decides and emits only when the decision changes.
 */
#include "gui/theme/desktop_color_scheme.h"

#include "core/diagnostics/log_categories.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");
// The window waits this long for the first answer, so that it does not open light and then
// turn dark; a slower portal's answer is taken when it comes.
constexpr int firstAnswerMs = 250;
// The portal's values: 0 no preference, 1 dark, 2 light.
constexpr uint prefersDarkValue = 1;

// The value inside the variants the portal wraps it in (Read adds one more than ReadOne).
QVariant unwrapped(QVariant value) {
    // A loop, as the depth depends on the method: a 1 inside two variants and a 1 inside one both
    // come out as the plain 1.
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

const QString readOne = QStringLiteral("ReadOne");
// Portals before version 2 know only Read.
const QString readAny = QStringLiteral("Read");

QDBusMessage readCall(const QString &method) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, method);
    call << appearance << colorSchemeKey;
    return call;
}

bool knowsNo(const QDBusMessage &answer) {
    return answer.type() == QDBusMessage::ErrorMessage &&
           answer.errorName() == QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod");
}

// A blocking call that runs out of time comes back as this error. Other failures, such as no
// portal on the bus, are not asked again but go to take, which logs them.
bool cameTooLate(const QDBusMessage &answer) {
    return answer.type() == QDBusMessage::ErrorMessage &&
           answer.errorName() == QStringLiteral("org.freedesktop.DBus.Error.NoReply");
}

} // namespace

DesktopColorScheme::DesktopColorScheme(QObject *parent) : QObject(parent) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Subscribed before the first read, so that a change made in between is not missed. The slot
    // is matched by its text at run time, so the signature here must stay in step with
    // settingChanged.
    bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"),
                this, SLOT(settingChanged(QString, QString, QDBusVariant)));
    QString method = readOne;
    // Blocks for up to 250 ms, and up to about 500 ms in all if ReadOne is refused late and Read
    // must be tried too.
    QDBusMessage answer = bus.call(readCall(method), QDBus::Block, firstAnswerMs);
    if (knowsNo(answer)) {
        method = readAny;
        answer = bus.call(readCall(method), QDBus::Block, firstAnswerMs);
    }
    if (cameTooLate(answer))
        readLater(method);
    else
        take(answer);
}

void DesktopColorScheme::readLater(const QString &method) {
    // The watcher is a child of this object, which is also the connection's context, so no answer
    // reaches a destroyed object.
    auto *pending = new QDBusPendingCallWatcher(
        QDBusConnection::sessionBus().asyncCall(readCall(method)), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher *call) {
                // Deleted later rather than at once, since the watcher is still emitting its
                // signal.
                call->deleteLater();
                take(call->reply());
            });
}

// A failed or empty answer leaves the preference as it was: light, unless a change signal has
// already set it.
void DesktopColorScheme::take(const QDBusMessage &answer) {
    if (answer.type() == QDBusMessage::ReplyMessage && !answer.arguments().isEmpty())
        setPreference(answer.arguments().constFirst());
    else
        qCDebug(lcGui).noquote() << "no colour scheme from the desktop portal:"
                                 << answer.errorMessage();
}

void DesktopColorScheme::settingChanged(const QString &group, const QString &key,
                                        const QDBusVariant &value) {
    if (group == appearance && key == colorSchemeKey)
        setPreference(value.variant());
}

void DesktopColorScheme::setPreference(const QVariant &colorScheme) {
    const QVariant value = unwrapped(colorScheme);
    bool isNumber = false;
    // Only 1 means dark; 0, 2, an unknown number or a value that is no number all mean light.
    const bool prefersDark = value.toUInt(&isNumber) == prefersDarkValue && isNumber;
    if (_prefersDark == prefersDark)
        return;
    _prefersDark = prefersDark;
    emit prefersDarkChanged();
}
