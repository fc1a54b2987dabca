#include "gui/theme/desktop_color_scheme.h"

#include "core/diagnostics/log_categories.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");
// The window waits this long for the first answer, so that it does not open light and then
// turn dark; a slower portal's answer is lost, and its next change is followed.
constexpr int firstAnswerMs = 250;
// The portal's values: 0 no preference, 1 dark, 2 light.
constexpr uint prefersDarkValue = 1;

// The value inside the variants the portal wraps it in (Read adds one more than ReadOne).
QVariant unwrapped(QVariant value) {
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

QDBusMessage read(const QDBusConnection &bus, const QString &method) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, method);
    call << appearance << colorSchemeKey;
    return bus.call(call, QDBus::Block, firstAnswerMs);
}

} // namespace

DesktopColorScheme::DesktopColorScheme(QObject *parent) : QObject(parent) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"),
                this, SLOT(settingChanged(QString, QString, QDBusVariant)));
    QDBusMessage answer = read(bus, QStringLiteral("ReadOne"));
    // Portals before version 2 know only Read.
    if (answer.type() == QDBusMessage::ErrorMessage &&
        answer.errorName() == QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"))
        answer = read(bus, QStringLiteral("Read"));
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
    const bool prefersDark = value.toUInt(&isNumber) == prefersDarkValue && isNumber;
    if (_prefersDark == prefersDark)
        return;
    _prefersDark = prefersDark;
    emit prefersDarkChanged();
}
