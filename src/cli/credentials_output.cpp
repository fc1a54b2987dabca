/*
 * Picks the text form for the command's format and returns it as bytes, leaving the printing to
 * the caller.
 */
#include "credentials_output.h"

#include "domains/credentials_export.h"

QByteArray credentialsOutput(const CredentialsCommand &command, const Credentials &credentials,
                             const QString &shellPath) {
    switch (command.format) {
    case CredentialsFormat::Env:
        return environmentExports(credentials, shellFromPath(shellPath)).toUtf8();
    case CredentialsFormat::Ini:
        // Without --profile the section still needs a name, so it becomes [default].
        return profileSection(command.profile.isEmpty() ? QStringLiteral("default")
                                                        : command.profile,
                              credentials)
            .toUtf8();
    case CredentialsFormat::Json:
        // Leaves the switch for the final return.
        break;
    }
    return credentialProcessJson(credentials);
}
