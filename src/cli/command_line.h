#pragma once

#include <QStringList>
#include <optional>
#include <variant>

// What a subcommand was asked to do, parsed from its arguments.

struct ListAppsCommand {
    bool json = false;
};

struct ListRolesCommand {
    QString app; // id or exact name
    bool json = false;
};

enum class CredentialsFormat { Json, Env, Ini };

struct CredentialsCommand {
    QString app;  // id or exact name
    QString role; // ARN, or a name unique within the application
    std::optional<qint64> durationSeconds;
    CredentialsFormat format = CredentialsFormat::Json;
    bool formatGiven = false;
    QString profile;                  // written to the credentials file when not empty
    bool replaceLongTermKeys = false; // the profile's long-term keys may go
    bool useCache = true;
};

// The console for a role: its credentials as a credentials command with the same app, role and
// duration gets them (and caches them), then AWS's federation sign-in.
struct ConsoleCommand {
    CredentialsCommand credentials;
    std::optional<QString> region;
    QString service;     // empty: the console's home
    QString destination; // a whole console URL instead of a service
    bool print = false;  // the login URL on standard output instead of the browser
};

struct LogoutCommand {};

struct ExecCommand {
    QString app;
    QString role;
    std::optional<qint64> durationSeconds;
    QString region;                 // AWS_REGION and AWS_DEFAULT_REGION when not empty
    bool keysInEnvironment = false; // --env: the keys themselves, no endpoint
    QStringList program;            // the program and its arguments
};

// --help of a subcommand: the text for standard output.
struct HelpRequest {
    QString text;
};

using Command = std::variant<ListAppsCommand, ListRolesCommand, CredentialsCommand, ConsoleCommand,
                             LogoutCommand, ExecCommand, HelpRequest>;

// True for the first argument of a subcommand: apps, roles, credentials, console, logout, exec.
bool isSubcommand(const QString &word);

// Parses "<subcommand> [options]" (the program's name left off). Throws CommandFailure with
// UsageError, whose usage is the subcommand's.
Command parseCommand(const QStringList &arguments);

// The program's own help: the window, the hand-over, the subcommands and the exit statuses.
QString programHelp();
