#pragma once

#include "cli/command_line.h"

#include <string>

// The cache key of a credentials command (see credentials_call_key.h): the application and role
// as the command names them, and its duration.
std::string credentialsCacheKey(const CredentialsCommand &command);
