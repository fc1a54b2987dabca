#pragma once

#include "cli/command_line.h"
#include "cli/commands.h"

// quillmere exec: runs the program with the role's credentials and returns its exit status.
// Throws CommandFailure for what fails before the program starts.
int runExec(const ExecCommand &command, const CommandContext &context);
