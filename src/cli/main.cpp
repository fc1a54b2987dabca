#include "cli/command_line.h"
#include "cli/command_main.h"
#include "cli/command_table.h"
#include "cli/completion.h"
#include "cli/exit_status.h"
#include "core/diagnostics/console_line.h"
#include "core/diagnostics/core_dumps.h"
#include "core/diagnostics/log_categories.h"
#include "ipc/hand_over.h"

#include <QCoreApplication>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

// The commands and the sign-in hand-over, started by quillmere (front_main.cpp) for everything
// but a cached answer and the window. The window is a program of its own, so that this one maps
// no GUI library.

namespace {

QStringList argumentsOf(int argc, char *argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

// "quillmere URL": the URL is the one argument.
int handOverMain(int argc, char *argv[]) {
    escapeProgramMessages();
    const QCoreApplication application(argc, argv);
    const QUrl callback(QCoreApplication::arguments().value(1), QUrl::StrictMode);
    if (!callback.isValid()) {
        printLine(QStringLiteral("the URL is not valid"));
        return exitCode(ExitStatus::OtherFailure);
    }
    if (stateOfRedirect(callback).isEmpty()) {
        printLine(QStringLiteral("the URL carries no sign-in state"));
        return exitCode(ExitStatus::OtherFailure);
    }
    switch (handOver(callback)) {
    case HandOverOutcome::Taken:
        return exitCode(ExitStatus::Success);
    case HandOverOutcome::Refused:
        printLine(QStringLiteral("the sign-in waiting for this URL did not take it"));
        return exitCode(ExitStatus::OtherFailure);
    case HandOverOutcome::Cancelled:
        printLine(QStringLiteral("the sign-in for this URL was cancelled"));
        return exitCode(ExitStatus::OtherFailure);
    case HandOverOutcome::NoOneWaiting:
        break;
    }
    printLine(QStringLiteral(
        "no sign-in is waiting for this URL: it timed out, ended, or was used already"));
    return exitCode(ExitStatus::OtherFailure);
}

// "quillmere __complete WORDS...", which the completion scripts run: the candidates for the
// last word, one a line. Settings, the network and the sign-in stay untouched.
int completeMain(const QStringList &words) {
    QByteArray text;
    for (const QString &candidate : completions(words, readSeenNames()))
        text += candidate.toUtf8() + '\n';
    std::fwrite(text.constData(), 1, text.size(), stdout);
    return exitCode(ExitStatus::Success);
}

} // namespace

int main(int argc, char *argv[]) {
    forbidCoreDumps();
    QCoreApplication::setApplicationName(QStringLiteral("Quillmere"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILLMERE_VERSION));
    const QStringList arguments = argumentsOf(argc, argv);
    if (arguments.value(0) == u"__complete")
        return completeMain(arguments.mid(1));
    if (!arguments.isEmpty() && isSubcommand(arguments.constFirst())) {
        return commandMain(argc, argv);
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
    // A redirect always has a scheme; a word without one is a mistyped command.
    if (arguments.isEmpty()) {
        std::fputs(qPrintable(programHelp()), stderr);
        return exitCode(ExitStatus::UsageError);
    }
    const QString &first = arguments.constFirst();
    if (arguments.size() == 1 && first.contains(u':') && !first.startsWith(u'-'))
        return handOverMain(argc, argv);
    escapeProgramMessages();
    try {
        refuseProgramArguments(arguments);
    } catch (const CommandFailure &failure) {
        printLine(failure.reason());
        printHint(failure.hint());
        return exitCode(failure.status());
    }
}
