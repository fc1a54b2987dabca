#pragma once

#include <QString>

// The completion script for bash, zsh or fish. Each only hands the words on the line to
// "quillmere __complete" and gives the shell its answer: what completes is decided there.
QString completionScript(const QString &shell);
