#pragma once

#include <QString>
#include <exception>

// The exit statuses of quillmere, as its help and manual page list them.
enum ExitStatus : int {
    Success = 0,
    OtherFailure = 1, // settings, the sign-in hand-over, anything else
    UsageError = 2,
    SignInFailed = 3,
    NotFound = 4,     // no such application or role
    AwsRefused = 5,   // STS refused or could not be reached
    FileRefused = 6,  // the credentials file was not written
    PortalFailed = 7, // the portal refused or could not be reached
};

// Ends a command with its status and one line for standard error, never holding a secret.
class CommandFailure : public std::exception {
public:
    CommandFailure(ExitStatus status, QString reason)
        : _status(status), _reason(std::move(reason)) {}
    ExitStatus status() const { return _status; }
    const QString &reason() const { return _reason; }
    const char *what() const noexcept override { return "command failed"; }

private:
    ExitStatus _status;
    QString _reason;
};
