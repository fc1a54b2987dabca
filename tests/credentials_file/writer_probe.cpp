// Writes the credentials file at argv[1] over and over until it is killed.
#include "infrastructures/credentials_file/credentials_file_writer.h"
#include "kill_probe_text.h"

int main(int argc, char **argv) {
    if (argc != 2)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    for (int round = 0;; ++round)
        writeCredentialsFile(path, killProbeText(round % 2).toUtf8());
}
