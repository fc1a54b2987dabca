#include "cli/result_output.h"

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace {

int resultDescriptor = STDOUT_FILENO;

} // namespace

void reserveStandardOutputForResult() {
    std::fflush(stdout);
    const int saved = ::dup(STDOUT_FILENO);
    if (saved < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
        return;
    resultDescriptor = saved;
}

void writeResult(const QByteArray &text) {
    const char *next = text.constData();
    qsizetype left = text.size();
    while (left > 0) {
        const ssize_t written = ::write(resultDescriptor, next, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        next += written;
        left -= written;
    }
}
