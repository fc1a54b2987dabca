#include "core/aws/files/config_profiles.h"

#include "core/aws/files/credentials_file_lock.h"
#include "core/aws/files/credentials_file_reader.h"
#include "core/aws/files/credentials_file_writer.h"
#include "core/fs/durable_file.h"

#include <QHash>

namespace {

void checkDistinctNames(const QList<WantedProfile> &wanted) {
    QHash<QString, const WantedProfile *> first;
    QStringList clashes;
    for (const WantedProfile &profile : wanted) {
        const WantedProfile *other = first.value(profile.name);
        if (!other) {
            first.insert(profile.name, &profile);
            continue;
        }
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
    return {program, QStringLiteral("credentials"), QStringLiteral("--app"),
            appId,   QStringLiteral("--role"),      roleArn};
}

ProfilesBlockUpdate syncConfigProfiles(const QString &path, const ProfilesRequest &request) {
    checkDistinctNames(request.wanted);
    if (path.isEmpty())
        throw FileError(QStringLiteral("there is no AWS config file: set HOME or AWS_CONFIG_FILE"));
    if (request.dryRun)
        return planned(path, request);
    const FileLock lock = lockCredentialsFile(path, {});
    removeStaleTemporaries(path);
    ProfilesBlockUpdate result = planned(path, request);
    if (result.changesFile)
        writeCredentialsFile(path, result.text);
    return result;
}
