// Updates one profile in a credentials file over and over with Quillmere's code: read, update,
// durable write, as an apply does. Driven by bench/credentials_file.py, which compares it with
// the aws CLI's own writer in the same run.
//
//   credentials_file_bench FILE PROFILE RUNS
//       Prints one line per run: "update <seconds> write <seconds>", the whole update and the
//       durable write within it.

#include "domains/credentials.h"
#include "infrastructures/credentials_file/credentials_file_reader.h"
#include "infrastructures/credentials_file/credentials_file_writer.h"
#include "infrastructures/credentials_file/profile_update.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

double secondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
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
    const Credentials credentials{QStringLiteral("ASIADUMMYACCESSKEY01"),
                                  {},
                                  QStringLiteral("dummy/secret/access/key/0000000000000000"),
                                  QStringLiteral("dummy-session-token-").repeated(20)};
    for (int run = 0; run < runs; ++run) {
        const auto start = Clock::now();
        const QString text = updateProfile(readCredentialsFile(path), profile, credentials);
        const auto written = Clock::now();
        writeCredentialsFile(path, text);
        const auto end = Clock::now();
        std::printf("update %.9f write %.9f\n", secondsBetween(start, end),
                    secondsBetween(written, end));
    }
    return 0;
}
