/*
 * Shows, raises and activates the first top-level window, and does nothing while there is none.
 * The window's entry connects a second start and a handed-over sign-in to it.
 */
#pragma once

#include "plugin_registry.h"

#include <QGuiApplication>
#include <QWindow>

// Raises and activates the application's main window.
class WindowToFront : public QObject {
    Q_OBJECT

public:
    static void registerWith(PluginRegistrar &registrar) {
        registrar.publish(channels::windowToFront, new WindowToFront);
    }

    Q_INVOKABLE void raise() const {
        const QWindowList windows = QGuiApplication::topLevelWindows();
        if (windows.isEmpty())
            return;
        QWindow *window = windows.constFirst();
        // show() comes first because raising or activating has no visible effect on a hidden
        // window.
        window->show();
        window->raise();
        window->requestActivate();
    }
};
