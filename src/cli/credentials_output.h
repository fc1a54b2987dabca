#pragma once

#include "cli/command_line.h"
#include "core/model/credentials.h"

// What a credentials command prints, in its --format; env follows the shell $SHELL names, ini
// names its section for --profile, else for the role.
// Throws CommandFailure when a value holds a control character that env or ini would pass
// on as it is.
QByteArray credentialsOutput(const CredentialsCommand &command, const Credentials &credentials,
                             const QString &shellPath);
