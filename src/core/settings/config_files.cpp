#include "settings/settings.h"

#include <QStandardPaths>

// Apart from the settings themselves: a program that only needs to know which files hold them
// links no network library.
QStringList standardConfigFiles() {
    QStringList files;
    const QStringList folders =
        QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    for (auto folder = folders.crbegin(); folder != folders.crend(); ++folder)
        files.append(*folder + QStringLiteral("/quillmere.conf"));
    return files;
}
