#pragma once

// The commands that reach the network (the subcommands, and the hand-over of a sign-in
// redirect), in a library of their own that the quillmere executable loads only for them: a
// credentials command answered from the cache maps QtCore alone. Each returns the process's
// exit status.
extern "C" int quillmere_command_main(int argc, char *argv[]);
extern "C" int quillmere_hand_over_main(int argc, char *argv[]);

#define QUILLMERE_COMMAND_ENTRY "quillmere_command_main"
#define QUILLMERE_HAND_OVER_ENTRY "quillmere_hand_over_main"
