#pragma once

#include <QStringList>
#include <optional>

// Whose rules split a command line.
enum class ShellRules {
    Posix,
    // Python's shlex, by which botocore reads a credential_process and a "profile NAME": in
    // double quotes a backslash escapes only " and \, and a CR separates words too.
    PythonShlex,
};

// Splits a command line into words as a POSIX shell would, without running one: blanks
// separate words; 'single quotes' keep everything; "double quotes" keep everything but a
// backslash before ", \, $ or `; a backslash elsewhere keeps the next character. Nothing is
// expanded. Nothing for an unclosed quote or a backslash at the end.
std::optional<QStringList> splitShellWords(const QString &text,
                                           ShellRules rules = ShellRules::Posix);

// The word as one word to either rules: itself when it holds only characters no shell treats
// specially, else in single quotes (a quote in it as '"'"').
QString quotedShellWord(const QString &word);

QString joinedShellWords(const QStringList &words);
