/*
 * Carries out commands that list, fetch or store what the portal and AWS give: signs in, asks for
 * the data and writes the result. They reach the portal through signedInRoad, though
 * roleCredentials tries the cache first and signs in when that has nothing. Expected failures
 * become a CommandFailure with its exit status close to where they arise, so the steps themselves
 * read straight through. Profile names, name templates and regions are checked before anyone signs
 * in, and a file is changed after the data for it has been fetched.
 */
#include "cli/commands.h"

#include "cli/await.h"
#include "cli/cache_key.h"
#include "cli/command_sign_in.h"
#include "cli/credentials_output.h"
#include "cli/credentials_turn.h"
#include "cli/exit_status.h"
#include "cli/portal_choice.h"
#include "cli/profiles_report.h"
#include "cli/result_output.h"
#include "core/aws/files/config_profiles.h"
#include "core/aws/files/credentials_file.h"
#include "core/aws/files/credentials_file_location.h"
#include "core/aws/files/entry_checks.h"
#include "core/aws/files/profile_names.h"
#include "core/diagnostics/console_line.h"
#include "core/diagnostics/log_categories.h"
#include "core/fs/private_runtime_folder.h"
#include "core/model/failure_text.h"
#include "core/portal/orvo_client.h"
#include "core/road/cached_credentials.h"
#include "core/road/credentials_cache.h"
#include "core/road/role_road.h"
#include "core/road/seen_names.h"
#include "core/text/terminal_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

// Runs one portal step; its failures end the command as the portal's.
template <typename T> T fromPortal(QFuture<T> future) {
    try {
        // Handlers are tried from the top, so SignInError has to stand before Error to keep its
        // own exit status; a script can then tell a failed sign-in from a portal that refused.
        return await(std::move(future));
    } catch (const SignInError &error) {
        // The sign-in renewed after the portal refused the token.
        throw CommandFailure(ExitStatus::SignInFailed, error.message());
    } catch (const Error &error) {
        throw CommandFailure(ExitStatus::PortalFailed, failureText(error, FailedAt::Portal));
    }
}

// The applications the portal lists, kept for completion on the way.
QList<App> listedApps(const OrvoClient &portal) {
    // The names are kept before anyone chooses among them, so a mistyped --app still leaves
    // completion with the right ones. A failed request throws first and keeps nothing.
    QList<App> apps = fromPortal(portal.listMyAwsConsoleApps());
    keepSeenApps(apps);
    return apps;
}

// Fetches the list anew on each call. To pick several applications, call listedApps once and
// choose from that, as writeProfiles does.
App chosenApp(const OrvoClient &portal, const QString &idOrName) {
    return chooseApp(listedApps(portal), idOrName);
}

// Joins the roles of all the application's attributes into one list. They are read out of an
// attribute outside fromPortal, so a RangeError from that needs its own handler here. Any failure
// leaves before keepSeenRoles, so a partial list is never kept.
QList<AwsRole> rolesOf(const OrvoClient &portal, const App &app) {
    QList<AwsRole> roles;
    try {
        for (const Attribute &attribute : fromPortal(portal.listMyAppAttributes(app)))
            roles.append(attribute.listAwsRoles());
    } catch (const RangeError &error) {
        throw CommandFailure(ExitStatus::PortalFailed, failureText(error, FailedAt::Portal));
    }
    keepSeenRoles(app, roles);
    return roles;
}

// The cache, unless the command does without it or its folder cannot be trusted: then one line
// says why, and the command works on without it.
std::optional<CredentialsCache> usableCache(const CredentialsCommand &command) {
    // An empty result makes roleCredentials skip the lookup, the waiting for a turn and the
    // storing alike.
    if (!command.useCache)
        return std::nullopt;
    try {
        return CredentialsCache::ofThisUser();
    } catch (const PrivateFolderError &error) {
        printLine(QStringLiteral("not using the cache: %1").arg(error.message()));
        return std::nullopt;
    }
}

ExitStatus statusFor(const RoadError &error) {
    // There is no default case, so a compiler that checks switches over enums can point here when
    // a step is added. The steps that break out share the status below.
    switch (error.step()) {
    case FailedAt::SignIn:
        return ExitStatus::SignInFailed;
    case FailedAt::Portal:
        return ExitStatus::PortalFailed;
    case FailedAt::Sts:
    case FailedAt::CredentialsFile:
        break;
    }
    return ExitStatus::AwsRefused;
}

Credentials freshCredentials(const CredentialsCommand &command, const CommandContext &context) {
    RoleRoad road = signedInRoad(context);
    const auto [app, role] = chosenAppAndRole(road, command.app, command.role);
    return roadCredentials(road, app, role, command.durationSeconds);
}

void writeProfile(const CredentialsCommand &command, const Credentials &credentials) {
    CredentialsFile file;
    const QString &profile = command.profile;
    try {
        // Keys are kept unless the option was given. The LongTermKeysError handler comes first
        // because its message names the option that helps, which the general one does not.
        const ApplyOutcome outcome = await(
            file.apply(profile, credentials, {},
                       command.replaceLongTermKeys ? LongTermKeys::Replace : LongTermKeys::Keep));
        // Both values go into one arg call, so a "%2" within a profile name is not taken for the
        // place of the path.
        printLine(QStringLiteral("Saved profile [%1] to %2").arg(profile, outcome.path));
    } catch (const LongTermKeysError &error) {
        throw CommandFailure(
            ExitStatus::FileRefused,
            QStringLiteral("Not saved: %1; give --replace-long-term-keys to replace them")
                .arg(error.message()));
    } catch (const Error &error) {
        throw CommandFailure(
            ExitStatus::FileRefused,
            QStringLiteral("Not saved: %1").arg(failureText(error, FailedAt::CredentialsFile)));
    }
}

// The profiles of every role of the applications, named by the template.
QList<WantedProfile> wantedProfiles(const OrvoClient &portal, const QList<App> &apps,
                                    const QString &nameTemplate, const CommandContext &context) {
    // One portal request per application, and the first failure ends the command. With --prune
    // this matters: a list cut short would make granted roles look like roles no longer granted.
    QList<WantedProfile> wanted;
    for (const App &app : apps)
        wanted += profilesOfRoles(frontProgram(), app, rolesOf(portal, app), nameTemplate,
                                  context.settings.accountNames);
    return wanted;
}

// A region goes into the file as it is: it must be one word of the kind AWS names them.
void checkRegion(const QString &region) {
    // Empty means the option was not given and passes. "eu-west-1" matches; "eu west 1" fails on
    // its spaces and "-west" on its first character.
    static const QRegularExpression word(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._-]*$"));
    if (!region.isEmpty() && !word.match(region).hasMatch())
        throw CommandFailure(ExitStatus::UsageError,
                             QStringLiteral("--region must be a region's name, such as eu-west-1"),
                             QStringLiteral("Run 'quillmere profiles --help' for its options."));
}

// One line of a listing: its fields separated by tabs, a tab or line break within a field
// shown escaped so that it cannot make a column or a row of its own.
QByteArray textRow(const QStringList &fields) {
    // Fields are escaped before they are joined, since afterwards the separating tabs would be
    // escaped too. An empty field still takes its place, so later columns do not move.
    QStringList escaped;
    for (const QString &field : fields)
        escaped.append(escapedForTerminal(field));
    return escaped.join(u'\t').toUtf8() + '\n';
}

} // namespace

// Waits for the sign-in and throws CommandFailure when it fails. The renewal goes along for a
// token the portal refuses later. The context's network and signIn must both be set.
RoleRoad signedInRoad(const CommandContext &context) {
    return RoleRoad(*context.network, context.settings, context.signIn->signIn(),
                    context.signIn->renewal());
}

std::pair<App, AwsRole> chosenAppAndRole(const RoleRoad &road, const QString &app,
                                         const QString &role) {
    const App chosen = chosenApp(road.portal(), app);
    return {chosen, chooseRole(rolesOf(road.portal(), chosen), role)};
}

// The step that failed picks the exit status through statusFor. Errors other than RoadError pass
// through to the caller.
Credentials roadCredentials(RoleRoad &road, const App &app, const AwsRole &role,
                            std::optional<qint64> durationSeconds) {
    try {
        return await(road.credentials(app, role, durationSeconds));
    } catch (const RoadError &error) {
        throw CommandFailure(statusFor(error), error.message());
    }
}

void listApps(const ListAppsCommand &command, const CommandContext &context) {
    // The temporary road lives until the end of this statement, long enough for the portal
    // reference taken from it; the list is a value and outlasts both.
    const QList<App> apps = listedApps(signedInRoad(context).portal());
    QByteArray text;
    QJsonArray array;
    for (const App &app : apps) {
        text += textRow({app.id(), app.name()});
        array.append(
            QJsonObject{{QStringLiteral("id"), app.id()}, {QStringLiteral("name"), app.name()}});
    }
    writeResult(command.json ? QJsonDocument(array).toJson() : text);
}

void listRoles(const ListRolesCommand &command, const CommandContext &context) {
    const RoleRoad road = signedInRoad(context);
    const QList<AwsRole> roles = rolesOf(road.portal(), chosenApp(road.portal(), command.app));
    QByteArray text;
    QJsonArray array;
    for (const AwsRole &role : roles) {
        // An account without a name in the settings gives an empty string: the text row keeps its
        // four columns and the JSON object its key.
        const QString accountName = context.settings.accountNames.value(role.accountId());
        text += textRow({role.roleName(), role.accountId(), accountName, role.roleArn()});
        array.append(QJsonObject{{QStringLiteral("roleName"), role.roleName()},
                                 {QStringLiteral("accountId"), role.accountId()},
                                 {QStringLiteral("accountName"), accountName},
                                 {QStringLiteral("roleArn"), role.roleArn()},
                                 {QStringLiteral("principalArn"), role.principalArn()}});
    }
    writeResult(command.json ? QJsonDocument(array).toJson() : text);
}

Credentials roleCredentials(const CredentialsCommand &command, const CommandContext &context) {
    const std::optional<CredentialsCache> cache = usableCache(command);
    const std::string key = credentialsCacheKey(command);
    std::optional<Credentials> credentials;
    if (cache)
        credentials = cache->find(key, context.now());
    // One process at a time fetches them; the others take them from the cache.
    std::unique_ptr<FileLock> turn;
    // Looks a second time because another process may have stored them meanwhile. If A and B both
    // miss, A gets the turn, fetches and stores; B waits, then finds A's. The wait is bounded by
    // the sign-in limit, as A may be waiting for its user. turn is declared outside this block so
    // that it is held until the function returns, past the storing.
    if (!credentials && cache) {
        turn = credentialsTurn(QString::fromStdString(cacheFileNameOf(key)),
                               context.settings.signIn.timeoutSeconds);
        credentials = cache->find(key, context.now());
    }
    if (credentials)
        qCDebug(lcCache) << "credentials found in the cache, valid until"
                         << credentials->Expiration.toString(Qt::ISODate);
    if (!credentials) {
        credentials = freshCredentials(command, context);
        // Failing to store costs a line of output, not the command: the credentials are returned
        // all the same.
        if (cache && cache->store(key, *credentials))
            qCDebug(lcCache).noquote() << "credentials kept in" << cache->folder();
        else if (cache)
            printLine(QStringLiteral("cannot keep the credentials in the cache at %1")
                          .arg(cache->folder()));
    }
    return *credentials;
}

void printCredentials(const CredentialsCommand &command, const CommandContext &context) {
    // A name the file cannot hold is refused before anyone signs in.
    if (!command.profile.isEmpty()) {
        try {
            checkProfileName(command.profile);
        } catch (const InvalidArgumentError &error) {
            throw CommandFailure(ExitStatus::UsageError,
                                 QStringLiteral("--profile: %1").arg(error.message()));
        }
    }
    const Credentials credentials = roleCredentials(command, context);
    // What cannot be printed is refused before the file changes.
    const bool prints = command.profile.isEmpty() || command.formatGiven;
    // With --profile alone this stays empty and nothing is printed; with --profile and --format
    // both the file and the output get the credentials; without --profile the output alone does.
    const QByteArray output =
        prints ? credentialsOutput(command, credentials, context.shellPath) : QByteArray();
    if (!command.profile.isEmpty())
        writeProfile(command, credentials);
    if (prints)
        writeResult(output);
}

void logout(const CommandContext &context) {
    // Throws when the sign-in cannot be removed, so the line below is printed on success alone.
    context.signIn->forget();
    printLine(QStringLiteral("Logged out: the kept sign-in is removed"));
}

void writeProfiles(const ProfilesCommand &command, const CommandContext &context) {
    // What the command line gets wrong is said before anyone signs in.
    const QString nameTemplate =
        command.nameTemplate.isEmpty() ? defaultProfileNameTemplate() : command.nameTemplate;
    try {
        checkProfileNameTemplate(nameTemplate);
    } catch (const InvalidArgumentError &error) {
        throw CommandFailure(ExitStatus::UsageError, error.message(),
                             QStringLiteral("Run 'quillmere profiles --help' for its options."));
    }
    checkRegion(command.region);

    const RoleRoad road = signedInRoad(context);
    const OrvoClient &portal = road.portal();
    QList<App> apps = listedApps(portal);
    if (!command.apps.isEmpty()) {
        QList<App> chosen;
        for (const QString &idOrName : command.apps)
            chosen.append(chooseApp(apps, idOrName));
        apps = chosen;
    }
    // The empty second value is appIds, filled below.
    ProfilesRequest request{
        wantedProfiles(portal, apps, nameTemplate, context), {}, command.prune, command.dryRun};
    for (WantedProfile &profile : request.wanted)
        profile.region = command.region;
    // An application without roles adds no wanted profile, yet its id goes in, so the request
    // tells "looked at, nothing found" from "not asked about".
    for (const App &app : apps)
        request.appIds.insert(app.id());
    QList<SkippedProfile> unnamed;
    // Roles without a name are taken out before the file is touched, and their ARNs set aside so
    // that the report can still name them.
    request.wanted.removeIf([&unnamed](const WantedProfile &profile) {
        if (!profile.name.isEmpty())
            return false;
        unnamed.append({profile.roleArn, QStringLiteral("the name template gives it no name")});
        return true;
    });

    const QString path = configFilePath(QProcessEnvironment::systemEnvironment());
    ProfilesBlockUpdate update;
    try {
        update = syncConfigProfiles(path, request);
    } catch (const ProfileNameClashError &error) {
        throw CommandFailure(ExitStatus::UsageError, error.message());
    } catch (const FileError &error) {
        throw CommandFailure(ExitStatus::FileRefused,
                             QStringLiteral("Not written: %1").arg(error.message()));
    }
    // Joined ahead of the branch, so a dry run and a real one report the same skipped roles.
    update.skipped = unnamed + update.skipped;
    if (command.dryRun) {
        writeResult(dryRunReport(update));
        printLine(QStringLiteral("nothing written (--dry-run): %1").arg(path));
    } else {
        printProfilesSummary(update, path);
    }
}
