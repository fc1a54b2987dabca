#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

// Where a program named on the command line is, found as a shell finds it: a name with a '/'
// as it stands, else the first executable file of that name in the folders of PATH.
struct ProgramLookup {
    QByteArray path;
    // 0 when found; else 127 (no such program) or 126 (there, but not something to run).
    int failureStatus = 0;
    QString reason;
};
ProgramLookup findProgram(const QByteArray &name, const QByteArray &searchPath);

// Runs the program at path with the arguments (its name first) and exactly the environment
// ("NAME=value"), no shell between, and waits for it with the event loop running. Meanwhile
// SIGINT, SIGTERM, SIGHUP and SIGQUIT that another process sends this one are passed on; those
// the terminal sends reach the program by themselves, as it shares this process's group.
// Returns its exit status, 128 + N when signal N ended it, or 126 with reason set when it
// could not be started.
int runProgram(const QByteArray &path, const QByteArrayList &arguments,
               const QByteArrayList &environment, QString &reason);
