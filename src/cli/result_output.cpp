/*
 * Keeps the real standard output on a private descriptor while descriptor 1 points at standard
 * error, and puts it back on release.
 */
#include "cli/result_output.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

int resultDescriptor = STDOUT_FILENO;

} // namespace

void reserveStandardOutputForResult() {
    // Text already buffered must leave before the switch, or it would end up on standard error.
    std::fflush(stdout);
    // Kept from every program this process starts.
    const int saved = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    if (saved < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
        return;
    resultDescriptor = saved;
}

void writeResult(const QByteArray &text) {
    const char *next = text.constData();
    qsizetype left = text.size();
    while (left > 0) {
        // A write may take only part of the text, so the loop continues from there.
        const ssize_t written = ::write(resultDescriptor, next, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        next += written;
        left -= written;
    }
}

void releaseStandardOutput() {
    if (resultDescriptor == STDOUT_FILENO)
        return;
    // Flushed while descriptor 1 is still standard error, so stray text stays out of the real
    // output.
    std::fflush(stdout);
    if (::dup2(resultDescriptor, STDOUT_FILENO) < 0)
        return;
    ::close(resultDescriptor);
    resultDescriptor = STDOUT_FILENO;
}
