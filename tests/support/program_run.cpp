/*
 * Waits for the process state through qWaitFor, which handles events between checks, and fills in
 * the result only after the process has ended.
 */
#include "support/program_run.h"

#include <QProcess>
#include <QTest>

ProgramRun runProgram(const QString &program, const QStringList &arguments,
                      const QProcessEnvironment &environment, int timeoutMs) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ProgramRun result;
    if (!QTest::qWaitFor([&process] { return process.state() == QProcess::NotRunning; },
                         timeoutMs)) {
        process.kill();
        process.waitForFinished();
        // Still the default result: exit code -1 and no output, even if the program had written
        // some.
        return result;
    }
    if (process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}
