#pragma once

#include <QLoggingCategory>

// One category per area, each named quillmere.<area> and turned on with QT_LOGGING_RULES
// (for example "quillmere.portal.debug=true"). Debug lines are off unless asked for; info and
// warnings are on. Never given a secret, at any level: no token, code, verifier, client
// secret, assertion, AWS key or redirect URL.
Q_DECLARE_LOGGING_CATEGORY(lcAuth)     // quillmere.auth: turns, the kept sign-in, the browser
Q_DECLARE_LOGGING_CATEGORY(lcPortal)   // quillmere.portal: requests and the statuses answered
Q_DECLARE_LOGGING_CATEGORY(lcSts)      // quillmere.sts: requests; why one goes unsigned
Q_DECLARE_LOGGING_CATEGORY(lcFiles)    // quillmere.files: applies to the credentials file
Q_DECLARE_LOGGING_CATEGORY(lcCache)    // quillmere.cache: credentials found in or kept in it
Q_DECLARE_LOGGING_CATEGORY(lcSettings) // quillmere.settings: the files the settings come from
Q_DECLARE_LOGGING_CATEGORY(lcIpc)      // quillmere.ipc: sign-in answers handed over
Q_DECLARE_LOGGING_CATEGORY(lcCli)      // quillmere.cli: how a command ended
Q_DECLARE_LOGGING_CATEGORY(lcGui)      // quillmere.gui: what the window works on without

// Messages of this program's categories then reach the terminal with their control
// characters escaped; other messages are left to Qt's handler as they are.
void escapeProgramMessages();
