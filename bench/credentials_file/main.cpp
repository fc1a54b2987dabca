// Updates one profile in a credentials file over and over, each time as an apply does it
// (lock, read, update, durable write) and, on a copy of the same bytes, as the floor of any
// durable rewrite does it: read the file, write it to a temporary file, fdatasync, rename.
// The two alternate, in turns, so that drift in machine load hits both alike. Driven by
// bench/credentials_file.py.
//
//   credentials_file_bench FILE PROFILE RUNS
//       Prints one line per run: "apply <seconds> floor <seconds>".

#include "core/aws/files/credentials_file.h"
#include "core/model/credentials.h"

#include <QCoreApplication>
#include <QFile>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The floor: the same bytes read and written durably through a temporary file.
bool rewrite(const QByteArray &path) {
    const int in = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    std::vector<char> bytes;
    char buffer[64 * 1024];
    for (ssize_t got; (got = ::read(in, buffer, sizeof buffer)) > 0;)
        bytes.insert(bytes.end(), buffer, buffer + got);
    ::close(in);
    const QByteArray temporary = path + ".tmp";
    const int out = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0)
        return false;
    const bool written =
        ::write(out, bytes.data(), bytes.size()) == ssize_t(bytes.size()) && ::fdatasync(out) == 0;
    ::close(out);
    return written && ::rename(temporary.constData(), path.constData()) == 0;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 4) {
        std::fprintf(stderr, "usage: credentials_file_bench FILE PROFILE RUNS\n");
        return 2;
    }
    const QString &path = arguments[1];
    const QString &profile = arguments[2];
    const int runs = arguments[3].toInt();
    const QByteArray floorPath = QFile::encodeName(path) + ".floor";
    if (!QFile::copy(path, QFile::decodeName(floorPath)))
        return 1;
    qputenv("AWS_SHARED_CREDENTIALS_FILE", QFile::encodeName(path));
    const Credentials credentials{QStringLiteral("ASIADUMMYACCESSKEY01"),
                                  {},
                                  QStringLiteral("dummy/secret/access/key/0000000000000000"),
                                  QStringLiteral("dummy-session-token-").repeated(20),
                                  {}};

    CredentialsFile file;
    for (int run = 0; run < runs; ++run) {
        // Each goes first in every other run: the first may pay for the disk's work of the
        // one before it.
        double apply = 0;
        double floor = 0;
        for (int turn = 0; turn < 2; ++turn) {
            const auto start = Clock::now();
            if ((turn + run) % 2 == 0) {
                file.apply(profile, credentials).waitForFinished();
                apply = secondsSince(start);
            } else {
                if (!rewrite(floorPath))
                    return 1;
                floor = secondsSince(start);
            }
        }
        std::printf("apply %.9f floor %.9f\n", apply, floor);
    }
    QFile::remove(QFile::decodeName(floorPath));
    return 0;
}
