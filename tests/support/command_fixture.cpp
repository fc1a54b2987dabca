/*
 * Prepares what a test needs to run the quillmere command: its configuration text, its environment
 * and a script that acts as the browser. The script has to be written as "browser" in the folder
 * given to commandEnvironment, since BROWSER points there.
 */
#include "support/command_fixture.h"

#include "support/private_home.h"
#include "support/test_files.h"

#include <QStringList>

QByteArray standInConfiguration(const QByteArray &portalUrl, const QByteArray &clientSecret,
                                const QByteArray &extra) {
    return "sign_in_host = " + portalUrl + "\nportal_host = " + portalUrl +
           "\nclient_id = QuillmereDevportalClient000001\nclient_secret = " + clientSecret +
           "\nkeep_sign_in = false\n" + extra;
}

QProcessEnvironment commandEnvironment(const QString &folder, const PrivateHome &home,
                                       const QString &stsUrl) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // keys() returns a list of its own, so the loop may remove entries. The removal must come
    // before the inserts below, which set names with the same prefixes, such as
    // AWS_ENDPOINT_URL_STS.
    for (const QString &name : environment.keys())
        if (name.startsWith(u"AWS_") || name.startsWith(u"QUILLMERE_") ||
            name.startsWith(u"SCRIPTED_BROWSER_"))
            environment.remove(name);
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(name);
    environment.insert("HOME", folder + "/home");
    environment.insert("XDG_RUNTIME_DIR", home.runtimeDir());
    environment.insert("XDG_CONFIG_HOME", home.configDir());
    environment.insert("XDG_CONFIG_DIRS", home.configDir() + "/no-system");
    environment.insert("XDG_CACHE_HOME", folder + "/home/.cache");
    environment.insert("BROWSER", folder + "/browser");
    environment.insert("SCRIPTED_BROWSER_HANDLER", QUILLMERE_BINARY);
    environment.insert("AWS_EC2_METADATA_DISABLED", "true");
    environment.insert("AWS_ENDPOINT_URL_STS", stsUrl);
    return environment;
}

bool writeScriptedBrowser(const QString &path, const QString &startsLog) {
    QByteArray script = "#!/bin/sh\n";
    if (!startsLog.isEmpty())
        script += "echo started >> '" + startsLog.toUtf8() + "'\n";
    // exec puts python3 in place of the shell, and "$@" passes the arguments on unsplit.
    script +=
        "exec python3 '" QUILLMERE_SOURCE_DIR "/tools/devportal/scripted_browser.py' \"$@\"\n";
    return writeFile(path, script, true);
}
