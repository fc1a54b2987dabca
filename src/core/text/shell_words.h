#pragma once

#include <QStringList>
#include <optional>

// Splits a command line into words as a POSIX shell would, without running one: blanks
// separate words; 'single quotes' keep everything; "double quotes" keep everything but a
// backslash before ", \, $ or `; a backslash elsewhere keeps the next character. Nothing is
// expanded. Nothing for an unclosed quote or a backslash at the end.
std::optional<QStringList> splitShellWords(const QString &text);
