#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QStringList>

// How a program a test ran ended, and what it wrote.
struct ProgramRun {
    // -1 when it did not end by itself: killed by a signal, or stopped at the time limit.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;

    bool operator==(const ProgramRun &) const = default;
};

// Runs program to its end with the event loop turning, so that a server in this process
// answers it meanwhile; one still running after timeoutMs is killed.
ProgramRun runProgram(const QString &program, const QStringList &arguments,
                      const QProcessEnvironment &environment, int timeoutMs = 60'000);
