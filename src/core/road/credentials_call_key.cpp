/*
 * Derives a cache key without parsing a single setting: the configuration folders are worked out
 * from the environment, the raw bytes of the settings file in each are read, and cacheKeyOf gets
 * them between the build defaults and the call's own arguments. The files are read again at each
 * call, so an edit goes into the very next key.
 */
#include "core/road/credentials_call_key.h"

#include "build_settings.h"
#include "core/road/cached_credentials.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Settings files are small; the settings refuse larger ones.
constexpr off_t maxSettingsBytes = 1024 * 1024;

std::string environmentValue(const char *name) {
    const char *value = std::getenv(name);
    return value ? value : "";
}

// The XDG configuration folders, the system's first and the user's last (as settings win).
std::vector<std::string> configurationFolders() {
    std::vector<std::string> folders;
    std::string dirs = environmentValue("XDG_CONFIG_DIRS");
    if (dirs.empty())
        dirs = "/etc/xdg";
    // With "/a:/b", five characters long, start 0 gives "/a", start 3 gives "/b" and start 6 ends
    // the loop. Inserting at the front turns them into /b, /a, because the variable names its most
    // important folder first. Empty and relative entries are left out.
    for (std::size_t start = 0; start <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string folder = dirs.substr(start, end - start);
        if (!folder.empty() && folder.front() == '/')
            folders.insert(folders.begin(), folder);
        start = end + 1;
    }
    const std::string home = environmentValue("XDG_CONFIG_HOME");
    folders.push_back(!home.empty() && home.front() == '/' ? home
                                                           : environmentValue("HOME") + "/.config");
    return folders;
}

// The file's bytes; "" when it is missing or unreadable. Never blocks on a FIFO.
std::string settingsText(const std::string &path, bool &isFile) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return {};
    std::string text;
    struct stat status {};
    // Asked of the open descriptor, so the file checked is the file read. A regular file over the
    // limit clears the flag too.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size > maxSettingsBytes) {
        isFile = false;
    } else {
        char buffer[8192];
        for (ssize_t got; (got = ::read(descriptor, buffer, sizeof buffer)) != 0;) {
            if (got > 0)
                text.append(buffer, static_cast<std::size_t>(got));
            else if (errno != EINTR)
                break;
        }
    }
    ::close(descriptor);
    return text;
}

} // namespace

CredentialsCallKey credentialsCallKey(std::string_view app, std::string_view role,
                                      std::string_view durationSeconds) {
    CredentialsCallKey result;
    std::vector<std::string> parts{build_settings::signInHost, build_settings::portalHost,
                                   build_settings::clientId};
    // A missing file still adds its empty part. One unsuitable file leaves the flag false whatever
    // the others are, as nothing sets it back.
    for (const std::string &folder : configurationFolders())
        parts.push_back(settingsText(folder + "/quillmere.conf", result.settingsAreFiles));
    parts.emplace_back(app);
    parts.emplace_back(role);
    parts.emplace_back(durationSeconds);
    result.key = cacheKeyOf(parts);
    return result;
}
