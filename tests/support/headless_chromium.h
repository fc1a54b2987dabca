#pragma once

#include <QString>
#include <QStringList>

// Debian's chromium without a display, as tests run it: it prints the page it lands on with
// --dump-dom. profile is a folder of its own; as root it runs without its sandbox.
QStringList headlessChromiumArguments(const QString &profile);
