#pragma once

#include "domains/credentials.h"

#include <QFuture>
#include <QString>
#include <QThreadPool>

// What a successful apply did.
struct ApplyOutcome {
    QString path; // the credentials file as the AWS tools name it
    QString text; // its new text
};

// The AWS shared credentials file. Reads and applies run one at a time, in the order they were
// asked for, off the calling thread: quick successive applies land in order, the last text
// last. The file's location is looked up anew for each of them. Destruction waits for the
// work already asked for.
class CredentialsFile {
public:
    CredentialsFile();

    // The file's text as on disk; empty when there is no file. Fails with FileError or
    // FormatError when it exists but cannot be read.
    QFuture<QString> read();

    // Re-reads the file, sets the profile's section to the credentials and writes the file
    // whole. Nothing is written when the profile name or the credentials are refused
    // (InvalidArgumentError, FormatError), when the read fails for any reason but a missing file
    // (FileError, FormatError), or when there is no file location (FileError).
    QFuture<ApplyOutcome> apply(const QString &profile, const Credentials &credentials);

private:
    QThreadPool _pool;
};
