/*
 * Starts an external program, detached from this process, to show a URL. A true result means only
 * that a program started, not that the page opened.
 */
#include "browser_launch.h"

#include <QProcess>
#include <algorithm>

namespace {

bool startBrowserCommand(const QString &command, const QUrl &url) {
    const QString target = url.toString(QUrl::FullyEncoded);
    // Split before the URL is put in, and run without a shell, so the URL stays within one
    // argument whatever characters it holds.
    QStringList arguments = QProcess::splitCommand(command);
    if (arguments.isEmpty())
        return false;
    bool placed = false;
    for (QString &argument : arguments) {
        if (argument.contains(QStringLiteral("%s"))) {
            argument.replace(QStringLiteral("%s"), target);
            placed = true;
        }
    }
    if (!placed)
        arguments.append(target);
    const QString program = arguments.takeFirst();
    return QProcess::startDetached(program, arguments);
}

} // namespace

bool openInBrowser(const QUrl &url) {
    const QString browser = qEnvironmentVariable("BROWSER");
    if (browser.isEmpty()) {
#ifdef Q_OS_MACOS
        return QProcess::startDetached(QStringLiteral("open"), {url.toString(QUrl::FullyEncoded)});
#else
        return QProcess::startDetached(QStringLiteral("xdg-open"),
                                       {url.toString(QUrl::FullyEncoded)});
#endif
    }
    const QStringList commands = browser.split(u':', Qt::SkipEmptyParts);
    // Tries the commands in order and stops at the first that starts.
    return std::any_of(commands.cbegin(), commands.cend(), [&url](const QString &command) {
        return startBrowserCommand(command, url);
    });
}
