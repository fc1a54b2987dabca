/*
 * Runs a subcommand from its arguments to its exit status. The arguments are parsed first, and a
 * plain text is written at once; any other command gets a context with settings, a network manager
 * and a sign-in, and is then dispatched by its type. Failures on the way arrive as CommandFailure
 * in one catch, which prints the reason and any hint and returns the status.
 */
#include "cli/command_main.h"

#include "cli/command_sign_in.h"
#include "cli/commands.h"
#include "cli/console_command.h"
#include "cli/exec/exec_command.h"
#include "cli/exit_status.h"
#include "cli/result_output.h"
#include "core/diagnostics/console_line.h"
#include "core/diagnostics/log_categories.h"
#include "core/net/http_exchange.h"

#include <QCoreApplication>
#include <QFile>
#include <unistd.h>

namespace {

// std::visit needs an overload for each alternative, so a command added to the variant does not
// compile until it has one here.
struct Runner {
    const CommandContext &context;
    void operator()(const TextRequest &request) const { writeResult(request.text.toUtf8()); }
    void operator()(const ListAppsCommand &command) const { listApps(command, context); }
    void operator()(const ListRolesCommand &command) const { listRoles(command, context); }
    void operator()(const CredentialsCommand &command) const { printCredentials(command, context); }
    void operator()(const ConsoleCommand &command) const { openConsole(command, context); }
    void operator()(const ProfilesCommand &command) const { writeProfiles(command, context); }
    void operator()(const LogoutCommand &) const { logout(context); }
    void operator()(const ExecCommand &) const {} // runs apart: its status is its program's
};

CommandContext contextFromEnvironment() {
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    try {
        // The pointers start as null; commandMain sets network and signIn before a command runs.
        CommandContext context{loadSettings(standardConfigFiles(), environment), nullptr, nullptr,
                               environment.value(QStringLiteral("SHELL"))};
        for (const QString &notice : context.settings.notices)
            printLine(notice);
        return context;
    } catch (const SettingsError &error) {
        // Rewrapped because commandMain catches only CommandFailure.
        throw CommandFailure(ExitStatus::OtherFailure, error.message());
    }
}

// The name of the program that started this one, which a desktop notice names.
QString parentProgram() {
    // Linux keeps a process's short name here, cut to 15 characters and ended by a line break,
    // which trimmed() removes. Where the file cannot be read, the general wording is used.
    QFile name(QStringLiteral("/proc/%1/comm").arg(::getppid()));
    const QString read =
        name.open(QIODevice::ReadOnly) ? QString::fromUtf8(name.readAll()).trimmed() : QString();
    return read.isEmpty() ? QStringLiteral("another program") : read;
}

// Words what a sign-in is wanted for, as the end of "Sign in to continue: ". An empty text means
// that no notice is shown.
struct NoticeSubject {
    QString operator()(const ListAppsCommand &) const {
        return QStringLiteral("your AWS applications, for %1").arg(parentProgram());
    }
    QString operator()(const ListRolesCommand &command) const {
        return QStringLiteral("the roles of %1, for %2").arg(command.app, parentProgram());
    }
    QString operator()(const CredentialsCommand &command) const {
        return QStringLiteral("%1 in %2, for %3").arg(command.role, command.app, parentProgram());
    }
    QString operator()(const ConsoleCommand &command) const { return (*this)(command.credentials); }
    // The program asking for credentials is the one exec runs.
    QString operator()(const ExecCommand &command) const {
        // "/usr/bin/aws" becomes "aws". first() needs a non-empty program, which execCommand has
        // made sure of.
        return QStringLiteral("%1 in %2, for %3")
            .arg(command.role, command.app, command.program.first().section(u'/', -1));
    }
    QString operator()(const ProfilesCommand &) const {
        return QStringLiteral("the profiles of your roles, for %1").arg(parentProgram());
    }
    QString operator()(const LogoutCommand &) const { return {}; }
    QString operator()(const TextRequest &) const { return {}; }
};

} // namespace

int commandMain(int argc, char *argv[]) {
    reserveStandardOutputForResult();
    escapeProgramMessages();
    // Made outside the try block, so it is still there when the catch runs, after the network
    // manager and the sign-in are gone.
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    // The program's own name goes, as parseCommand expects the command first.
    arguments.removeFirst();
    try {
        const Command command = parseCommand(arguments);
        if (std::holds_alternative<TextRequest>(command)) {
            // The empty context lives until the end of this statement, which is long enough: the
            // overload for a text does not touch it.
            std::visit(Runner{CommandContext{}}, command);
            return exitCode(ExitStatus::Success);
        }
        useSystemProxySettings();
        // Declared before the context and the sign-in, and so destroyed after them; both must end
        // before what they point to.
        QNetworkAccessManager network;
        CommandContext context = contextFromEnvironment();
        context.network = &network;
        CommandSignIn signIn(context.settings);
        // Set before the command runs, as the sign-in reads it only when it shows its notice.
        signIn.setNoticeSubject(std::visit(NoticeSubject{}, command));
        context.signIn = &signIn;
        // Runner returns no status, so exec leaves here with its own.
        if (const auto *exec = std::get_if<ExecCommand>(&command))
            return runExec(*exec, context);
        std::visit(Runner{context}, command);
        return exitCode(ExitStatus::Success);
    } catch (const CommandFailure &failure) {
        qCDebug(lcCli) << "the command ends with status" << exitCode(failure.status());
        printLine(failure.reason());
        if (!failure.hint().isEmpty())
            printHint(failure.hint());
        return exitCode(failure.status());
    }
}
