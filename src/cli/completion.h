#pragma once

#include "core/road/seen_names.h"

#include <QStringList>

// What completes the last of words, the words of the line after the program's name as the
// shell has them (quotes and backslashes as typed; the last one may be empty or open a quote):
// commands, options and their values from the command table, and the names and ids of
// applications and roles seen before. Never signs in and never reaches the network.
QStringList completions(const QStringList &words, const QList<SeenApp> &seen);
