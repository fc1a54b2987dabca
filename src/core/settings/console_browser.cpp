/*
 * Handles the console command in two stages: consoleBrowserWords splits and checks the setting's
 * text, and consoleBrowserCommand later fills the checked words with the values of one console.
 * Splitting comes before filling, so blanks or quotes in a value cannot change where an argument
 * ends.
 */
#include "core/settings/console_browser.h"

#include "core/model/errors.h"
#include "core/text/shell_words.h"

#include <QRegularExpression>

namespace {

// The order must match that of filling in consoleBrowserCommand, which finds a value by its index
// here; a new placeholder also needs its name in the expression there.
const QStringList placeholders{QStringLiteral("{url}"), QStringLiteral("{account}"),
                               QStringLiteral("{account_name}"), QStringLiteral("{role}"),
                               QStringLiteral("{app}")};

} // namespace

QStringList consoleBrowserWords(const QString &value) {
    const auto refuse = [](const QString &reason) {
        throw InvalidArgumentError(QStringLiteral("console_browser"), reason);
    };
    const std::optional<QStringList> words = splitShellWords(value);
    if (!words)
        refuse(QStringLiteral("cannot be split into words (a quote is not closed, or it ends in "
                              "a backslash)"));
    if (words->isEmpty())
        refuse(QStringLiteral("names no program"));
    // Wider than the list on purpose of catching near misses: {URL} or {acount} is refused, while
    // {} and {1} do not match and stay plain text.
    static const QRegularExpression placeholder(QStringLiteral("\\{[A-Za-z_]+\\}"));
    for (const QString &word : *words) {
        for (const QRegularExpressionMatch &match : placeholder.globalMatch(word)) {
            if (!placeholders.contains(match.captured()))
                refuse(QStringLiteral("holds %1, which stands for nothing").arg(match.captured()));
        }
    }
    return *words;
}

QStringList consoleBrowserCommand(const QStringList &words, const ConsoleBrowserValues &values) {
    const QStringList filling{values.url, values.account, values.accountName, values.role,
                              values.app};
    static const QRegularExpression placeholder(
        QStringLiteral("\\{(url|account|account_name|role|app)\\}"));
    QStringList command;
    bool hasUrl = false;
    for (const QString &word : words) {
        // In one pass, so that a value holding "{url}" is never filled in again.
        QString filled;
        qsizetype from = 0;
        // For "p-{role}" and the role Admin, the match spans 2 to 8: "p-" is copied, "Admin"
        // added, and from becomes 8, leaving nothing to append after the loop.
        for (const QRegularExpressionMatch &match : placeholder.globalMatch(word)) {
            filled += word.mid(from, match.capturedStart() - from);
            filled += filling[placeholders.indexOf(match.captured())];
            hasUrl = hasUrl || match.captured() == placeholders.constFirst();
            from = match.capturedEnd();
        }
        command.append(filled + word.mid(from));
    }
    if (!hasUrl)
        command.append(values.url);
    return command;
}
