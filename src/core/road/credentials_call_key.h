#pragma once

#include <string>
#include <string_view>

// The cache key of a credentials call: the sign-in server, portal and client as this program is
// set up (its build defaults and the bytes of every quillmere.conf, so that any change there
// starts afresh), the application and role as the call names them, and the duration ("" for
// the default). Plain C++ and POSIX, for the front program's hit path and the full command
// alike; it reads no setting's meaning.
struct CredentialsCallKey {
    std::string key;
    // False when a quillmere.conf is there but is no regular file (a FIFO, a folder): only the
    // full command, which says what is wrong with it, may answer then.
    bool settingsAreFiles = true;
};

CredentialsCallKey credentialsCallKey(std::string_view app, std::string_view role,
                                      std::string_view durationSeconds);
