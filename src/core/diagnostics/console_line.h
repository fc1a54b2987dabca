#pragma once

#include <QString>

// What the program tells the person at the terminal, on standard error.

// "quillmere: " and the line; its control characters are shown escaped, since it may carry
// names from the network or the command line.
void printLine(const QString &line);

// The program's own text (a usage or the help), after an empty line, as it is written.
void printUsage(const QString &usage);
