/*
 * Builds the command-line switches for one headless run on the given profile folder.
 */
#include "support/headless_chromium.h"

#include <unistd.h>

QStringList headlessChromiumArguments(const QString &profile) {
    QStringList arguments{QStringLiteral("--headless=new"), QStringLiteral("--disable-gpu"),
                          QStringLiteral("--no-first-run"),
                          QStringLiteral("--user-data-dir=") + profile};
    // Chromium refuses to start as root while its sandbox is on.
    if (::geteuid() == 0)
        arguments.append(QStringLiteral("--no-sandbox"));
    return arguments;
}
