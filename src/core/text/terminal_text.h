#pragma once

#include <QString>

// Text from the network or the command line as a terminal may show it: control characters
// (C0, DEL, C1) and line or paragraph separators become escapes such as \n, \t and \x1b, so
// that no name can start a line of its own or steer the terminal. Other text is kept as is.
QString escapedForTerminal(const QString &text);
