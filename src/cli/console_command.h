#pragma once

#include "cli/command_line.h"
#include "cli/commands.h"

// Opens the AWS console for a role in the browser, or prints its login URL with --print.
// Throws CommandFailure with its status and reason.
void openConsole(const ConsoleCommand &command, const CommandContext &context);
