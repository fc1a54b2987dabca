#pragma once

#include <QObject>

class QDBusVariant;

// The desktop's preference between light and dark, as the XDG desktop portal's Settings give
// it (org.freedesktop.appearance color-scheme), followed while it changes. Without a portal
// on the session bus, or without a preference, it is light.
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
    void setPreference(const QVariant &colorScheme);

    bool _prefersDark = false;
};
