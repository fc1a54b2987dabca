#pragma once

#include "cli/command_line.h"
#include "core/road/role_road.h"
#include "core/settings/settings.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <functional>

class CommandSignIn;

// What the subcommands need from the world around them.
struct CommandContext {
    Settings settings;
    // The command's one manager; set before any command that talks to the network runs.
    QNetworkAccessManager *network = nullptr;
    // The command's one sign-in; set with the network.
    CommandSignIn *signIn = nullptr;
    QString shellPath; // $SHELL, for --format env
    std::function<QDateTime()> now = &QDateTime::currentDateTimeUtc;
};

// The subcommands. Results go to standard output and nothing else does; each throws
// CommandFailure with its status and reason.
void listApps(const ListAppsCommand &command, const CommandContext &context);
void listRoles(const ListRolesCommand &command, const CommandContext &context);
void printCredentials(const CredentialsCommand &command, const CommandContext &context);
// Brings the generated profiles of the AWS config file in step with the roles granted.
void writeProfiles(const ProfilesCommand &command, const CommandContext &context);
void logout(const CommandContext &context);

// Steps the commands share; each throws CommandFailure.
// A road on the command's sign-in (signing in first when needed).
RoleRoad signedInRoad(const CommandContext &context);
// The application and role as the command names them, found through the road's portal.
std::pair<App, AwsRole> chosenAppAndRole(const RoleRoad &road, const QString &app,
                                         const QString &role);
// The role's credentials; the status says which step failed.
Credentials roadCredentials(RoleRoad &road, const App &app, const AwsRole &role,
                            std::optional<qint64> durationSeconds);

// What the credentials command prints, as it gets it: from the cache while it lasts, else, one
// process at a time, through the portal and AWS STS, then kept in the cache.
Credentials roleCredentials(const CredentialsCommand &command, const CommandContext &context);
