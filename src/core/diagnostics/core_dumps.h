#pragma once

// A core file would hold the tokens and keys in this process's memory, and a debugger of the
// same user could read them: every program calls this first, before it holds any secret.
// PR_SET_DUMPABLE 0 (Linux) and a core file size limit of 0.
void forbidCoreDumps();
