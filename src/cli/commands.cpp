#include "commands.h"

#include "await.h"
#include "cache_key.h"
#include "command_sign_in.h"
#include "credentials_cache.h"
#include "credentials_output.h"
#include "credentials_turn.h"
#include "exit_status.h"
#include "infrastructures/credentials_file/credentials_file.h"
#include "infrastructures/credentials_file/entry_checks.h"
#include "infrastructures/orvo/orvo_client.h"
#include "infrastructures/sts/sts_client.h"
#include "portal_choice.h"
#include "result_output.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

namespace {

void printErr(const QString &line) {
    std::fprintf(stderr, "quillmere: %s\n", qPrintable(line));
}

// Runs one portal step; its failures end the command as the portal's.
template <typename T> T fromPortal(QFuture<T> future) {
    try {
        return await(std::move(future));
    } catch (const SignInError &error) {
        // The sign-in renewed after the portal refused the token.
        throw CommandFailure(SignInFailed, error.message());
    } catch (const Error &error) {
        throw CommandFailure(PortalFailed, QStringLiteral("the portal: %1").arg(error.message()));
    }
}

App chosenApp(const OrvoClient &portal, const QString &idOrName) {
    return chooseApp(fromPortal(portal.listMyAwsConsoleApps()), idOrName);
}

QList<AwsRole> rolesOf(const OrvoClient &portal, const App &app) {
    QList<AwsRole> roles;
    try {
        for (const Attribute &attribute : fromPortal(portal.listMyAppAttributes(app)))
            roles.append(attribute.listAwsRoles());
    } catch (const RangeError &error) {
        throw CommandFailure(PortalFailed, QStringLiteral("the portal: %1").arg(error.message()));
    }
    return roles;
}

OrvoClient signedInPortal(const CommandContext &context) {
    OrvoClient portal(*context.network, context.signIn->signIn(), context.settings.portalUrl,
                      context.settings.caCertificates);
    portal.renewRefusedWith(context.signIn->renewal());
    return portal;
}

Credentials assumeRole(const CommandContext &context, const AwsRole &role,
                       const SamlAssertion &assertion, std::optional<qint64> durationSeconds) {
    StsClient sts(*context.network, context.settings.stsRegion, context.settings.caCertificates);
    std::optional<Credentials> credentials;
    try {
        credentials = await(sts.AssumeRoleWithSAML(role.roleArn(), role.principalArn(),
                                                   assertion.data(), durationSeconds))
                          .credentials;
    } catch (const StsServiceError &error) {
        throw CommandFailure(
            AwsRefused,
            QStringLiteral("AWS STS refused: %1: %2").arg(error.code(), error.message()));
    } catch (const Error &error) {
        throw CommandFailure(AwsRefused, QStringLiteral("AWS STS: %1").arg(error.message()));
    }
    if (!credentials)
        throw CommandFailure(AwsRefused, QStringLiteral("AWS STS answered without credentials"));
    return *credentials;
}

Credentials freshCredentials(const CredentialsCommand &command, const CommandContext &context) {
    const OrvoClient portal = signedInPortal(context);
    const App app = chosenApp(portal, command.app);
    const AwsRole role = chooseRole(rolesOf(portal, app), command.role);
    const SamlAssertion assertion = fromPortal(portal.getMyAppSamlAssertion(app));
    return assumeRole(context, role, assertion, command.durationSeconds);
}

void writeProfile(const QString &profile, const Credentials &credentials) {
    CredentialsFile file;
    try {
        const ApplyOutcome outcome = await(file.apply(profile, credentials));
        printErr(QStringLiteral("Saved profile [%1] to %2").arg(profile, outcome.path));
    } catch (const Error &error) {
        throw CommandFailure(FileRefused, QStringLiteral("Not saved: %1").arg(error.message()));
    }
}

} // namespace

void listApps(const ListAppsCommand &command, const CommandContext &context) {
    const QList<App> apps = fromPortal(signedInPortal(context).listMyAwsConsoleApps());
    QByteArray text;
    QJsonArray array;
    for (const App &app : apps) {
        text += app.id().toUtf8() + '\t' + app.name().toUtf8() + '\n';
        array.append(
            QJsonObject{{QStringLiteral("id"), app.id()}, {QStringLiteral("name"), app.name()}});
    }
    writeResult(command.json ? QJsonDocument(array).toJson() : text);
}

void listRoles(const ListRolesCommand &command, const CommandContext &context) {
    const OrvoClient portal = signedInPortal(context);
    const QList<AwsRole> roles = rolesOf(portal, chosenApp(portal, command.app));
    QByteArray text;
    QJsonArray array;
    for (const AwsRole &role : roles) {
        const QString accountName = context.settings.accountNames.value(role.accountId());
        text += QStringList{role.roleName(), role.accountId(), accountName, role.roleArn()}
                    .join(u'\t')
                    .toUtf8() +
                '\n';
        array.append(QJsonObject{{QStringLiteral("roleName"), role.roleName()},
                                 {QStringLiteral("accountId"), role.accountId()},
                                 {QStringLiteral("accountName"), accountName},
                                 {QStringLiteral("roleArn"), role.roleArn()},
                                 {QStringLiteral("principalArn"), role.principalArn()}});
    }
    writeResult(command.json ? QJsonDocument(array).toJson() : text);
}

void printCredentials(const CredentialsCommand &command, const CommandContext &context) {
    // A name the file cannot hold is refused before anyone signs in.
    if (!command.profile.isEmpty()) {
        try {
            checkProfileName(command.profile);
        } catch (const InvalidArgumentError &error) {
            throw CommandFailure(UsageError, QStringLiteral("--profile: %1").arg(error.message()));
        }
    }
    const CredentialsCache cache(context.cacheFolder);
    const QString key = credentialsCacheKey(command);
    std::optional<Credentials> credentials;
    if (command.useCache)
        credentials = cache.find(key, context.now());
    // One process at a time fetches them; the others take them from the cache.
    std::unique_ptr<SignInLock> turn;
    if (!credentials && command.useCache) {
        turn = credentialsTurn(key, context.settings.signIn.timeoutSeconds);
        credentials = cache.find(key, context.now());
    }
    if (!credentials) {
        credentials = freshCredentials(command, context);
        if (command.useCache && !cache.store(key, *credentials))
            printErr(QStringLiteral("cannot keep the credentials in the cache at %1")
                         .arg(context.cacheFolder));
    }
    if (!command.profile.isEmpty())
        writeProfile(command.profile, *credentials);
    if (command.profile.isEmpty() || command.formatGiven)
        writeResult(credentialsOutput(command, *credentials, context.shellPath));
}

void logout(const CommandContext &context) {
    context.signIn->forget();
    printErr(QStringLiteral("Logged out: the kept sign-in is removed"));
}
