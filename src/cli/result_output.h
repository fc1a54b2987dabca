#pragma once

#include <QByteArray>

// A command's standard output carries its result and nothing else, since programs such as
// the AWS SDKs read it whole. Once reserved, whatever else would be written there (a
// library's console line) goes to standard error; only writeResult reaches the real output.
void reserveStandardOutputForResult();
void writeResult(const QByteArray &text);
// For a command that runs a program of the user's, which writes its own output: standard
// output is the real one again.
void releaseStandardOutput();
