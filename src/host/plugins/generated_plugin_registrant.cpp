/*
 * Creates the native plugin objects and publishes them on their channels, with one registrar for
 * each plugin, taken from the registry by name. The window's entry runs this before it asks the
 * registry for the session and window-to-front channels, so both have to be published here.
 */
#include "plugins/generated_plugin_registrant.h"

#include "browser_web_auth_session.h"
#include "plugins/directory_lookup.h"
#include "plugins/url_launcher.h"
#include "plugins/window_to_front.h"

void RegisterGeneratedPlugins(PluginRegistry &registry) {
    PluginRegistrar webAuthSession = registry.registrarFor(QStringLiteral("BrowserWebAuthSession"));
    webAuthSession.publish(channels::webAuthSession, new BrowserWebAuthSession);
    PluginRegistrar directories = registry.registrarFor(QStringLiteral("DirectoryLookup"));
    DirectoryLookup::registerWith(directories);
    PluginRegistrar urlLauncher = registry.registrarFor(QStringLiteral("UrlLauncher"));
    UrlLauncher::registerWith(urlLauncher);
    PluginRegistrar windowToFront = registry.registrarFor(QStringLiteral("WindowToFront"));
    WindowToFront::registerWith(windowToFront);
}
