/*
 * Builds one constant table of commands on first use and answers lookups and help texts from it.
 * The small option makers hold the wording that several commands share, and buildTable lays the
 * entries out in the order in which the help lists them. findCommand and findOption hand out
 * pointers into that table, so nothing may change it once it is built. commandHelp and programHelp
 * turn entries into text, with optionLines and indented doing the column work.
 */
#include "cli/command_table.h"

namespace {

// Ends both commandHelp and programHelp, so a new status shows up in either once it has its line
// here.
const QString exitStatuses =
    QStringLiteral("Exit status:\n"
                   "  0  success\n"
                   "  1  another failure (settings, the sign-in hand-over)\n"
                   "  2  usage error\n"
                   "  3  sign-in failed, was cancelled or timed out\n"
                   "  4  no such application or role\n"
                   "  5  AWS STS refused or could not be reached\n"
                   "  6  the credentials or config file was not written\n"
                   "  7  the portal refused or could not be reached\n");

// Entries are positional: the empty list of choices is spelled out to reach repeatable, which
// comes after it in OptionEntry. The option takes one value unless the caller passes true.
OptionEntry appOption(const QString &description, bool repeatable = false) {
    return {QStringLiteral("app"),
            QStringLiteral("APP"),
            description,
            ValueSource::AppNames,
            {},
            repeatable};
}

// RoleNames depends on the --app given on the same line, so a command that takes this option needs
// appOption as well.
OptionEntry roleOption() {
    return {QStringLiteral("role"), QStringLiteral("ROLE"),
            QStringLiteral("the role's ARN, or its name when no other role has it"),
            ValueSource::RoleNames};
}

// The range is text for the reader: Free carries no bounds, so the entry itself rejects nothing.
OptionEntry durationOption() {
    return {QStringLiteral("duration"), QStringLiteral("S"),
            QStringLiteral("validity asked of AWS STS, 900 to 43200 seconds"), ValueSource::Free};
}

// An empty value name makes this a flag, with values left at None to match. The help goes by the
// value name.
OptionEntry jsonOption(const QString &description) {
    return {QStringLiteral("json"), {}, description};
}

// Values follow CommandEntry's member order, so a member added in the middle of the struct shifts
// those after it here. Line breaks are set by hand: the later lines of synopses and option
// descriptions are indented on output, while a command's own description is printed as it stands.
// help has to stay the last entry, because its choices are filled in through table.last().
QList<CommandEntry> buildTable() {
    QList<CommandEntry> table;
    table.append({QStringLiteral("apps"),
                  QStringLiteral("[--json]"),
                  QStringLiteral("list the AWS applications the portal assigns to you"),
                  QStringLiteral("Lists the AWS applications the portal assigns to you: id and "
                                 "name, one per line.\nSigns in through your browser unless a "
                                 "kept sign-in lasts."),
                  {jsonOption(QStringLiteral("one JSON array of {\"id\", \"name\"}"))}});
    // The columns and JSON keys named here are the ones listRoles writes, so a change to that
    // output needs one here.
    table.append(
        {QStringLiteral("roles"),
         QStringLiteral("--app APP [--json]"),
         QStringLiteral("list the roles of an application"),
         QStringLiteral("Lists the roles an application offers: role name, account id, account "
                        "name and role ARN,\none per line, separated by tabs. Signs in through "
                        "your browser unless a kept sign-in\nlasts."),
         {appOption(QStringLiteral("the application's id or exact name")),
          jsonOption(QStringLiteral("one JSON array of {\"roleName\", \"accountId\", "
                                    "\"accountName\", \"roleArn\",\n\"principalArn\"}"))}});
    // The table has no field for options that depend on each other. That --profile silences the
    // output unless --format is given too is decided in printCredentials, and the words here have
    // to follow it.
    table.append(
        {QStringLiteral("credentials"),
         QStringLiteral("--app APP --role ROLE [--duration SECONDS]\n"
                        "[--format json|env|ini] [--profile NAME] [--no-cache]\n"
                        "[--replace-long-term-keys]"),
         QStringLiteral("print credentials for a role; suits credential_process"),
         QStringLiteral("Prints temporary AWS credentials for a role. The default output is the "
                        "object an AWS\ncredential_process prints. Credentials are kept in a "
                        "private cache and given again,\nwith no sign-in, while more than 5 "
                        "minutes of their validity remain."),
         {appOption(QStringLiteral("the application's id or exact name")),
          roleOption(),
          durationOption(),
          {QStringLiteral("format"),
           QStringLiteral("F"),
           QStringLiteral("json (default), env (exports for $SHELL) or ini (a profile section\n"
                          "named for the role, or for --profile)"),
           ValueSource::Choices,
           {QStringLiteral("json"), QStringLiteral("env"), QStringLiteral("ini")}},
          {QStringLiteral("profile"), QStringLiteral("NAME"),
           QStringLiteral("write them into the AWS credentials file as this profile; nothing\nis "
                          "printed unless --format is given; a profile holding long-term\nkeys "
                          "(an access key without a session token) is left alone"),
           ValueSource::Free},
          {QStringLiteral("replace-long-term-keys"),
           {},
           QStringLiteral("with --profile: replace such keys too")},
          {QStringLiteral("no-cache"), {}, QStringLiteral("neither read nor keep the cache")}}});
    // That --service and --destination are alternatives is said by the bar in the synopsis alone.
    // Because the choices of --service are not a closed list, a word missing from a Choices list
    // is not by that fact wrong.
    table.append(
        {QStringLiteral("console"),
         QStringLiteral("--app APP --role ROLE [--duration SECONDS] [--region R]\n"
                        "[--service NAME | --destination URL] [--print]"),
         QStringLiteral("open the AWS console for a role in your browser"),
         QStringLiteral("Opens the AWS web console in your browser, signed in as the role, "
                        "through AWS's\nfederation sign-in. The credentials come as `quillmere "
                        "credentials` gets them. The\nbrowser is handed a one-time address on "
                        "127.0.0.1, never the login URL itself, which\nsigns anyone who has it "
                        "in for 15 minutes."),
         {appOption(QStringLiteral("the application's id or exact name")),
          roleOption(),
          durationOption(),
          {QStringLiteral("region"), QStringLiteral("R"),
           QStringLiteral("the console's region (default: $AWS_REGION, $AWS_DEFAULT_REGION,\n"
                          "else sts_region)"),
           ValueSource::Free},
          // Any service's name goes; completion offers the common ones.
          {QStringLiteral("service"),
           QStringLiteral("NAME"),
           QStringLiteral("open this service's page (s3, ec2, cloudwatch, ...)"),
           ValueSource::Choices,
           {QStringLiteral("athena"),
            QStringLiteral("billing"),
            QStringLiteral("cloudformation"),
            QStringLiteral("cloudfront"),
            QStringLiteral("cloudtrail"),
            QStringLiteral("cloudwatch"),
            QStringLiteral("dynamodbv2"),
            QStringLiteral("ec2"),
            QStringLiteral("ecr"),
            QStringLiteral("ecs"),
            QStringLiteral("eks"),
            QStringLiteral("iam"),
            QStringLiteral("kms"),
            QStringLiteral("lambda"),
            QStringLiteral("rds"),
            QStringLiteral("route53"),
            QStringLiteral("s3"),
            QStringLiteral("secretsmanager"),
            QStringLiteral("sns"),
            QStringLiteral("sqs"),
            QStringLiteral("vpc")}},
          {QStringLiteral("destination"), QStringLiteral("URL"),
           QStringLiteral("open this https URL on the console's host"), ValueSource::Free},
          {QStringLiteral("print"),
           {},
           QStringLiteral("print the login URL instead of opening it (a secret: keep it so)")}}});
    // The one entry with a repeatable --app: "--app A --app B" covers two applications, and none
    // at all means every application the portal lists, as writeProfiles reads the empty list.
    table.append(
        {QStringLiteral("profiles"),
         QStringLiteral("[--app APP]... [--region R] [--name-template T]\n"
                        "[--dry-run] [--prune]"),
         QStringLiteral("write a credential_process profile per role into the AWS config file"),
         QStringLiteral(
             "Writes a [profile NAME] for every role you can reach (of the named applications,\n"
             "else of all) into the AWS config file ($AWS_CONFIG_FILE, else ~/.aws/config),\n"
             "each asking this program for its credentials. They stand in one block of their\n"
             "own that a later run brings in step; the rest of the file stays as it is. A "
             "profile\nof yours by a name the block would use is kept, and that role skipped."),
         {appOption(QStringLiteral("only the roles of this application (id or exact name); "
                                   "may be\ngiven more than once"),
                    true),
          {QStringLiteral("region"), QStringLiteral("R"),
           QStringLiteral("region = R in each profile written"), ValueSource::Free},
          {QStringLiteral("name-template"), QStringLiteral("T"),
           QStringLiteral("profile names from {account_name}, {account}, {role}, {app} and\n"
                          "{app_id} (default {account_name}-{role})"),
           ValueSource::Free},
          {QStringLiteral("dry-run"),
           {},
           QStringLiteral("print what would change, and write nothing")},
          {QStringLiteral("prune"),
           {},
           QStringLiteral("remove the block's profiles of roles no longer granted")}}});
    // The only entry that sets argumentTakesRest; the empty list before it is there to reach that
    // member. It matters where CMD has options named like ours: in "exec --app A --role R aws
    // --region X" the --region belongs to aws, while before CMD it is this command's own.
    table.append(
        {QStringLiteral("exec"),
         QStringLiteral("--app APP --role ROLE [--duration SECONDS] [--region R] [--env]\n"
                        "[--] CMD [ARG...]"),
         QStringLiteral("run a command with a role's credentials, renewed as it runs"),
         QStringLiteral(
             "Runs CMD with a role's credentials. By default they are served to CMD's AWS SDKs "
             "and\naws CLI on a local endpoint only CMD knows the token of, and renewed there "
             "before they\nexpire (through your browser only when the kept sign-in has run "
             "out), for as long as CMD\nruns. CMD takes them even when your [default] profile "
             "holds keys of its own; your other\nAWS settings still apply. The exit status is "
             "CMD's (128 + N when signal N ended it; 127\nwhen CMD is not found, 126 when it "
             "cannot be run), or Quillmere's own before CMD starts."),
         {appOption(QStringLiteral("the application's id or exact name")),
          roleOption(),
          durationOption(),
          {QStringLiteral("region"), QStringLiteral("R"),
           QStringLiteral("sets AWS_REGION and AWS_DEFAULT_REGION for CMD"), ValueSource::Free},
          {QStringLiteral("env"),
           {},
           QStringLiteral("no endpoint: CMD gets AWS_ACCESS_KEY_ID, AWS_SECRET_ACCESS_KEY,\n"
                          "AWS_SESSION_TOKEN and AWS_CREDENTIAL_EXPIRATION, which are not\n"
                          "renewed")}},
         QStringLiteral("CMD"),
         ValueSource::Free,
         {},
         true});
    table.append({QStringLiteral("logout"),
                  {},
                  QStringLiteral("remove the kept sign-in"),
                  QStringLiteral("Removes the portal's sign-in kept in your desktop's Secret "
                                 "Service, so that the next\ncommand or Login signs in through "
                                 "your browser again. Credentials already cached stay\nuntil "
                                 "they expire."),
                  {}});
    table.append({QStringLiteral("completion"),
                  QStringLiteral("bash|zsh|fish"),
                  QStringLiteral("print a completion script for a shell"),
                  QStringLiteral("Prints the script that completes quillmere's commands, options "
                                 "and values in the\nshell, with the names of applications and "
                                 "roles seen before. The package installs\nthem; to try one: "
                                 "source <(quillmere completion bash)"),
                  {},
                  QStringLiteral("SHELL"),
                  ValueSource::Choices,
                  {QStringLiteral("bash"), QStringLiteral("zsh"), QStringLiteral("fish")}});
    // The choices start empty and are filled below, once the other names are known. That loop
    // appends to a list inside the last entry and adds no entry to the table, so the references it
    // walks with stay valid. help offers its own name too.
    table.append({QStringLiteral("help"),
                  QStringLiteral("[COMMAND]"),
                  QStringLiteral("show the help of a command"),
                  QStringLiteral("Shows the help of a command, as quillmere COMMAND --help does."),
                  {},
                  QStringLiteral("COMMAND"),
                  ValueSource::Choices});
    // help takes the name of any command.
    for (const CommandEntry &command : table)
        table.last().argumentChoices.append(command.name);
    return table;
}

// The text under a heading, indented, its lines after the first aligned.
QString indented(const QString &text, qsizetype indent) {
    // replace works in place, so the constant parameter is copied first. The first line gets no
    // indent, since it continues a line the caller has begun.
    QString copy = text;
    return copy.replace(u'\n', u'\n' + QString(indent, u' '));
}

QString optionLines(const QList<OptionEntry> &options) {
    // Characters ahead of each description: the name is padded to 21 and one space follows. "
    // --app APP" has 11, so 10 spaces are filled in before that last one.
    constexpr qsizetype column = 22;
    QString text;
    const auto line = [&text](QString left, const QString &description) {
        left = QStringLiteral("  ") + left;
        // A name too long for its column has its description on the next line.
        if (left.size() >= column)
            left += u'\n' + QString(column - 1, u' ');
        // leftJustified pads short text and leaves longer text whole. "  --replace-long-term-keys"
        // has 26 characters, so it has just been given a line break and 21 spaces and passes
        // unchanged; the one space added here puts its description behind 22 like the others.
        text += left.leftJustified(column - 1) + u' ' + indented(description, column) + u'\n';
    };
    for (const OptionEntry &option : options)
        line(QStringLiteral("--") + option.name +
                 (option.valueName.isEmpty() ? QString() : u' ' + option.valueName),
             option.description);
    // --help is written here and is in no command's options, so findOption returns null for it and
    // a parser has to know it by itself.
    line(QStringLiteral("--help"), QStringLiteral("show this help"));
    return text;
}

} // namespace

// The local static is built by the first call, once even when threads race for it, and then stays
// in place until the process ends. The pointers that findCommand returns rest on this.
const QList<CommandEntry> &commandTable() {
    static const QList<CommandEntry> table = buildTable();
    return table;
}

// The match is exact, and case counts. The loop walks the table itself, not a copy, so the address
// outlives the call; the caller does not own it and has to check for null.
const CommandEntry *findCommand(const QString &name) {
    for (const CommandEntry &command : commandTable())
        if (command.name == name)
            return &command;
    return nullptr;
}

// The name comes without its dashes. The pointer leads into the given command's own list, so do
// not pass a temporary entry and keep the result.
const OptionEntry *findOption(const CommandEntry &command, const QString &name) {
    for (const OptionEntry &option : command.options)
        if (option.name == name)
            return &option;
    return nullptr;
}

QStringList commandNames() {
    QStringList names;
    for (const CommandEntry &command : commandTable())
        names.append(command.name);
    return names;
}

QString commandHelp(const CommandEntry &command) {
    // Kept apart because its length sets the indent of the synopsis. "Usage: quillmere
    // credentials" has 28 characters, so with the space after it the second synopsis line starts
    // behind 29, right under the first.
    const QString start = QStringLiteral("Usage: quillmere ") + command.name;
    QString text = start;
    if (!command.synopsis.isEmpty())
        text += u' ' + indented(command.synopsis, start.size() + 1);
    // The options already end in a line break, so the single one added here leaves an empty line
    // before the exit statuses; the description has none and gets two.
    return text + u'\n' + command.description + QStringLiteral("\n\n") +
           optionLines(command.options) + u'\n' + exitStatuses;
}

QString programHelp() {
    QString commands;
    // Names are padded to 15 characters including their two leading spaces: "  credentials" takes
    // 13 and leaves a gap of 2. A name of 13 letters or more would run into its summary and needs
    // a wider column here.
    for (const CommandEntry &command : commandTable())
        commands +=
            (QStringLiteral("  ") + command.name).leftJustified(15) + command.summary + u'\n';
    return QStringLiteral("Usage: quillmere [URL]\n"
                          "       quillmere COMMAND [options]\n"
                          "Temporary AWS credentials through your organisation's sign-in "
                          "portal.\n\n"
                          "Without arguments, opens the window (or brings the open one to the "
                          "front).\n"
                          "With a URL, hands a sign-in redirect to the process waiting for it.\n\n"
                          "Commands (each has --help):\n") +
           commands +
           QStringLiteral("\n  --help       show this help\n"
                          "  --version    show the version\n\n") +
           exitStatuses;
}
