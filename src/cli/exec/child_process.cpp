#include "cli/exec/child_process.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QObject>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int passedSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

std::atomic<pid_t> runningChild{0};
// A signal that came before the child's start, for the child once it runs. Whoever takes it
// out first (the handler or the start) passes it on, so it is passed on once.
std::atomic<int> earlySignal{0};

void passOn(int number, siginfo_t *info, void *) {
    // A code above zero is the kernel's own, as for the terminal's keys.
    if (info->si_code > 0)
        return;
    earlySignal = number;
    const pid_t child = runningChild.load();
    if (child > 0 && earlySignal.exchange(0) != 0)
        ::kill(child, number);
}

QString errnoText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

enum class Candidate { Missing, NotRunnable, Runnable };

Candidate candidate(const QByteArray &path) {
    struct stat status {};
    if (::stat(path.constData(), &status) != 0)
        return Candidate::Missing;
    if (!S_ISREG(status.st_mode) || ::access(path.constData(), X_OK) != 0)
        return Candidate::NotRunnable;
    return Candidate::Runnable;
}

QByteArray defaultSearchPath() {
    std::vector<char> text(::confstr(_CS_PATH, nullptr, 0) + 1, '\0');
    ::confstr(_CS_PATH, text.data(), text.size());
    return QByteArray(text.data());
}

// Passes the signals on from before the child starts until it has ended, on whichever thread
// they arrive; a signal this process was started to ignore stays ignored, for the child too.
class PassingOn {
public:
    PassingOn() {
        for (int i = 0; i < int(std::size(passedSignals)); ++i) {
            ::sigaction(passedSignals[i], nullptr, &_previous[i]);
            if (_previous[i].sa_handler == SIG_IGN)
                continue;
            struct sigaction handler {};
            handler.sa_sigaction = passOn;
            sigemptyset(&handler.sa_mask);
            handler.sa_flags = SA_SIGINFO | SA_RESTART;
            ::sigaction(passedSignals[i], &handler, nullptr);
            _installed[i] = true;
        }
    }
    void startFor(pid_t child) {
        runningChild = child;
        if (const int early = earlySignal.exchange(0))
            ::kill(child, early);
    }
    ~PassingOn() {
        for (int i = 0; i < int(std::size(passedSignals)); ++i)
            if (_installed[i])
                ::sigaction(passedSignals[i], &_previous[i], nullptr);
        runningChild = 0;
        earlySignal = 0;
    }

private:
    struct sigaction _previous[std::size(passedSignals)]{};
    bool _installed[std::size(passedSignals)] = {};
};

std::vector<char *> pointersTo(const QByteArrayList &list) {
    std::vector<char *> pointers;
    for (const QByteArray &item : list)
        pointers.push_back(const_cast<char *>(item.constData()));
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

ProgramLookup findProgram(const QByteArray &name, const QByteArray &searchPath) {
    if (name.isEmpty())
        return {{}, 127, QStringLiteral("no program named")};
    if (name.contains('/')) {
        switch (candidate(name)) {
        case Candidate::Missing:
            return {{}, 127, QStringLiteral("no such file")};
        case Candidate::NotRunnable:
            return {{}, 126, QStringLiteral("not an executable file")};
        case Candidate::Runnable:
            return {name, 0, {}};
        }
    }
    bool sawOne = false;
    const QByteArray folders = searchPath.isNull() ? defaultSearchPath() : searchPath;
    for (const QByteArray &folder : folders.split(':')) {
        // An empty entry is the current folder, as in every shell.
        const QByteArray path = (folder.isEmpty() ? QByteArray(".") : folder) + '/' + name;
        switch (candidate(path)) {
        case Candidate::Missing:
            break;
        case Candidate::NotRunnable:
            sawOne = true;
            break;
        case Candidate::Runnable:
            return {path, 0, {}};
        }
    }
    if (sawOne)
        return {{}, 126, QStringLiteral("found on PATH, but not an executable file")};
    return {{}, 127, QStringLiteral("not found on PATH")};
}

int runProgram(const QByteArray &path, const QByteArrayList &arguments,
               const QByteArrayList &environment, QString &reason) {
    const std::vector<char *> argv = pointersTo(arguments);
    const std::vector<char *> envp = pointersTo(environment);
    PassingOn passingOn;

    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    // This process ignores these for its own writes; the program gets what a shell gives.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGXFSZ);
    ::posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t mask;
    ::pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    ::posix_spawnattr_setsigmask(&attributes, &mask);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t child = 0;
    const int error =
        ::posix_spawn(&child, path.constData(), nullptr, &attributes, argv.data(), envp.data());
    ::posix_spawnattr_destroy(&attributes);
    if (error != 0) {
        reason = errnoText(error);
        return error == ENOENT ? 127 : 126;
    }
    passingOn.startFor(child);

    // The wait blocks, so it has a thread of its own; the event loop serves the endpoint.
    QEventLoop loop;
    int status = 0;
    std::thread waiter([child, &status, &loop] {
        int childStatus = 0;
        while (::waitpid(child, &childStatus, 0) < 0 && errno == EINTR) {
        }
        QMetaObject::invokeMethod(
            &loop,
            [&status, &loop, childStatus] {
                status = childStatus;
                loop.quit();
            },
            Qt::QueuedConnection);
    });
    loop.exec();
    waiter.join();
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}
