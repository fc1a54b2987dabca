#pragma once

#include <QLoggingCategory>

// Diagnostics that are not a command's output. Never given a secret.
Q_DECLARE_LOGGING_CATEGORY(lcSts)    // quillmere.sts: why a request goes unsigned
Q_DECLARE_LOGGING_CATEGORY(lcWindow) // quillmere.window: what the window works on without

// Messages of this program's categories then reach the terminal with their control
// characters escaped; other messages are left to Qt's handler as they are.
void escapeProgramMessages();
