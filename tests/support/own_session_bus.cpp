/*
 * Replaces the running process with dbus-run-session, which starts the same command line again; an
 * environment variable, inherited by that second run, keeps it from starting a third.
 */
#include "support/own_session_bus.h"

#include <QByteArray>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace {

// Set in the run under the test's own session bus.
const char ownBusFlag[] = "QUILLMERE_TEST_OWN_SESSION_BUS";

} // namespace

void runUnderOwnSessionBus(int argc, char *argv[]) {
    if (qEnvironmentVariableIsSet(ownBusFlag))
        return;
    qputenv(ownBusFlag, "1");
    std::vector<char *> arguments{const_cast<char *>("dbus-run-session"), const_cast<char *>("--")};
    arguments.insert(arguments.end(), argv, argv + argc);
    // execvp finds the end of the arguments by this null pointer.
    arguments.push_back(nullptr);
    execvp("dbus-run-session", arguments.data());
    perror("dbus-run-session");
    std::exit(1);
}
