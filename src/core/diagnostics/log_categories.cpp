#include "core/diagnostics/log_categories.h"

#include "core/text/terminal_text.h"

Q_LOGGING_CATEGORY(lcSts, "quillmere.sts", QtInfoMsg)
Q_LOGGING_CATEGORY(lcWindow, "quillmere.window", QtInfoMsg)

namespace {

QtMessageHandler qtHandler = nullptr;

void escapingHandler(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    const bool ours = context.category && qstrncmp(context.category, "quillmere.", 10) == 0;
    qtHandler(type, context, ours ? escapedForTerminal(message) : message);
}

} // namespace

void escapeProgramMessages() {
    if (!qtHandler)
        qtHandler = qInstallMessageHandler(escapingHandler);
}
