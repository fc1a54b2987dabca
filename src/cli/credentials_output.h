#pragma once

#include "command_line.h"
#include "domains/credentials.h"

// What a credentials command prints, in its --format; env follows the shell $SHELL names.
QByteArray credentialsOutput(const CredentialsCommand &command, const Credentials &credentials,
                             const QString &shellPath);
