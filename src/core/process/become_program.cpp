/*
 * Finds the running executable, derives another program's path from its folder and replaces the
 * process with that program.
 */
#include "core/process/become_program.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#ifdef __APPLE__
#include <mach-o/dyld.h>
#endif

namespace {

// Where a program of ours lies from this one, which the build tree keeps as the installed tree.
std::string programBeside(const char *relativePath) {
    std::string self(4096, '\0');
#ifdef __APPLE__
    uint32_t size = self.size();
    if (_NSGetExecutablePath(self.data(), &size) != 0)
        return {};
    // On success the call leaves size as it was, so the terminating NUL marks the path's end.
    self.resize(std::strlen(self.c_str()));
#else
    const ssize_t length = ::readlink("/proc/self/exe", self.data(), self.size());
    // readlink adds no NUL and cuts a long path silently, so a result that fills the buffer counts
    // as a failure.
    if (length <= 0 || std::size_t(length) >= self.size())
        return {};
    self.resize(static_cast<std::size_t>(length));
#endif
    // The folder keeps its slash: "/opt/q/bin/self" with "../lib/tool" gives
    // "/opt/q/bin/../lib/tool".
    return self.substr(0, self.rfind('/') + 1) + relativePath;
}

} // namespace

[[noreturn]] void becomeProgram(const char *what, const char *relativePath, char *argv[]) {
    // An empty path, from a failed lookup, makes execv fail like a missing file. execv returns
    // only on failure, so what follows it is the error path.
    const std::string program = programBeside(relativePath);
    ::execv(program.c_str(), argv);
    std::fprintf(stderr, "quillmere: cannot start the %s %s: %s\n", what, program.c_str(),
                 std::strerror(errno));
    std::exit(1);
}
