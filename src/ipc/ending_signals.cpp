/*
 * Turns SIGTERM and SIGINT into work for the Qt event loop by way of a pipe. The first server
 * registered brings about the pipe, a notifier on its read end and the handlers; a later signal
 * writes one byte, and the notifier's slot closes the listed servers and raises the signal again.
 * The signal therefore takes effect once the event loop runs.
 */
#include "ipc/ending_signals.h"

#include <QCoreApplication>
#include <QList>
#include <QLocalServer>
#include <QPointer>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int endingSignals[] = {SIGTERM, SIGINT};

// The handler only writes the signal's number here; the event loop does the rest.
int signalPipe[2] = {-1, -1};

void noteSignal(int number) {
    // write() may be called from a signal handler, and errno is put back because the interrupted
    // code may be about to read it.
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}

// A QPointer turns null when its server is deleted, so a server need not sign off.
QList<QPointer<QLocalServer>> &servers() {
    static QList<QPointer<QLocalServer>> list;
    return list;
}

void endBySignal(int number) {
    for (const QPointer<QLocalServer> &server : servers())
        if (server)
            server->close();
    // Without the default action back in place, raise() would just run noteSignal() again and the
    // process would live on.
    std::signal(number, SIG_DFL);
    std::raise(number);
}

bool install() {
    if (!QCoreApplication::instance() || ::pipe(signalPipe) != 0)
        return false;
    for (const int end : signalPipe)
        ::fcntl(end, F_SETFD, FD_CLOEXEC);
    ::fcntl(signalPipe[1], F_SETFL, O_NONBLOCK);
    auto *notifier =
        new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        unsigned char number = 0;
        if (::read(signalPipe[0], &number, 1) == 1)
            endBySignal(number);
    });
    for (const int number : endingSignals) {
        struct sigaction current {};
        ::sigaction(number, nullptr, &current);
        // Ignored since the start, or handled by a part of the program that passes it on.
        if (current.sa_handler != SIG_DFL)
            continue;
        struct sigaction noting {};
        noting.sa_handler = noteSignal;
        sigemptyset(&noting.sa_mask);
        noting.sa_flags = SA_RESTART;
        ::sigaction(number, &noting, nullptr);
    }
    return true;
}

} // namespace

void closeOnEndingSignal(QLocalServer *server) {
    static const bool installed = install();
    if (!installed)
        return;
    servers().removeAll(nullptr);
    servers().append(server);
}
