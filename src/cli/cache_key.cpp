/*
 * Makes the key from the words as given; without --duration an empty text stands in its place,
 * with 3600 the text "3600".
 */
#include "cli/cache_key.h"

#include "core/road/credentials_call_key.h"

std::string credentialsCacheKey(const CredentialsCommand &command) {
    return credentialsCallKey(command.app.toStdString(), command.role.toStdString(),
                              command.durationSeconds ? std::to_string(*command.durationSeconds)
                                                      : std::string())
        .key;
}
