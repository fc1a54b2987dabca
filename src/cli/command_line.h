#pragma once

#include <QStringList>
#include <optional>
#include <variant>

// What a command was asked to do, parsed from its arguments by the command table's rules.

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
    std::optional<qint64> durationSeconds = {};
    CredentialsFormat format = CredentialsFormat::Json;
    bool formatGiven = false;
    QString profile = {};             // written to the credentials file when not empty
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

struct ProfilesCommand {
    QStringList apps; // ids or exact names; empty for all
    QString region;   // empty: none written
    QString nameTemplate;
    bool dryRun = false;
    bool prune = false;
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

// A text for standard output that needs neither settings nor a sign-in: a help, a completion
// script.
struct TextRequest {
    QString text;
};

using Command = std::variant<ListAppsCommand, ListRolesCommand, CredentialsCommand, ConsoleCommand,
                             ProfilesCommand, LogoutCommand, ExecCommand, TextRequest>;

// True for a word that names a command of the table.
bool isSubcommand(const QString &word);

// Parses "<command> [options]" (the program's name left off). Throws CommandFailure with
// UsageError: one line naming the word at fault and the nearest the table knows, and a hint.
Command parseCommand(const QStringList &arguments);

// The failure for arguments of the program itself that are no command, no URL, no --help
// and no --version.
[[noreturn]] void refuseProgramArguments(const QStringList &arguments);
