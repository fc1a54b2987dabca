#pragma once

// Runs "quillmere <subcommand> [options]" with no window and no GUI library: parses, loads
// the settings, runs the subcommand and turns its failure into one line on standard error
// and an exit status (exit_status.h).
int commandMain(int argc, char *argv[]);
