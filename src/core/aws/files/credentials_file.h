#pragma once

#include "core/aws/files/long_term_keys.h"
#include "core/model/credentials.h"

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <QThreadPool>
#include <functional>

// What a successful apply did.
struct ApplyOutcome {
    QString path;     // the credentials file as the AWS tools name it
    QByteArray bytes; // its new content, in UTF-8
};

// The file as read for showing it.
struct CredentialsFileText {
    QString path; // as the AWS tools name it; empty when there is no location
    QString text; // as on disk; empty when there is no file
    // Why the AWS tools would refuse the whole file, naming the line; empty when they read it.
    QString fault;
};

// The AWS shared credentials file. Reads and applies run one at a time, in the order they were
// asked for, off the calling thread: quick successive applies land in order, the last text
// last. The file's location is looked up anew for each of them. Destruction waits for the
// work already asked for. Failure messages are one line each, never quoting the file's text.
class CredentialsFile {
public:
    CredentialsFile();

    // The file's text as on disk, and whether the AWS tools can read it. Fails with FileError
    // when it exists but cannot be read or is not valid UTF-8.
    QFuture<CredentialsFileText> read();

    // Under the lock that applies of every process share, re-reads the file, sets the profile's
    // section to the credentials and writes the file whole. onWaitingForLock is called at most
    // once, on the worker thread, when another process holds the lock; after 10 seconds
    // without it the apply fails. Nothing is written when the profile name or the credentials
    // are refused (InvalidArgumentError, FormatError), when there is no file location, the lock
    // cannot be had, or the read fails for any reason but a missing file (FileError), or when
    // the AWS tools could not read the file as it is (FileError, naming the line), or when the
    // profile holds long-term keys that longTermKeys keeps (LongTermKeysError).
    QFuture<ApplyOutcome> apply(const QString &profile, const Credentials &credentials,
                                std::function<void()> onWaitingForLock = {},
                                LongTermKeys longTermKeys = LongTermKeys::Keep);

private:
    QThreadPool _pool;
};
