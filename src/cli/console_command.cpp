/*
 * Gets a role's credentials, exchanges them for a console login URL, and prints that URL or passes
 * it to the browser through a one-time redirect. The helpers run in a fixed order: role, console
 * road, credentials, URL, hand-over. They turn the library's errors into CommandFailure, with the
 * exit status chosen by the step that failed.
 */
#include "cli/console_command.h"

#include "cli/await.h"
#include "cli/exit_status.h"
#include "cli/result_output.h"
#include "core/diagnostics/console_line.h"
#include "core/model/failure_text.h"
#include "core/road/console_road.h"

#include <QProcessEnvironment>

namespace {

// The role the command names: an ARN is taken as it is, so that cached credentials need no
// portal; a name is looked up there.
std::pair<App, AwsRole> namedRole(const ConsoleCommand &command, const CommandContext &context) {
    const QString &app = command.credentials.app;
    const QString &role = command.credentials.role;
    if (role.startsWith(QLatin1String("arn:")))
        return {App(app, app, std::nullopt, {}), AwsRole(role, {})};
    return chosenAppAndRole(signedInRoad(context), app, role);
}

// Builds the road from the command's region, service and destination, with the environment and the
// settings as further sources for the region. It sends no credentials; loginUrl does that later.
ConsoleRoad consoleRoad(const ConsoleCommand &command, const CommandContext &context,
                        const AwsRole &role) {
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    try {
        const ConsoleTarget target{
            consoleRegion(command.region, environment, context.settings.stsRegion), command.service,
            command.destination};
        return ConsoleRoad(*context.network, context.settings, role, target, environment);
    } catch (const InvalidArgumentError &error) {
        // The error names the argument at fault. A bad role ARN ends as OtherFailure, other bad
        // arguments as UsageError.
        if (error.name() == u"roleArn")
            throw CommandFailure(ExitStatus::OtherFailure, error.message());
        throw CommandFailure(ExitStatus::UsageError, error.message());
    } catch (const FormatError &error) {
        throw CommandFailure(ExitStatus::OtherFailure, error.message());
    }
}

QUrl loginUrl(ConsoleRoad &road, const Credentials &credentials, const CommandContext &context) {
    try {
        // The time is read here, after the credentials have been fetched, since fetching them may
        // have taken a while.
        return await(road.loginUrl(credentials, context.now()));
    } catch (const Error &error) {
        throw CommandFailure(ExitStatus::AwsRefused, error.message());
    }
}

void handToBrowser(const QUrl &loginUrl, const App &app, const AwsRole &role,
                   const CommandContext &context) {
    const QString account = role.accountId();
    // Declared outside the try block because the redirect must still exist while the browser's
    // visit is awaited below.
    std::unique_ptr<OneTimeRedirect> redirect;
    try {
        redirect = openConsoleInBrowser(loginUrl, context.settings.consoleBrowser,
                                        {{},
                                         account,
                                         context.settings.accountNames.value(account),
                                         role.roleName(),
                                         app.name()});
    } catch (const Error &error) {
        throw CommandFailure(ExitStatus::OtherFailure, error.message());
    }
    try {
        // Success is reported once the redirect has been taken, not when the browser is started.
        // The timeout handler stands before the general one because C++ uses the first handler
        // that fits.
        await(redirect->taken());
    } catch (const RedirectTimeoutError &) {
        throw CommandFailure(ExitStatus::OtherFailure,
                             QStringLiteral("the browser did not open the console within %1 s")
                                 .arg(consoleHandOffLimit.count()));
    } catch (const Error &error) {
        throw CommandFailure(ExitStatus::OtherFailure, error.message());
    }
    printLine(QStringLiteral("Opened the AWS console for %1 in the browser").arg(role.roleName()));
}

} // namespace

void openConsole(const ConsoleCommand &command, const CommandContext &context) {
    const auto [app, role] = namedRole(command, context);
    // A destination the console does not hold is refused before anything is asked of AWS.
    ConsoleRoad road = consoleRoad(command, context, role);
    // This can be answered from the cache, so a role given as an ARN may need no sign-in at all.
    const Credentials credentials = roleCredentials(command.credentials, context);
    const QUrl url = loginUrl(road, credentials, context);
    if (command.print) {
        // The URL alone goes to standard output, so a script can capture it; the warning takes the
        // other channel.
        writeResult(url.toEncoded() + '\n');
        printLine(QStringLiteral("The URL above signs anyone who opens it in to the AWS console "
                                 "for 15 minutes: keep it secret"));
        return;
    }
    handToBrowser(url, app, role, context);
}
