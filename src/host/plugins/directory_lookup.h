/*
 * Answers for a standard folder with the writable location QStandardPaths gives it, through an
 * object that registration publishes on the directories channel.
 */
#pragma once

#include "plugin_registry.h"

#include <QStandardPaths>

// The paths of the user's standard folders.
class DirectoryLookup : public QObject {
    Q_OBJECT

public:
    static void registerWith(PluginRegistrar &registrar) {
        registrar.publish(channels::directories, new DirectoryLookup);
    }

    Q_INVOKABLE QString path(QStandardPaths::StandardLocation location) const {
        return QStandardPaths::writableLocation(location);
    }
};
