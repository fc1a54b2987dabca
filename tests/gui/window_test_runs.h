#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// One run of a window test's executable as a child under the private X server.
struct WindowTestRun {
    // Set in the child's environment; an empty value removes the variable.
    QHash<QString, QString> environment;
    // The test functions to run; all of them when empty. Runs that name functions are skipped
    // when the command line names its own.
    QStringList functions;
};

// True in the child, where the tests run against the X server.
bool isWindowTestChild();

// Starts a private Xvfb (a real X11 window: the offscreen platform drops the Material
// backgrounds) and runs this executable again for each run, with the command line's
// arguments, a private runtime and configuration folder and the X11 platform. The number of
// runs that failed.
int runWindowTests(int argc, char *argv[], const QList<WindowTestRun> &runs);
