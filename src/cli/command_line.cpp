#include "cli/command_line.h"

#include "cli/exit_status.h"

#include <QCommandLineParser>

namespace {

constexpr qint64 shortestDuration = 900;
constexpr qint64 longestDuration = 43'200;

const QString exitStatuses =
    QStringLiteral("Exit status:\n"
                   "  0  success\n"
                   "  1  another failure (settings, the sign-in hand-over)\n"
                   "  2  usage error\n"
                   "  3  sign-in failed, was cancelled or timed out\n"
                   "  4  no such application or role\n"
                   "  5  AWS STS refused or could not be reached\n"
                   "  6  the credentials file was not written\n"
                   "  7  the portal refused or could not be reached\n");

const QString appsUsage = QStringLiteral(
    "Usage: quillmere apps [--json]\n"
    "Lists the AWS applications the portal assigns to you: id and name, one per line.\n"
    "Signs in through your browser unless a kept sign-in lasts.\n\n"
    "  --json    one JSON array of {\"id\", \"name\"}\n"
    "  --help    show this help\n");

const QString rolesUsage = QStringLiteral(
    "Usage: quillmere roles --app APP [--json]\n"
    "Lists the roles an application offers: role name, account id, account name and role ARN,\n"
    "one per line, separated by tabs. Signs in through your browser unless a kept sign-in\n"
    "lasts.\n\n"
    "  --app APP   the application's id or exact name\n"
    "  --json      one JSON array of {\"roleName\", \"accountId\", \"accountName\", \"roleArn\",\n"
    "              \"principalArn\"}\n"
    "  --help      show this help\n");

const QString credentialsUsage = QStringLiteral(
    "Usage: quillmere credentials --app APP --role ROLE [--duration SECONDS]\n"
    "                             [--format json|env|ini] [--profile NAME] [--no-cache]\n"
    "                             [--replace-long-term-keys]\n"
    "Prints temporary AWS credentials for a role. The default output is the object an AWS\n"
    "credential_process prints. Credentials are kept in a private cache and given again,\n"
    "with no sign-in, while more than 5 minutes of their validity remain.\n\n"
    "  --app APP          the application's id or exact name\n"
    "  --role ROLE        the role's ARN, or its name when no other role has it\n"
    "  --duration S       validity asked of AWS STS, 900 to 43200 seconds\n"
    "  --format F         json (default), env (exports for $SHELL) or ini (a profile section)\n"
    "  --profile NAME     write them into the AWS credentials file as this profile; nothing\n"
    "                     is printed unless --format is given; a profile holding long-term\n"
    "                     keys (an access key without a session token) is left alone\n"
    "  --replace-long-term-keys\n"
    "                     with --profile: replace such keys too\n"
    "  --no-cache         neither read nor keep the cache\n"
    "  --help             show this help\n");

const QString consoleUsage = QStringLiteral(
    "Usage: quillmere console --app APP --role ROLE [--duration SECONDS] [--region R]\n"
    "                         [--service NAME | --destination URL] [--print]\n"
    "Opens the AWS web console in your browser, signed in as the role, through AWS's\n"
    "federation sign-in. The credentials come as `quillmere credentials` gets them. The\n"
    "browser is handed a one-time address on 127.0.0.1, never the login URL itself, which\n"
    "signs anyone who has it in for 15 minutes.\n\n"
    "  --app APP          the application's id or exact name\n"
    "  --role ROLE        the role's ARN, or its name when no other role has it\n"
    "  --duration S       validity asked of AWS STS, 900 to 43200 seconds\n"
    "  --region R         the console's region (default: $AWS_REGION, $AWS_DEFAULT_REGION,\n"
    "                     else sts_region)\n"
    "  --service NAME     open this service's page (s3, ec2, cloudwatch, ...)\n"
    "  --destination URL  open this https URL on the console's host\n"
    "  --print            print the login URL instead of opening it (a secret: keep it so)\n"
    "  --help             show this help\n");

const QString logoutUsage = QStringLiteral(
    "Usage: quillmere logout\n"
    "Removes the portal's sign-in kept in your desktop's Secret Service, so that the next\n"
    "command or Login signs in through your browser again. Credentials already cached stay\n"
    "until they expire.\n\n"
    "  --help    show this help\n");

const QString execUsage = QStringLiteral(
    "Usage: quillmere exec --app APP --role ROLE [--duration SECONDS] [--region R] [--env]\n"
    "                      [--] CMD [ARG...]\n"
    "Runs CMD with a role's credentials. By default they are served to CMD's AWS SDKs and\n"
    "aws CLI on a local endpoint only CMD knows the token of, and renewed there before they\n"
    "expire (through your browser only when the kept sign-in has run out), for as long as CMD\n"
    "runs. CMD takes them even when your [default] profile holds keys of its own; your other\n"
    "AWS settings still apply. The exit status is CMD's (128 + N when signal N ended it; 127\n"
    "when CMD is not found, 126 when it cannot be run), or Quillmere's own before CMD starts.\n\n"
    "  --app APP          the application's id or exact name\n"
    "  --role ROLE        the role's ARN, or its name when no other role has it\n"
    "  --duration S       validity asked of AWS STS, 900 to 43200 seconds\n"
    "  --region R         sets AWS_REGION and AWS_DEFAULT_REGION for CMD\n"
    "  --env              no endpoint: CMD gets AWS_ACCESS_KEY_ID, AWS_SECRET_ACCESS_KEY,\n"
    "                     AWS_SESSION_TOKEN and AWS_CREDENTIAL_EXPIRATION, which are not\n"
    "                     renewed\n"
    "  --help             show this help\n");

[[noreturn]] void usageError(const QString &reason, const QString &usage) {
    throw CommandFailure(ExitStatus::UsageError, reason, usage);
}

QCommandLineOption helpOption() {
    return QCommandLineOption(QStringLiteral("help"), QStringLiteral("Show this help."));
}

// Parses with the options given; no positional arguments are accepted.
void parseStrictly(QCommandLineParser &parser, const QStringList &arguments, const QString &usage) {
    // QCommandLineParser wants the program's name first.
    if (!parser.parse(QStringList{QStringLiteral("quillmere")} + arguments.mid(1)))
        usageError(parser.errorText(), usage);
    if (!parser.positionalArguments().isEmpty())
        usageError(QStringLiteral("unexpected argument: %1").arg(parser.positionalArguments()[0]),
                   usage);
}

QString requiredValue(const QCommandLineParser &parser, const QString &name, const QString &usage) {
    const QString value = parser.value(name);
    if (value.isEmpty())
        usageError(QStringLiteral("--%1 is required").arg(name), usage);
    return value;
}

qint64 durationSeconds(const QString &text, const QString &usage) {
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    const bool digitsOnly = !text.isEmpty() && std::all_of(text.begin(), text.end(),
                                                           [](QChar c) { return c.isDigit(); });
    if (!ok || !digitsOnly || value < shortestDuration || value > longestDuration)
        usageError(QStringLiteral("--duration must be a whole number of seconds from %1 to %2")
                       .arg(shortestDuration)
                       .arg(longestDuration),
                   usage);
    return value;
}

CredentialsFormat credentialsFormat(const QString &text) {
    if (text == u"json")
        return CredentialsFormat::Json;
    if (text == u"env")
        return CredentialsFormat::Env;
    if (text == u"ini")
        return CredentialsFormat::Ini;
    usageError(QStringLiteral("--format must be json, env or ini"), credentialsUsage);
}

Command parseApps(const QStringList &arguments) {
    QCommandLineParser parser;
    const QCommandLineOption json(QStringLiteral("json"));
    parser.addOptions({json, helpOption()});
    parseStrictly(parser, arguments, appsUsage);
    if (parser.isSet(QStringLiteral("help")))
        return HelpRequest{appsUsage + u'\n' + exitStatuses};
    return ListAppsCommand{parser.isSet(json)};
}

Command parseRoles(const QStringList &arguments) {
    QCommandLineParser parser;
    const QCommandLineOption app(QStringLiteral("app"), {}, QStringLiteral("APP"));
    const QCommandLineOption json(QStringLiteral("json"));
    parser.addOptions({app, json, helpOption()});
    parseStrictly(parser, arguments, rolesUsage);
    if (parser.isSet(QStringLiteral("help")))
        return HelpRequest{rolesUsage + u'\n' + exitStatuses};
    return ListRolesCommand{requiredValue(parser, QStringLiteral("app"), rolesUsage),
                            parser.isSet(json)};
}

Command parseCredentials(const QStringList &arguments) {
    QCommandLineParser parser;
    const QCommandLineOption app(QStringLiteral("app"), {}, QStringLiteral("APP"));
    const QCommandLineOption role(QStringLiteral("role"), {}, QStringLiteral("ROLE"));
    const QCommandLineOption duration(QStringLiteral("duration"), {}, QStringLiteral("S"));
    const QCommandLineOption format(QStringLiteral("format"), {}, QStringLiteral("F"));
    const QCommandLineOption profile(QStringLiteral("profile"), {}, QStringLiteral("NAME"));
    const QCommandLineOption noCache(QStringLiteral("no-cache"));
    const QCommandLineOption replaceLongTermKeys(QStringLiteral("replace-long-term-keys"));
    parser.addOptions(
        {app, role, duration, format, profile, noCache, replaceLongTermKeys, helpOption()});
    parseStrictly(parser, arguments, credentialsUsage);
    if (parser.isSet(QStringLiteral("help")))
        return HelpRequest{credentialsUsage + u'\n' + exitStatuses};

    CredentialsCommand command;
    command.app = requiredValue(parser, QStringLiteral("app"), credentialsUsage);
    command.role = requiredValue(parser, QStringLiteral("role"), credentialsUsage);
    if (parser.isSet(duration))
        command.durationSeconds = durationSeconds(parser.value(duration), credentialsUsage);
    command.formatGiven = parser.isSet(format);
    if (command.formatGiven)
        command.format = credentialsFormat(parser.value(format));
    if (parser.isSet(profile))
        command.profile = requiredValue(parser, QStringLiteral("profile"), credentialsUsage);
    command.useCache = !parser.isSet(noCache);
    command.replaceLongTermKeys = parser.isSet(replaceLongTermKeys);
    if (command.replaceLongTermKeys && command.profile.isEmpty())
        usageError(QStringLiteral("--replace-long-term-keys needs --profile"), credentialsUsage);
    return command;
}

Command parseConsole(const QStringList &arguments) {
    QCommandLineParser parser;
    const QCommandLineOption app(QStringLiteral("app"), {}, QStringLiteral("APP"));
    const QCommandLineOption role(QStringLiteral("role"), {}, QStringLiteral("ROLE"));
    const QCommandLineOption duration(QStringLiteral("duration"), {}, QStringLiteral("S"));
    const QCommandLineOption region(QStringLiteral("region"), {}, QStringLiteral("R"));
    const QCommandLineOption service(QStringLiteral("service"), {}, QStringLiteral("NAME"));
    const QCommandLineOption destination(QStringLiteral("destination"), {}, QStringLiteral("URL"));
    const QCommandLineOption print(QStringLiteral("print"));
    parser.addOptions({app, role, duration, region, service, destination, print, helpOption()});
    parseStrictly(parser, arguments, consoleUsage);
    if (parser.isSet(QStringLiteral("help")))
        return HelpRequest{consoleUsage + u'\n' + exitStatuses};

    ConsoleCommand command;
    command.credentials.app = requiredValue(parser, QStringLiteral("app"), consoleUsage);
    command.credentials.role = requiredValue(parser, QStringLiteral("role"), consoleUsage);
    if (parser.isSet(duration))
        command.credentials.durationSeconds = durationSeconds(parser.value(duration), consoleUsage);
    if (parser.isSet(region))
        command.region = requiredValue(parser, QStringLiteral("region"), consoleUsage);
    if (parser.isSet(service) && parser.isSet(destination))
        usageError(QStringLiteral("--service and --destination go one at a time"), consoleUsage);
    if (parser.isSet(service))
        command.service = requiredValue(parser, QStringLiteral("service"), consoleUsage);
    if (parser.isSet(destination))
        command.destination = requiredValue(parser, QStringLiteral("destination"), consoleUsage);
    command.print = parser.isSet(print);
    return command;
}

Command parseLogout(const QStringList &arguments) {
    QCommandLineParser parser;
    parser.addOptions({helpOption()});
    parseStrictly(parser, arguments, logoutUsage);
    if (parser.isSet(QStringLiteral("help")))
        return HelpRequest{logoutUsage + u'\n' + exitStatuses};
    return LogoutCommand{};
}

Command parseExec(const QStringList &arguments) {
    QCommandLineParser parser;
    // Everything from CMD on is CMD's, its options included.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption app(QStringLiteral("app"), {}, QStringLiteral("APP"));
    const QCommandLineOption role(QStringLiteral("role"), {}, QStringLiteral("ROLE"));
    const QCommandLineOption duration(QStringLiteral("duration"), {}, QStringLiteral("S"));
    const QCommandLineOption region(QStringLiteral("region"), {}, QStringLiteral("R"));
    const QCommandLineOption env(QStringLiteral("env"));
    parser.addOptions({app, role, duration, region, env, helpOption()});
    if (!parser.parse(QStringList{QStringLiteral("quillmere")} + arguments.mid(1)))
        usageError(parser.errorText(), execUsage);
    if (parser.isSet(QStringLiteral("help")))
        return HelpRequest{execUsage + u'\n' + exitStatuses};

    ExecCommand command;
    command.app = requiredValue(parser, QStringLiteral("app"), execUsage);
    command.role = requiredValue(parser, QStringLiteral("role"), execUsage);
    if (parser.isSet(duration))
        command.durationSeconds = durationSeconds(parser.value(duration), execUsage);
    if (parser.isSet(region))
        command.region = requiredValue(parser, QStringLiteral("region"), execUsage);
    command.keysInEnvironment = parser.isSet(env);
    command.program = parser.positionalArguments();
    if (command.program.isEmpty())
        usageError(QStringLiteral("a command to run is required"), execUsage);
    return command;
}

} // namespace

bool isSubcommand(const QString &word) {
    return word == u"apps" || word == u"roles" || word == u"credentials" || word == u"console" ||
           word == u"logout" || word == u"exec";
}

Command parseCommand(const QStringList &arguments) {
    const QString subcommand = arguments.value(0);
    if (subcommand == u"apps")
        return parseApps(arguments);
    if (subcommand == u"roles")
        return parseRoles(arguments);
    if (subcommand == u"credentials")
        return parseCredentials(arguments);
    if (subcommand == u"console")
        return parseConsole(arguments);
    if (subcommand == u"logout")
        return parseLogout(arguments);
    if (subcommand == u"exec")
        return parseExec(arguments);
    usageError(QStringLiteral("unknown command: %1").arg(subcommand), programHelp());
}

QString programHelp() {
    return QStringLiteral(
               "Usage: quillmere [URL]\n"
               "       quillmere apps|roles|credentials|console|exec [options]\n"
               "Temporary AWS credentials through your organisation's sign-in portal.\n\n"
               "Without arguments, opens the window (or brings the open one to the front).\n"
               "With a URL, hands a sign-in redirect to the process waiting for it.\n\n"
               "Commands (each has --help):\n"
               "  apps          list the AWS applications the portal assigns to you\n"
               "  roles         list the roles of an application\n"
               "  credentials   print credentials for a role; suits credential_process\n"
               "  console       open the AWS console for a role in your browser\n"
               "  exec          run a command with a role's credentials, renewed as it runs\n"
               "  logout        remove the kept sign-in\n\n"
               "  --help        show this help\n"
               "  --version     show the version\n\n") +
           exitStatuses;
}
