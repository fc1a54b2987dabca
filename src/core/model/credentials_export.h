#pragma once

#include "core/model/credentials.h"

#include <QByteArray>
#include <QString>

// The ways credentials leave the program as text: shell exports, the credential_process
// object the AWS SDKs read, and a credentials-file section.

enum class Shell { Posix, Fish, PowerShell };

// The shell a $SHELL path names: fish, pwsh or powershell by their file name, else Posix.
Shell shellFromPath(const QString &shellPath);

// One line per variable (AWS_ACCESS_KEY_ID, AWS_SECRET_ACCESS_KEY, AWS_SESSION_TOKEN) that sets
// and exports it in that shell; every value is quoted so that the shell reads it back byte for
// byte. The region is the user's own business: the STS region need not be where they work.
QString environmentExports(const Credentials &credentials, Shell shell);

// The object a credential_process prints: Version 1, the three values and the Expiration in
// ISO 8601 UTC.
QByteArray credentialProcessJson(const Credentials &credentials);

// "[profile]" and the three keys, as the credentials file holds them.
QString profileSection(const QString &profile, const Credentials &credentials);
