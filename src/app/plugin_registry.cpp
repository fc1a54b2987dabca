/*
 * Records plugin keys as registrars are handed out, and maps channel names to their handlers.
 */
#include "plugin_registry.h"

void PluginRegistrar::publish(const QString &channel, QObject *handler) {
    // A handler that has a parent stays with it; the map's QPointer reads null once the handler is
    // destroyed.
    if (!handler->parent())
        handler->setParent(&_registry);
    _registry._channels.insert(channel, handler);
}

PluginRegistrar PluginRegistry::registrarFor(const QString &pluginKey) {
    _pluginKeys.append(pluginKey);
    return PluginRegistrar(*this);
}
