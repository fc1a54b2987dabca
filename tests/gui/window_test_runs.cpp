/*
 * Runs the test executable again as child processes on a private X server. The parent starts Xvfb,
 * reads its display number from a pipe, then runs the children one after another and counts the
 * failed ones. A variable in each child's environment tells isWindowTestChild which side it is on.
 */
#include "window_test_runs.h"

#include "support/private_home.h"

#include <QCoreApplication>
#include <QProcess>
#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char childFlag[] = "QUILLMERE_WINDOW_TEST_CHILD";

// Starts Xvfb on a display number it picks itself; the number, or -1.
int startXvfb(pid_t &pid) {
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
               "-nolisten", "tcp", static_cast<char *>(nullptr));
        // Reached only if execlp failed. _exit leaves without running the parent's exit handlers
        // in the forked copy.
        _exit(127);
    }
    // With the parent's write end closed, read() reports the end of the pipe if Xvfb exits without
    // writing a number.
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    return number.empty() ? -1 : std::stoi(number);
}

} // namespace

bool isWindowTestChild() {
    return qEnvironmentVariableIsSet(childFlag);
}

int runWindowTests(int argc, char *argv[], const QList<WindowTestRun> &runs) {
    pid_t xvfb = 0;
    const int display = startXvfb(xvfb);
    if (display < 0) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    QCoreApplication parent(argc, argv);
    PrivateHome home;
    QStringList given;
    for (int i = 1; i < argc; ++i)
        given.append(QString::fromLocal8Bit(argv[i]));
    int failures = 0;
    for (const WindowTestRun &run : runs) {
        // Functions named on the command line replace a run's own list, so only the runs without a
        // list remain.
        if (!given.isEmpty() && !run.functions.isEmpty())
            continue;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", QStringLiteral(":%1").arg(display));
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert(childFlag, "1");
        environment.remove("WAYLAND_DISPLAY");
        environment.insert("XDG_RUNTIME_DIR", home.runtimeDir());
        environment.insert("XDG_CONFIG_HOME", home.configDir());
        // Applied last, so a run can override or remove any of the defaults above.
        for (auto variable = run.environment.cbegin(); variable != run.environment.cend();
             ++variable) {
            if (variable.value().isEmpty())
                environment.remove(variable.key());
            else
                environment.insert(variable.key(), variable.value());
        }
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QString::fromLocal8Bit(argv[0]), given.isEmpty() ? run.functions : given);
        // A time-out, a crash and a non-zero exit each count as one failed run.
        if (!child.waitForFinished(240'000) || child.exitStatus() != QProcess::NormalExit ||
            child.exitCode() != 0)
            ++failures;
    }
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
    return failures;
}
