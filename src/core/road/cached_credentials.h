#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The credentials cache's entries, in plain C++ and POSIX: the front program answers a cache hit
// with them before any library but the C++ runtime is loaded, and the full command reads and
// names entries through the same code, so that the two can never disagree on an entry.

// Credentials are given back only while more than this remains of their validity.
inline constexpr std::int64_t cacheMarginSeconds = 5 * 60;

struct CachedCredentials {
    std::string accessKeyId;
    std::string secretAccessKey;
    std::string sessionToken;
    std::int64_t expiresAt = 0; // seconds since the epoch
    // The entry's text: the credential_process object and its newline, as it is printed.
    std::string object;
};

// One text for a list of parts, each with its length, so that no two lists give the same key.
std::string cacheKeyOf(const std::vector<std::string> &parts);

// The entry's file name in the cache folder: "credentials-<SHA-256 of the key>.json".
std::string cacheFileNameOf(std::string_view key);

// The entry named name in the folder open at folderDescriptor, when it is a regular file of
// this user's, reached without a link, no wider than mode 0600, small, in the exact form this
// program writes, and valid for more than the margin after nowMs (milliseconds since the
// epoch). Never blocks: a FIFO planted under the name counts as no entry.
std::optional<CachedCredentials> readCachedCredentials(int folderDescriptor,
                                                       const std::string &name, std::int64_t nowMs);
