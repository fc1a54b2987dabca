#pragma once

// The window half of the program, in a library of its own that the quillmere executable loads
// only when a window is wanted: commands and the sign-in hand-over never map a GUI library.
// Returns the process's exit status.
extern "C" int quillmere_window_main(int argc, char *argv[]);

#define QUILLMERE_WINDOW_ENTRY "quillmere_window_main"
