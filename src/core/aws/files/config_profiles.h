#pragma once

#include "core/aws/files/profiles_block.h"
#include "core/model/app.h"
#include "core/model/aws_role.h"
#include "core/model/errors.h"

#include <QString>

// Two roles whose profiles would have one name; message() names the name and both roles.
class ProfileNameClashError final : public ErrorKind<ProfileNameClashError> {
    using ErrorKind::ErrorKind;
};

// What to bring the config file's block of generated profiles in step with.
struct ProfilesRequest {
    QList<WantedProfile> wanted;
    QSet<QString> appIds; // the applications whose roles were listed
    bool prune = false;
    bool dryRun = false; // read and plan only
};

// The words of the credential_process that gets credentials for one role from program.
QStringList credentialProcessFor(const QString &program, const QString &appId,
                                 const QString &roleArn);

// quillmere itself, by its absolute path, as the commands program and the window program
// (which the installed tree and the build tree keep in one folder) find it.
QString frontProgram();

// The profiles of the application's roles, named by the template (checked before), each
// running program for its credentials; accountNames give {account_name}, else the id.
QList<WantedProfile> profilesOfRoles(const QString &program, const App &app,
                                     const QList<AwsRole> &roles, const QString &nameTemplate,
                                     const QHash<QString, QString> &accountNames);

// Brings the block of generated profiles in the AWS config file at path in step (see
// updateProfilesBlock) and, unless it is a dry run, writes the file as the credentials file is
// written: under a lock beside it that every writer of ours takes, whole or not at all, its
// mode, owner, group and links kept. Throws ProfileNameClashError when two wanted profiles
// share a name, and FileError when the file cannot be read, the AWS tools could not read it
// (naming the line), or it cannot be written; nothing is written then.
ProfilesBlockUpdate syncConfigProfiles(const QString &path, const ProfilesRequest &request);
