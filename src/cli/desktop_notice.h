#pragma once

#include <QDBusPendingCall>
#include <QObject>
#include <QString>
#include <optional>

// One notice on the desktop through org.freedesktop.Notifications, shown and then replaced in
// place. Without a session bus or a notification service it does nothing, and says nothing.
class DesktopNotice : public QObject {
    Q_OBJECT
public:
    DesktopNotice() = default;
    // Gives the calls in flight a moment, so that the last word reaches the desktop.
    ~DesktopNotice() override;

    void show(const QString &summary);
    // Replaces what show put up; nothing when nothing was shown.
    void replace(const QString &summary);
    bool shown() const { return _shown; }

private:
    void notify(const QString &summary);

    bool _shown = false;
    uint _id = 0;
    bool _waitingForId = false;
    std::optional<QString> _replacement; // asked for before the service gave the id
    std::optional<QDBusPendingCall> _last;
};
