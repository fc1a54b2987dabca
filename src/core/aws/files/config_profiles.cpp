/*
 * Turns roles into wanted profiles and brings the generated block of the config file in step with
 * them. profilesOfRoles makes a name and a command for each role; syncConfigProfiles refuses
 * clashing names, then reads and plans through planned, and writes only when the plan changes the
 * file. A dry run goes through the same checks and plan but takes no lock and writes nothing.
 */
#include "core/aws/files/config_profiles.h"

#include "core/aws/files/credentials_file_lock.h"
#include "core/aws/files/credentials_file_reader.h"
#include "core/aws/files/credentials_file_writer.h"
#include "core/aws/files/profile_names.h"
#include "core/fs/durable_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>

namespace {

void checkDistinctNames(const QList<WantedProfile> &wanted) {
    // Points into wanted, which must stay unchanged while this map is in use.
    QHash<QString, const WantedProfile *> first;
    QStringList clashes;
    for (const WantedProfile &profile : wanted) {
        const WantedProfile *other = first.value(profile.name);
        if (!other) {
            first.insert(profile.name, &profile);
            continue;
        }
        // Each later profile is set against the first of its name, so three roles named "dev" give
        // two clashes. All are gathered before throwing, so one error shows every clash.
        clashes.append(
            QStringLiteral("%1 (application %2) and %3 (application %4) are both "
                           "named %5")
                .arg(other->roleArn, other->appId, profile.roleArn, profile.appId, profile.name));
    }
    if (!clashes.isEmpty())
        throw ProfileNameClashError(
            clashes.join(QStringLiteral("; ")) +
            QStringLiteral("; nothing is written: a --name-template with {account} or {app} "
                           "tells them apart"));
}

ProfilesBlockUpdate planned(const QString &path, const ProfilesRequest &request) {
    // Outside the try, so that an error of the read passes on as it is; only those of
    // updateProfilesBlock get the path put in front.
    const QByteArray text = readCredentialsFile(path);
    try {
        return updateProfilesBlock(text, request.wanted, request.appIds, request.prune);
    } catch (const FileError &error) {
        throw FileError(QStringLiteral("%1: %2").arg(path, error.message()));
    }
}

} // namespace

QStringList credentialProcessFor(const QString &program, const QString &appId,
                                 const QString &roleArn) {
    // Kept as separate words, so a program path with a space in it remains one word.
    return {program, QStringLiteral("credentials"), QStringLiteral("--app"),
            appId,   QStringLiteral("--role"),      roleArn};
}

QString frontProgram() {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/" QUILLMERE_FRONT_PROGRAM));
}

QList<WantedProfile> profilesOfRoles(const QString &program, const App &app,
                                     const QList<AwsRole> &roles, const QString &nameTemplate,
                                     const QHash<QString, QString> &accountNames) {
    QList<WantedProfile> wanted;
    for (const AwsRole &role : roles) {
        const QString accountName = accountNames.value(role.accountId());
        // An account that is not in the map and one with an empty name both fall back to the id.
        const RoleNameParts parts{role.accountId(),
                                  accountName.isEmpty() ? role.accountId() : accountName,
                                  role.roleName(), app.name(), app.id()};
        wanted.append({profileName(nameTemplate, parts),
                       app.id(),
                       role.roleArn(),
                       credentialProcessFor(program, app.id(), role.roleArn()),
                       {}});
    }
    return wanted;
}

ProfilesBlockUpdate syncConfigProfiles(const QString &path, const ProfilesRequest &request) {
    checkDistinctNames(request.wanted);
    if (path.isEmpty())
        throw FileError(QStringLiteral("there is no AWS config file: set HOME or AWS_CONFIG_FILE"));
    // Returns before the lock is taken, because taking it may create the folder and a dry run must
    // leave the disk alone.
    if (request.dryRun)
        return planned(path, request);
    // Held until the function returns. The file has to be read after this point: a plan made from
    // an earlier read could undo what another writer stored in between.
    const FileLock lock = lockCredentialsFile(path, {});
    removeStaleTemporaries(path);
    ProfilesBlockUpdate result = planned(path, request);
    if (result.changesFile)
        writeCredentialsFile(path, result.text);
    return result;
}
