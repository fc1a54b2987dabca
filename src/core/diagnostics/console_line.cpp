/*
 * Writes single UTF-8 lines to standard error; printLine adds its newline after escaping, so it
 * stays a line break.
 */
#include "core/diagnostics/console_line.h"

#include "core/text/terminal_text.h"

#include <cstdio>

void printLine(const QString &line) {
    std::fputs(
        (QStringLiteral("quillmere: ") + escapedForTerminal(line) + u'\n').toUtf8().constData(),
        stderr);
}

void printHint(const QString &line) {
    std::fputs((line + u'\n').toUtf8().constData(), stderr);
}
