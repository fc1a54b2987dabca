#include "core/diagnostics/core_dumps.h"
#include "core/process/become_program.h"
#include "core/road/cached_credentials.h"
#include "core/road/credentials_call_key.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

// quillmere itself: the AWS SDKs start it for every credentials call, so a call whose answer is
// in the cache is answered here, with nothing loaded but the C++ runtime. Everything else (the
// other commands, a miss, any argument this does not take as plainly as the full parser would)
// becomes the commands program, and no arguments the window program, with the same arguments:
// the user sees no difference but the time.

namespace {

// What a credentials call asked, when it asked nothing but where its answer may be cached.
struct CachedCall {
    std::string_view app;
    std::string_view role;
    std::string_view duration;
};

bool isDuration(std::string_view text) {
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != text.npos)
        return false;
    const long seconds = std::strtol(std::string(text).c_str(), nullptr, 10);
    return seconds >= 900 && seconds <= 43200;
}

// Takes "--name value" and "--name=value"; each at most once. Anything else is left to the full
// parser, which knows every option and says what is wrong.
std::optional<CachedCall> cachedCall(int argc, char *argv[]) {
    CachedCall call;
    bool format = false;
    for (int i = 2; i < argc; ++i) {
        const std::string_view word = argv[i];
        const std::size_t equals = word.find('=');
        const std::string_view name = word.substr(0, equals);
        std::string_view value;
        if (equals != word.npos)
            value = word.substr(equals + 1);
        else if (i + 1 < argc)
            value = argv[++i];
        else
            return std::nullopt;
        if (value.empty() || value.front() == '-')
            return std::nullopt;
        std::string_view *slot = name == "--app"        ? &call.app
                                 : name == "--role"     ? &call.role
                                 : name == "--duration" ? &call.duration
                                                        : nullptr;
        if (name == "--format" && value == "json" && !format)
            format = true;
        else if (!slot || !slot->empty())
            return std::nullopt;
        else
            *slot = value;
    }
    if (call.app.empty() || call.role.empty() ||
        (!call.duration.empty() && !isDuration(call.duration)))
        return std::nullopt;
    return call;
}

// The folder open when it is this user's alone: no link, mode 0700.
int privateFolderAt(int parent, const char *path) {
    const int descriptor = ::openat(parent, path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat status {};
    if (descriptor >= 0 && (::fstat(descriptor, &status) != 0 || status.st_uid != ::geteuid() ||
                            (status.st_mode & 07777) != 0700)) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

// The private runtime folder's path, chosen as the full program chooses it.
std::string runtimeFolderPath() {
    for (const char *name : {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME"})
        if (const char *base = std::getenv(name); base && base[0] == '/')
            return std::string(base) + "/quillmere";
    const char *home = std::getenv("HOME");
    return home && home[0] == '/' ? std::string(home) + "/.cache/quillmere" : std::string();
}

std::int64_t nowMs() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return std::int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

bool writeAll(std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(STDOUT_FILENO, text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Prints the cached answer of a credentials call; false when there is none to give.
bool answeredFromCache(int argc, char *argv[]) {
    const std::optional<CachedCall> call = cachedCall(argc, argv);
    if (!call)
        return false;
    const CredentialsCallKey key = credentialsCallKey(call->app, call->role, call->duration);
    const std::string runtime = runtimeFolderPath();
    if (!key.settingsAreFiles || runtime.empty())
        return false;
    const int runtimeFolder = privateFolderAt(AT_FDCWD, runtime.c_str());
    const int cacheFolder = runtimeFolder < 0 ? -1 : privateFolderAt(runtimeFolder, "cache");
    std::optional<CachedCredentials> entry;
    if (cacheFolder >= 0)
        entry = readCachedCredentials(cacheFolder, cacheFileNameOf(key.key), nowMs());
    for (const int folder : {cacheFolder, runtimeFolder})
        if (folder >= 0)
            ::close(folder);
    // The full command, too, says nothing of a result it could not write.
    return entry && (writeAll(entry->object), true);
}

} // namespace

int main(int argc, char *argv[]) {
    forbidCoreDumps();
    if (argc == 1)
        becomeProgram("window", QUILLMERE_WINDOW_PROGRAM, argv);
    if (std::string_view(argv[1]) == "credentials" && answeredFromCache(argc, argv))
        return 0;
    becomeProgram("commands program", QUILLMERE_COMMANDS_PROGRAM, argv);
}
