#include "command_main.h"

#include "commands.h"
#include "exit_status.h"
#include "infrastructures/console_line.h"
#include "infrastructures/http_exchange.h"
#include "infrastructures/log_categories.h"
#include "result_output.h"

#include <QCoreApplication>

namespace {

struct Runner {
    const CommandContext &context;
    void operator()(const HelpRequest &help) const { writeResult(help.text.toUtf8()); }
    void operator()(const ListAppsCommand &command) const { listApps(command, context); }
    void operator()(const ListRolesCommand &command) const { listRoles(command, context); }
    void operator()(const CredentialsCommand &command) const { printCredentials(command, context); }
};

CommandContext contextFromEnvironment() {
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    try {
        return CommandContext{loadSettings(standardConfigFiles(), environment), nullptr,
                              environment.value(QStringLiteral("SHELL"))};
    } catch (const SettingsError &error) {
        throw CommandFailure(ExitStatus::OtherFailure, error.message());
    }
}

} // namespace

int commandMain(int argc, char *argv[]) {
    reserveStandardOutputForResult();
    escapeProgramMessages();
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    try {
        const Command command = parseCommand(arguments);
        if (std::holds_alternative<HelpRequest>(command)) {
            std::visit(Runner{CommandContext{}}, command);
            return exitCode(ExitStatus::Success);
        }
        useSystemProxySettings();
        QNetworkAccessManager network;
        CommandContext context = contextFromEnvironment();
        context.network = &network;
        std::visit(Runner{context}, command);
        return exitCode(ExitStatus::Success);
    } catch (const CommandFailure &failure) {
        printLine(failure.reason());
        if (!failure.usage().isEmpty())
            printUsage(failure.usage());
        return exitCode(failure.status());
    }
}
