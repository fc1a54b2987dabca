// Writes the credentials file at argv[1] ROUNDS times (argv[2]), or over and over until it is
// killed. Prints "failed: REASON" and exits with 1 when a write fails.
#include "core/aws/files/credentials_file_writer.h"
#include "core/model/errors.h"
#include "kill_probe_text.h"

#include <cstdio>

int main(int argc, char **argv) {
    if (argc != 2 && argc != 3)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int rounds = argc == 3 ? std::atoi(argv[2]) : -1;
    try {
        for (int round = 0; round != rounds; ++round)
            writeCredentialsFile(path, killProbeText(round % 2).toUtf8());
    } catch (const FileError &error) {
        std::printf("failed: %s\n", error.what());
        return 1;
    }
    return 0;
}
