/*
 * Holds the two entry points of the command library, which the executable looks up by name. One
 * passes its arguments straight to commandMain(); the other checks a redirect URL, offers it to
 * the sign-in waiting for its state, and turns the outcome into a message and an exit status.
 */
#include "command_library.h"

#include "command_main.h"
#include "console_line.h"
#include "exit_status.h"
#include "hand_over.h"
#include "infrastructures/log_categories.h"

#include <QCoreApplication>

extern "C" Q_DECL_EXPORT int quillmere_command_main(int argc, char *argv[]) {
    return commandMain(argc, argv);
}

// "quillmere URL": the URL is the one argument.
extern "C" Q_DECL_EXPORT int quillmere_hand_over_main(int argc, char *argv[]) {
    escapeProgramMessages();
    QCoreApplication application(argc, argv);
    // value(1) gives an empty string when there is no argument, which makes an invalid URL and
    // ends in the first message below.
    const QUrl callback(QCoreApplication::arguments().value(1), QUrl::StrictMode);
    if (!callback.isValid()) {
        printLine(QStringLiteral("the URL is not valid"));
        return exitCode(ExitStatus::OtherFailure);
    }
    // Checked here because handOver() reports a missing state as NoOneWaiting, which would print
    // the wrong reason.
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
    case HandOverOutcome::NoOneWaiting:
        break;
    }
    printLine(QStringLiteral(
        "no sign-in is waiting for this URL: it timed out, ended, or was used already"));
    return exitCode(ExitStatus::OtherFailure);
}
