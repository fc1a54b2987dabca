#include "command_line.h"
#include "command_main.h"
#include "exit_status.h"
#include "hand_over.h"
#include "window.h"

#include <QCoreApplication>
#include <cstdio>
#include <dlfcn.h>

// The program links QtCore and QtNetwork only. The subcommands and the sign-in hand-over run
// on them; the window lives in a library loaded only when a window is wanted, so that a
// command started for every AWS call never pays for a GUI.

namespace {

void printLine(const QString &line) {
    std::fprintf(stderr, "quillmere: %s\n", qPrintable(line));
}

QStringList argumentsOf(int argc, char *argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

int handOverMain(int argc, char *argv[], const QString &text) {
    QCoreApplication application(argc, argv);
    const QUrl callback(text, QUrl::StrictMode);
    if (!callback.isValid()) {
        printLine(QStringLiteral("the URL is not valid"));
        return OtherFailure;
    }
    if (stateOfRedirect(callback).isEmpty()) {
        printLine(QStringLiteral("the URL carries no sign-in state"));
        return OtherFailure;
    }
    switch (handOver(callback)) {
    case HandOverOutcome::Taken:
        return Success;
    case HandOverOutcome::Refused:
        printLine(QStringLiteral("the sign-in waiting for this URL did not take it"));
        return OtherFailure;
    case HandOverOutcome::NoOneWaiting:
        break;
    }
    printLine(QStringLiteral(
        "no sign-in is waiting for this URL: it timed out, ended, or was used already"));
    return OtherFailure;
}

bool hasDisplay() {
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ||
           qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
}

int windowMain(int argc, char *argv[]) {
#ifndef Q_OS_MACOS
    if (!hasDisplay()) {
        printLine(QStringLiteral("no display to open a window on (DISPLAY is not set)"));
        return OtherFailure;
    }
#endif
    // Found through this program's run path (dlopen called from here uses it, QLibrary would
    // not): beside the program in the build, in its private library folder once installed.
#ifdef Q_OS_MACOS
    void *library = dlopen("@rpath/libquillmere_window.dylib", RTLD_NOW | RTLD_LOCAL);
#else
    void *library = dlopen("libquillmere_window.so", RTLD_NOW | RTLD_LOCAL);
#endif
    using Entry = int (*)(int, char *[]);
    const auto entry =
        library ? reinterpret_cast<Entry>(dlsym(library, QUILLMERE_WINDOW_ENTRY)) : nullptr;
    if (!entry) {
        printLine(
            QStringLiteral("cannot load the window: %1").arg(QString::fromLocal8Bit(dlerror())));
        return OtherFailure;
    }
    return entry(argc, argv);
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication::setApplicationName(QStringLiteral("Quillmere"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILLMERE_VERSION));
    const QStringList arguments = argumentsOf(argc, argv);
    if (!arguments.isEmpty() && isSubcommand(arguments.constFirst()))
        return commandMain(argc, argv);
    if (arguments == QStringList{QStringLiteral("--help")} ||
        arguments == QStringList{QStringLiteral("-h")}) {
        std::fputs(qPrintable(programHelp()), stdout);
        return Success;
    }
    if (arguments == QStringList{QStringLiteral("--version")}) {
        std::printf("Quillmere %s\n", QUILLMERE_VERSION);
        return Success;
    }
    if (arguments.isEmpty())
        return windowMain(argc, argv);
    // A redirect always has a scheme; a word without one is a mistyped command.
    const QString &first = arguments.constFirst();
    if (arguments.size() == 1 && first.contains(u':') && !first.startsWith(u'-'))
        return handOverMain(argc, argv, first);
    const QString reason = arguments.size() > 1 ? QStringLiteral("too many arguments")
                           : first.startsWith(u'-')
                               ? QStringLiteral("unknown option: %1").arg(first)
                               : QStringLiteral("unknown command: %1").arg(first);
    std::fprintf(stderr, "quillmere: %s\n\n%s", qPrintable(reason), qPrintable(programHelp()));
    return UsageError;
}
