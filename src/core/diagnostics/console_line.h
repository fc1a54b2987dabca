#pragma once

#include <QString>

// What the program tells the person at the terminal, on standard error.

// "quillmere: " and the line; its control characters are shown escaped, since it may carry
// names from the network or the command line.
void printLine(const QString &line);

// A line of the program's own (where to find help), as it is written.
void printHint(const QString &line);
