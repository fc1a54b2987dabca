// Updates one profile in a credentials file over and over with Quillmere's code: read, update,
// durable write, as an apply does. Driven by bench/credentials_file.py, which compares it with
// the aws CLI's own writer in the same run.
//
//   credentials_file_bench FILE PROFILE RUNS
//       Prints one line per run: "update <seconds> read <seconds> edit <seconds> write
//       <seconds>", the whole update and, within it, the read, the text update and the durable
//       write.

#include "domains/credentials.h"
#include "infrastructures/credentials_file/credentials_file_reader.h"
#include "infrastructures/credentials_file/credentials_file_writer.h"
#include "infrastructures/credentials_file/profile_update.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <utility>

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
    // As in the program, where the Credentials screen reads the file and shows it before any
    // apply: the code is loaded, and the shown text stays alive beside the updates.
    const QString shown = readCredentialsFile(path);
    for (int run = 0; run < runs; ++run) {
        const auto start = Clock::now();
        QString read = readCredentialsFile(path);
        const auto readEnd = Clock::now();
        const QString text = updateProfile(std::move(read), profile, credentials);
        const auto updateEnd = Clock::now();
        writeCredentialsFile(path, text);
        const auto end = Clock::now();
        std::printf("update %.9f read %.9f edit %.9f write %.9f\n", secondsBetween(start, end),
                    secondsBetween(start, readEnd), secondsBetween(readEnd, updateEnd),
                    secondsBetween(updateEnd, end));
    }
    return shown.isEmpty() ? 1 : 0;
}
