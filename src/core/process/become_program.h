#pragma once

// Plain C++ and POSIX, for quillmere itself, which loads nothing else.

// Replaces this process with a program of ours at relativePath from this program's folder (the
// build tree keeps the installed tree's layout), with the same arguments. When it cannot,
// says so on stderr, naming it as what, and exits 1.
[[noreturn]] void becomeProgram(const char *what, const char *relativePath, char *argv[]);
