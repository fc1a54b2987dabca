#include "cached_answer.h"
#include "command_library.h"
#include "command_line.h"
#include "console_line.h"
#include "exit_status.h"
#include "window.h"

#include <QCoreApplication>
#include <climits>
#include <cstdio>
#include <dlfcn.h>
#include <unistd.h>

// The program links QtCore alone, so that the call the AWS SDKs make again and again (a
// credentials command answered from the cache) costs little more than starting a process.
// What needs more lives in libraries loaded only when wanted: the commands that reach the
// network, and the window.

namespace {

QStringList argumentsOf(int argc, char *argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

void *openLibrary(const QByteArray &file) {
    if (void *library = dlopen(file.constData(), RTLD_NOW | RTLD_LOCAL))
        return library;
#ifdef Q_OS_LINUX
    // A sanitizer's dlopen runs from its own library, which has none of this program's run
    // path: then the copy beside the program, where the build keeps it, is tried.
    char program[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", program, sizeof program);
    if (length > 0 && length < ssize_t(sizeof program)) {
        const QByteArray path = QByteArray(program, length);
        const QByteArray beside = path.left(path.lastIndexOf('/') + 1) + file;
        return dlopen(beside.constData(), RTLD_NOW | RTLD_LOCAL);
    }
#endif
    return nullptr;
}

// Runs an entry of one of the program's libraries. They are found through this program's run
// path (dlopen called from here uses it, QLibrary would not): beside the program in the build,
// in its private library folder once installed.
int runFromLibrary(const char *name, const char *entryName, int argc, char *argv[]) {
#ifdef Q_OS_MACOS
    const QByteArray file = "@rpath/lib" + QByteArray(name) + ".dylib";
#else
    const QByteArray file = "lib" + QByteArray(name) + ".so";
#endif
    void *library = openLibrary(file);
    using Entry = int (*)(int, char *[]);
    const auto entry = library ? reinterpret_cast<Entry>(dlsym(library, entryName)) : nullptr;
    if (!entry) {
        printLine(QStringLiteral("cannot load %1: %2")
                      .arg(QString::fromLatin1(file), QString::fromLocal8Bit(dlerror())));
        return exitCode(ExitStatus::OtherFailure);
    }
    return entry(argc, argv);
}

bool hasDisplay() {
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ||
           qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
}

int windowMain(int argc, char *argv[]) {
#ifndef Q_OS_MACOS
    if (!hasDisplay()) {
        printLine(QStringLiteral("no display to open a window on (DISPLAY is not set)"));
        return exitCode(ExitStatus::OtherFailure);
    }
#endif
    return runFromLibrary("quillmere_window", QUILLMERE_WINDOW_ENTRY, argc, argv);
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication::setApplicationName(QStringLiteral("Quillmere"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILLMERE_VERSION));
    const QStringList arguments = argumentsOf(argc, argv);
    if (!arguments.isEmpty() && isSubcommand(arguments.constFirst())) {
        if (const std::optional<int> status = answerFromCache(arguments))
            return *status;
        return runFromLibrary("quillmere_commands", QUILLMERE_COMMAND_ENTRY, argc, argv);
    }
    if (arguments == QStringList{QStringLiteral("--help")} ||
        arguments == QStringList{QStringLiteral("-h")}) {
        std::fputs(qPrintable(programHelp()), stdout);
        return exitCode(ExitStatus::Success);
    }
    if (arguments == QStringList{QStringLiteral("--version")}) {
        std::printf("Quillmere %s\n", QUILLMERE_VERSION);
        return exitCode(ExitStatus::Success);
    }
    if (arguments.isEmpty())
        return windowMain(argc, argv);
    // A redirect always has a scheme; a word without one is a mistyped command.
    const QString &first = arguments.constFirst();
    if (arguments.size() == 1 && first.contains(u':') && !first.startsWith(u'-'))
        return runFromLibrary("quillmere_commands", QUILLMERE_HAND_OVER_ENTRY, argc, argv);
    const QString reason = arguments.size() > 1 ? QStringLiteral("too many arguments")
                           : first.startsWith(u'-')
                               ? QStringLiteral("unknown option: %1").arg(first)
                               : QStringLiteral("unknown command: %1").arg(first);
    printLine(reason);
    printUsage(programHelp());
    return exitCode(ExitStatus::UsageError);
}
