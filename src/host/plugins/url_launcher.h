#pragma once

#include "plugin_registry.h"

#include <QDesktopServices>
#include <QUrl>

// Opens a URL in the desktop's handler for it.
class UrlLauncher : public QObject {
    Q_OBJECT

public:
    static void registerWith(PluginRegistrar &registrar) {
        registrar.publish(channels::urlLauncher, new UrlLauncher);
    }

    Q_INVOKABLE bool launch(const QUrl &url) const { return QDesktopServices::openUrl(url); }
};
