#pragma once

#include "cli/command_line.h"

// The cache key of a credentials command: the sign-in server, portal and client as this
// program is set up (its build defaults and the text of every quillmere.conf, so that any
// change there starts afresh), the application and role as the command names them, and the
// duration. Reads no setting's meaning, so that a cache hit needs no more than QtCore.
QString credentialsCacheKey(const CredentialsCommand &command);
