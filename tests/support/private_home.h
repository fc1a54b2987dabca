#pragma once

#include <QByteArray>
#include <QTemporaryDir>

// A private XDG runtime folder (mode 0700, where the instance socket lives) and configuration
// folder for one test, so that tests never touch the user's files or each other's sockets.
// The variables are restored when it goes.
class PrivateHome {
public:
    PrivateHome();
    ~PrivateHome();
    PrivateHome(const PrivateHome &) = delete;
    PrivateHome &operator=(const PrivateHome &) = delete;

    bool isValid() const;
    QString runtimeDir() const { return _runtime.path(); }
    QString configDir() const { return _config.path(); }
    QString configFile() const { return _config.filePath(QStringLiteral("quillmere.conf")); }
    // Writes the user's quillmere.conf.
    bool writeConfig(const QByteArray &text) const;

private:
    QTemporaryDir _runtime;
    QTemporaryDir _config;
    QByteArray _oldRuntime, _oldConfig, _oldConfigDirs;
};
