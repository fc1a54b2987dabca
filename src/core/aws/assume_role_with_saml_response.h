#pragma once

#include "core/model/credentials.h"

#include <optional>

// What AssumeRoleWithSAML yields; an answer without Credentials is still a success.
struct AssumeRoleWithSamlResponse {
    std::optional<Credentials> credentials;
};
