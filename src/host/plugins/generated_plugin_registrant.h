#pragma once

class PluginRegistry;

// Registers the native plugins, each under its class name: the web-authentication session,
// directory lookup, URL launcher, bring-window-to-front.
void RegisterGeneratedPlugins(PluginRegistry &registry);
