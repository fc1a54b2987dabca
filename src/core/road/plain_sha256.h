#pragma once

#include <string>
#include <string_view>

// SHA-256 (FIPS 180-4) as 64 lower-case hex digits. The cache's hit path has its own, in plain
// C++, because loading a crypto library would cost the quick answer more than it does.
std::string plainSha256Hex(std::string_view bytes);
