/*
 * Defines the program's log categories and a message handler that escapes their text, then passes
 * every message on to the handler that was installed before it.
 */
#include "core/diagnostics/log_categories.h"

#include "core/text/terminal_text.h"

Q_LOGGING_CATEGORY(lcAuth, "quillmere.auth", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPortal, "quillmere.portal", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSts, "quillmere.sts", QtInfoMsg)
Q_LOGGING_CATEGORY(lcFiles, "quillmere.files", QtInfoMsg)
Q_LOGGING_CATEGORY(lcCache, "quillmere.cache", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSettings, "quillmere.settings", QtInfoMsg)
Q_LOGGING_CATEGORY(lcIpc, "quillmere.ipc", QtInfoMsg)
Q_LOGGING_CATEGORY(lcCli, "quillmere.cli", QtInfoMsg)
Q_LOGGING_CATEGORY(lcGui, "quillmere.gui", QtInfoMsg)

namespace {

QtMessageHandler qtHandler = nullptr;

void escapingHandler(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    // The 10 characters compared include the dot, and a null category counts as foreign.
    const bool ours = context.category && qstrncmp(context.category, "quillmere.", 10) == 0;
    qtHandler(type, context, ours ? escapedForTerminal(message) : message);
}

} // namespace

void escapeProgramMessages() {
    // Installed once: a second install would return escapingHandler itself, which would then call
    // itself without end.
    if (!qtHandler)
        qtHandler = qInstallMessageHandler(escapingHandler);
}
