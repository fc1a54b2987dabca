#pragma once

#include <QObject>

class QDBusMessage;
class QDBusVariant;

// The desktop's preference between light and dark, as the XDG desktop portal's Settings give
// it (org.freedesktop.appearance color-scheme), followed while it changes. Without a portal
// on the session bus, or without a preference, it is light; a portal that answers only after
// the window has opened turns it then.
class DesktopColorScheme : public QObject {
    Q_OBJECT

public:
    explicit DesktopColorScheme(QObject *parent = nullptr);

    bool prefersDark() const { return _prefersDark; }

signals:
    void prefersDarkChanged();

private slots:
    void settingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    // Asks again without waiting, for a portal slower than the first answer's wait.
    void readLater(const QString &method);
    void take(const QDBusMessage &answer);
    void setPreference(const QVariant &colorScheme);

    bool _prefersDark = false;
};
