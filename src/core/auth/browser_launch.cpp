#include "core/auth/browser_launch.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The strings of one exec, built before the fork: the child may only make async-signal-safe
// calls, and allocating is not one.
class ExecArguments {
public:
    explicit ExecArguments(const QStringList &texts) {
        for (const QString &text : texts)
            _storage.push_back(QFile::encodeName(text));
        for (const QByteArray &text : _storage)
            _pointers.push_back(text.constData());
        _pointers.push_back(nullptr);
    }
    char *const *get() const { return const_cast<char *const *>(_pointers.data()); }

private:
    std::vector<QByteArray> _storage;
    std::vector<const char *> _pointers;
};

void closeDescriptorsFrom(int first, int except) {
#ifdef Q_OS_LINUX
    if (::close_range(first, except - 1, 0) == 0 && ::close_range(except + 1, ~0U, 0) == 0)
        return;
#endif
    rlimit limit{};
    const int last = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                         ? int(std::min<rlim_t>(limit.rlim_cur, INT_MAX))
                         : 65536;
    for (int descriptor = first; descriptor < last; ++descriptor)
        if (descriptor != except)
            ::close(descriptor);
}

// In the grandchild: nothing of ours but the environment it is given. `report` is a
// close-on-exec pipe that carries errno back when the exec fails.
[[noreturn]] void becomeBrowser(const char *program, char *const *arguments,
                                char *const *environment, int report) {
    if (report <= STDERR_FILENO)
        report = ::fcntl(report, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    const int null = ::open("/dev/null", O_RDWR);
    if (null < 0 || ::dup2(null, STDIN_FILENO) < 0 || ::dup2(null, STDOUT_FILENO) < 0 ||
        ::dup2(null, STDERR_FILENO) < 0) {
        const int error = errno;
        [[maybe_unused]] const ssize_t written = ::write(report, &error, sizeof error);
        ::_exit(127);
    }
    closeDescriptorsFrom(STDERR_FILENO + 1, report);
    // Signals this process ignored or blocked are not the browser's business.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    for (const int number : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGCHLD})
        ::signal(number, SIG_DFL);
    ::execve(program, arguments, environment);
    const int error = errno;
    [[maybe_unused]] const ssize_t written = ::write(report, &error, sizeof error);
    ::_exit(127);
}

// Starts the program in a session of its own, with standard input, output and error on
// /dev/null and no other descriptor of this process, so that whoever reads our output (a
// credential_process caller) is not kept waiting by the browser. The middle process ends at
// once and is reaped here; the browser is nobody's child of ours. True once the program was
// executed.
bool startDetachedAlone(const QString &program, const QStringList &arguments) {
    const QString found = QStandardPaths::findExecutable(program);
    if (found.isEmpty())
        return false;
    const QByteArray path = QFile::encodeName(found);
    const ExecArguments argv(QStringList{program} + arguments);
    // The browser, and whatever it starts, has no use for the program's client secret.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QUILLMERE_CLIENT_SECRET"));
    const ExecArguments envp(environment.toStringList());

    int report[2];
    if (::pipe(report) != 0)
        return false;
    for (const int end : report)
        ::fcntl(end, F_SETFD, FD_CLOEXEC);
    const pid_t middle = ::fork();
    if (middle == 0) {
        ::close(report[0]);
        ::setsid();
        const pid_t browser = ::fork();
        if (browser == 0)
            becomeBrowser(path.constData(), argv.get(), envp.get(), report[1]);
        if (browser < 0) {
            const int error = errno;
            [[maybe_unused]] const ssize_t written = ::write(report[1], &error, sizeof error);
        }
        ::_exit(0);
    }
    ::close(report[1]);
    if (middle < 0) {
        ::close(report[0]);
        return false;
    }
    while (::waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
    }
    // The pipe closes when the exec succeeds; it carries errno when anything failed.
    int error = 0;
    ssize_t got;
    do {
        got = ::read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    return got == 0;
}

bool startBrowserCommand(const QString &command, const QUrl &url) {
    const QString target = url.toString(QUrl::FullyEncoded);
    QStringList arguments = QProcess::splitCommand(command);
    if (arguments.isEmpty())
        return false;
    bool placed = false;
    for (QString &argument : arguments) {
        if (argument.contains(QStringLiteral("%s"))) {
            argument.replace(QStringLiteral("%s"), target);
            placed = true;
        }
    }
    if (!placed)
        arguments.append(target);
    const QString program = arguments.takeFirst();
    return startDetachedAlone(program, arguments);
}

} // namespace

bool openInBrowser(const QUrl &url) {
    const QString browser = qEnvironmentVariable("BROWSER");
    if (browser.isEmpty()) {
#ifdef Q_OS_MACOS
        return startDetachedAlone(QStringLiteral("open"), {url.toString(QUrl::FullyEncoded)});
#else
        return startDetachedAlone(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)});
#endif
    }
    const QStringList commands = browser.split(u':', Qt::SkipEmptyParts);
    return std::any_of(commands.cbegin(), commands.cend(), [&url](const QString &command) {
        return startBrowserCommand(command, url);
    });
}

bool startBrowserProgram(const QStringList &command) {
    if (command.isEmpty())
        return false;
    return startDetachedAlone(command.constFirst(), command.mid(1));
}
