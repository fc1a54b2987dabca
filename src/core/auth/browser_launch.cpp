#include "core/auth/browser_launch.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>

namespace {

// The browser, and whatever it starts, has no use for the program's client secret.
bool startWithoutSecrets(const QString &program, const QStringList &arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QUILLMERE_CLIENT_SECRET"));
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessEnvironment(environment);
    return process.startDetached();
}

bool startBrowserCommand(const QString &command, const QUrl &url) {
    const QString target = url.toString(QUrl::FullyEncoded);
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
    return startWithoutSecrets(program, arguments);
}

} // namespace

bool openInBrowser(const QUrl &url) {
    const QString browser = qEnvironmentVariable("BROWSER");
    if (browser.isEmpty()) {
#ifdef Q_OS_MACOS
        return startWithoutSecrets(QStringLiteral("open"), {url.toString(QUrl::FullyEncoded)});
#else
        return startWithoutSecrets(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)});
#endif
    }
    const QStringList commands = browser.split(u':', Qt::SkipEmptyParts);
    return std::any_of(commands.cbegin(), commands.cend(), [&url](const QString &command) {
        return startBrowserCommand(command, url);
    });
}
