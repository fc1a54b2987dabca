#include "cli/credentials_output.h"

#include "cli/exit_status.h"
#include "core/aws/files/entry_checks.h"
#include "core/model/aws_role.h"
#include "core/model/credentials_export.h"
#include "core/model/errors.h"

namespace {

// A line break in a value would give the shell or the file reading the output a line of
// the sender's choosing; refused as the credentials file refuses it.
void checkPlainValues(const Credentials &credentials, const QString &format) {
    try {
        checkCredentialValues(credentials);
    } catch (const FormatError &error) {
        throw CommandFailure(ExitStatus::OtherFailure,
                             QStringLiteral("cannot print the credentials as --format %1: %2")
                                 .arg(format, error.message()));
    }
}

// Named for the role, so that a paste never lands on the user's default profile.
QString sectionName(const CredentialsCommand &command) {
    if (!command.profile.isEmpty())
        return command.profile;
    // A role's name reads as itself, its ARN as the name it ends in.
    return AwsRole(command.role, {}).roleName();
}

} // namespace

QByteArray credentialsOutput(const CredentialsCommand &command, const Credentials &credentials,
                             const QString &shellPath) {
    switch (command.format) {
    case CredentialsFormat::Env:
        checkPlainValues(credentials, QStringLiteral("env"));
        return environmentExports(credentials, shellFromPath(shellPath)).toUtf8();
    case CredentialsFormat::Ini:
        checkPlainValues(credentials, QStringLiteral("ini"));
        return profileSection(sectionName(command), credentials).toUtf8();
    case CredentialsFormat::Json:
        break;
    }
    return credentialProcessJson(credentials);
}
