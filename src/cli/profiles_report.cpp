/*
 * Turns the outcome of a profiles update into text, in two forms. The dry run builds one line per
 * profile and returns the bytes for the caller to write, while the summary prints one line per
 * kind of change through printLine. Both tell kept profiles that are no longer granted from those
 * whose role was renamed.
 */
#include "cli/profiles_report.h"

#include "core/diagnostics/console_line.h"
#include "core/text/terminal_text.h"

namespace {

const QString keptUnpruned = QStringLiteral("kept; --prune removes it");

QStringList skippedNames(const ProfilesBlockUpdate &update) {
    QStringList names;
    for (const SkippedProfile &skipped : update.skipped)
        names.append(QStringLiteral("%1 (%2)").arg(skipped.name, skipped.reason));
    return names;
}

} // namespace

QByteArray dryRunReport(const ProfilesBlockUpdate &update) {
    QString text;
    // Pads the kind to 8 columns so that names line up: "add" gets five spaces, "remove" two.
    // Names are escaped here because they go into the returned text directly.
    const auto lines = [&text](const QString &kind, const QStringList &names,
                               const QString &note = {}) {
        for (const QString &name : names)
            text += kind.leftJustified(8) + escapedForTerminal(name) +
                    (note.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(note)) + u'\n';
    };
    lines(QStringLiteral("add"), update.added);
    lines(QStringLiteral("change"), update.changed);
    lines(QStringLiteral("remove"), update.removed);
    // Written out apart from the helper because each skipped profile has its own reason; "skip"
    // and its four spaces fill the same 8 columns.
    for (const SkippedProfile &skipped : update.skipped)
        text += QStringLiteral("skip    %1 (%2)\n")
                    .arg(escapedForTerminal(skipped.name), skipped.reason);
    lines(QStringLiteral("keep"), update.notGranted,
          QStringLiteral("no longer granted; ") + keptUnpruned);
    lines(QStringLiteral("keep"), update.renamed,
          QStringLiteral("its role has another name now; ") + keptUnpruned);
    return text.toUtf8();
}

void printProfilesSummary(const ProfilesBlockUpdate &update, const QString &path) {
    // An empty list prints nothing. The text in after follows the count directly and so brings its
    // own leading space, as in "added 2 to PATH: a, b".
    const auto line = [](const QString &what, const QStringList &names, const QString &after = {}) {
        if (!names.isEmpty())
            printLine(QStringLiteral("%1 %2%3: %4")
                          .arg(what, QString::number(names.size()), after,
                               names.join(QStringLiteral(", "))));
    };
    line(QStringLiteral("added"), update.added, QStringLiteral(" to ") + path);
    line(QStringLiteral("changed"), update.changed);
    line(QStringLiteral("removed"), update.removed);
    line(QStringLiteral("skipped"), skippedNames(update));
    line(QStringLiteral("kept"), update.notGranted,
         QStringLiteral(" no longer granted (--prune removes them)"));
    line(QStringLiteral("kept"), update.renamed,
         QStringLiteral(" whose roles have other names now (--prune removes them)"));
    // Skipped and kept profiles do not count as changes, so this line can follow theirs.
    if (update.added.isEmpty() && update.changed.isEmpty() && update.removed.isEmpty())
        printLine(QStringLiteral("%1 is up to date: %2 generated profiles")
                      .arg(path, QString::number(update.unchanged.size())));
}
