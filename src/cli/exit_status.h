#pragma once

#include <QString>
#include <exception>

// The exit statuses of quillmere, as its help and manual page list them.
enum class ExitStatus {
    Success = 0,
    OtherFailure = 1, // settings, the sign-in hand-over, anything else
    UsageError = 2,
    SignInFailed = 3,
    NotFound = 4,     // no such application or role
    AwsRefused = 5,   // STS refused, could not be reached, or answered unusable credentials
    FileRefused = 6,  // the credentials file was not written
    PortalFailed = 7, // the portal refused or could not be reached
};

constexpr int exitCode(ExitStatus status) {
    return static_cast<int>(status);
}

// Ends a command with its status and one line for standard error, never holding a secret;
// hint, when given, is a line of the program's own after it, saying where help is.
class CommandFailure : public std::exception {
public:
    CommandFailure(ExitStatus status, QString reason, QString hint = {})
        : _status(status), _reason(std::move(reason)), _hint(std::move(hint)) {}
    ExitStatus status() const { return _status; }
    const QString &reason() const { return _reason; }
    const QString &hint() const { return _hint; }
    const char *what() const noexcept override { return "command failed"; }

private:
    ExitStatus _status;
    QString _reason;
    QString _hint;
};
