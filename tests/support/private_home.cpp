/*
 * Saves three XDG variables before pointing them into temporary folders, and puts them back on
 * destruction. The environment belongs to the whole process, so objects whose lifetimes overlap
 * must go in reverse order of creation.
 */
#include "support/private_home.h"

#include <QFile>

PrivateHome::PrivateHome()
    : _oldRuntime(qgetenv("XDG_RUNTIME_DIR")), _oldConfig(qgetenv("XDG_CONFIG_HOME")),
      _oldConfigDirs(qgetenv("XDG_CONFIG_DIRS")) {
    QFile::setPermissions(_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", _runtime.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", _config.path().toLocal8Bit());
    // No system-wide quillmere.conf may leak into a test.
    qputenv("XDG_CONFIG_DIRS", _config.filePath(QStringLiteral("no-system")).toLocal8Bit());
}

PrivateHome::~PrivateHome() {
    const auto restore = [](const char *name, const QByteArray &value) {
        // Null means the variable was not set at all; one that was set but empty is not null and
        // is put back as empty.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    restore("XDG_RUNTIME_DIR", _oldRuntime);
    restore("XDG_CONFIG_HOME", _oldConfig);
    restore("XDG_CONFIG_DIRS", _oldConfigDirs);
}

bool PrivateHome::isValid() const {
    return _runtime.isValid() && _config.isValid();
}

bool PrivateHome::writeConfig(const QByteArray &text) const {
    QFile file(configFile());
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}
