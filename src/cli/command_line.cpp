/*
 * Turns the words of a command line into one of the Command alternatives. parseCommand finds the
 * command's table entry, ParsedArguments checks the words against that entry's options, and a
 * function for the command then reads the values and applies the rules that join several options.
 * Every refusal is thrown as a CommandFailure with UsageError, so a Command that is returned has
 * passed all its checks.
 */
#include "cli/command_line.h"

#include "cli/command_table.h"
#include "cli/completion_scripts.h"
#include "cli/exit_status.h"
#include "cli/nearest_word.h"

#include <QHash>

namespace {

// Both ends are accepted: 900 and 43200 pass, 899 and 43201 do not.
constexpr qint64 shortestDuration = 900;
constexpr qint64 longestDuration = 43'200;

const QString programHint = QStringLiteral("Run 'quillmere --help' for the commands.");

QString commandHint(const CommandEntry &command) {
    return QStringLiteral("Run 'quillmere %1 --help' for its options.").arg(command.name);
}

// "unknown command 'x'", and the nearest word when there is one.
QString unknownWord(const QString &what, const QString &word, const QStringList &candidates) {
    const QString nearest = nearestWord(word, candidates);
    QString reason = QStringLiteral("unknown %1 '%2'").arg(what, word);
    if (!nearest.isEmpty())
        reason += QStringLiteral("; did you mean '%1'?").arg(nearest);
    return reason;
}

[[noreturn]] void unknownCommand(const QString &word) {
    throw CommandFailure(ExitStatus::UsageError,
                         unknownWord(QStringLiteral("command"), word, commandNames()), programHint);
}

// The arguments of one command, checked against its options in the table.
class ParsedArguments {
public:
    // Goes through the words once, left to right, and throws at the first one that does not fit.
    // Missing options are not noticed here; the function for the command asks for them through
    // required().
    ParsedArguments(const CommandEntry &command, const QStringList &arguments) : _command(command) {
        for (qsizetype i = 0; i < arguments.size(); ++i) {
            const QString &argument = arguments[i];
            // For a command that runs a program, the first word that is no option starts the rest,
            // and everything after it is left unread, even --help. Both "--app a -- ls -l" and
            // "--app a ls -l" leave "ls", "-l"; the "--" itself is dropped. The "a" is not
            // mistaken for the program, as its option has already consumed it.
            if (command.argumentTakesRest &&
                (argument == u"--" || !argument.startsWith(u'-') || argument == u"-")) {
                _rest = arguments.mid(argument == u"--" ? i + 1 : i);
                break;
            }
            if (argument == u"--help" || argument == u"-h") {
                _help = true;
            } else if (argument.startsWith(u"--")) {
                // Only the first equals sign divides: "--app=x=y" has it at 5, so the name is the
                // 3 characters "app" and the value "x=y". Without one, the name runs to the end of
                // the word.
                const qsizetype equals = argument.indexOf(u'=');
                const QString name =
                    argument.sliced(2, (equals < 0 ? argument.size() : equals) - 2);
                const OptionEntry &option = known(name, QStringLiteral("--") + name);
                if (option.valueName.isEmpty()) {
                    if (equals >= 0)
                        fail(QStringLiteral("option '--%1' takes no value").arg(name));
                    // A flag is stored with an empty value, which is enough for isSet() and for
                    // refusing it a second time.
                    add(option, QString());
                } else if (equals >= 0) {
                    // The value may be empty here, as in "--app="; required() and valueIfGiven()
                    // refuse that later.
                    add(option, argument.sliced(equals + 1));
                } else if (i + 1 < arguments.size() && !isOption(arguments[i + 1])) {
                    // The step forward consumes the value, so the loop does not read it again as a
                    // word of its own. "--app --role r" fails with a missing value, while a value
                    // that merely starts with a dash is taken.
                    add(option, arguments[++i]);
                } else {
                    fail(QStringLiteral("option '--%1' needs a value (%2)")
                             .arg(name, option.valueName));
                }
            } else if (argument.startsWith(u'-') && argument.size() > 1) {
                // With an empty name known() finds nothing and throws, so this branch does not go
                // on. A lone "-" is not caught by it and counts as an ordinary argument.
                known({}, argument);
            } else if (!command.argumentName.isEmpty() && !_argument) {
                _argument = argument;
            } else {
                fail(QStringLiteral("unexpected argument '%1'").arg(argument));
            }
        }
    }

    bool help() const { return _help; }
    bool isSet(const QString &name) const { return _values.contains(name); }
    // Empty both for an option left out and for one given empty; isSet() tells the two apart. For
    // a repeatable option this is the first value.
    QString value(const QString &name) const { return _values.value(name).value(0); }
    QStringList values(const QString &name) const { return _values.value(name); }
    const std::optional<QString> &argument() const { return _argument; }
    const QStringList &rest() const { return _rest; }

    // Empty when the option is left out; given empty, it is refused as required() refuses it.
    QString valueIfGiven(const QString &name) const {
        return isSet(name) ? required(name) : QString();
    }
    QString required(const QString &name) const {
        const QString given = value(name);
        if (given.isEmpty())
            fail(QStringLiteral("--%1 is required").arg(name));
        return given;
    }

    [[noreturn]] void fail(const QString &reason) const {
        throw CommandFailure(ExitStatus::UsageError, reason, commandHint(_command));
    }

private:
    // The option named so (written as it was typed), or the end of the command with the
    // nearest one. The commands have no short options.
    const OptionEntry &known(const QString &name, const QString &written) const {
        // The reference points into the command's table entry, not to a copy.
        if (const OptionEntry *option = name.isEmpty() ? nullptr : findOption(_command, name))
            return *option;
        QStringList names{QStringLiteral("--help")};
        for (const OptionEntry &option : _command.options)
            names.append(QStringLiteral("--") + option.name);
        fail(unknownWord(QStringLiteral("option"), written, names));
    }

    // A known option where a value is due is taken for a forgotten value.
    bool isOption(const QString &argument) const {
        // The part after an equals sign is cut off before the lookup, so "--role=x" is recognized
        // as the option "role".
        return argument == u"--help" ||
               (argument.startsWith(u"--") &&
                findOption(_command, argument.sliced(2).section(u'=', 0, 0)));
    }

    void add(const OptionEntry &option, const QString &value) {
        // The lookup creates the list when the option is new, so an empty list means that this is
        // its first use.
        QStringList &given = _values[option.name];
        if (!given.isEmpty() && !option.repeatable)
            fail(QStringLiteral("option '--%1' is given twice").arg(option.name));
        given.append(value);
    }

    // Kept by reference: the entry has to outlive this object, since fail() and known() go back to
    // it.
    const CommandEntry &_command;
    // Option names without their dashes, each with its values in the order given.
    QHash<QString, QStringList> _values;
    std::optional<QString> _argument;
    QStringList _rest;
    bool _help = false;
};

// Called only when --duration is set, so an empty text here means "--duration=" and is refused.
qint64 durationSeconds(const ParsedArguments &parsed) {
    const QString text = parsed.value(QStringLiteral("duration"));
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // toLongLong alone would also take a sign or white space around the number, so "+900" converts
    // but is refused here.
    const bool digitsOnly = !text.isEmpty() && std::all_of(text.begin(), text.end(),
                                                           [](QChar c) { return c.isDigit(); });
    if (!ok || !digitsOnly || value < shortestDuration || value > longestDuration)
        parsed.fail(QStringLiteral("--duration must be a whole number of seconds from %1 to %2")
                        .arg(shortestDuration)
                        .arg(longestDuration));
    return value;
}

// Called only when --format is set. fail() does not return, which is why nothing follows it.
CredentialsFormat credentialsFormat(const ParsedArguments &parsed) {
    const QString text = parsed.value(QStringLiteral("format"));
    if (text == u"json")
        return CredentialsFormat::Json;
    if (text == u"env")
        return CredentialsFormat::Env;
    if (text == u"ini")
        return CredentialsFormat::Ini;
    parsed.fail(QStringLiteral("--format must be json, env or ini"));
}

Command credentialsCommand(const ParsedArguments &parsed) {
    CredentialsCommand command;
    // app is asked for before role, so a command that lacks both is told about --app first.
    command.app = parsed.required(QStringLiteral("app"));
    command.role = parsed.required(QStringLiteral("role"));
    if (parsed.isSet(QStringLiteral("duration")))
        command.durationSeconds = durationSeconds(parsed);
    // Noted apart from the format itself, because Json is also the default: without this flag,
    // "--format json" and no --format would look the same.
    command.formatGiven = parsed.isSet(QStringLiteral("format"));
    if (command.formatGiven)
        command.format = credentialsFormat(parsed);
    command.profile = parsed.valueIfGiven(QStringLiteral("profile"));
    command.replaceLongTermKeys = parsed.isSet(QStringLiteral("replace-long-term-keys"));
    // Checked after the profile is read, as the switch concerns the long-term keys of that
    // profile.
    if (command.replaceLongTermKeys && command.profile.isEmpty())
        parsed.fail(QStringLiteral("--replace-long-term-keys needs --profile"));
    command.useCache = !parsed.isSet(QStringLiteral("no-cache"));
    return command;
}

Command consoleCommand(const ParsedArguments &parsed) {
    ConsoleCommand command;
    command.credentials.app = parsed.required(QStringLiteral("app"));
    command.credentials.role = parsed.required(QStringLiteral("role"));
    if (parsed.isSet(QStringLiteral("duration")))
        command.credentials.durationSeconds = durationSeconds(parsed);
    // Left unset when the option is missing, unlike the region of the other commands, which is
    // then an empty text.
    if (parsed.isSet(QStringLiteral("region")))
        command.region = parsed.required(QStringLiteral("region"));
    if (parsed.isSet(QStringLiteral("service")) && parsed.isSet(QStringLiteral("destination")))
        parsed.fail(QStringLiteral("--service and --destination go one at a time"));
    command.service = parsed.valueIfGiven(QStringLiteral("service"));
    command.destination = parsed.valueIfGiven(QStringLiteral("destination"));
    command.print = parsed.isSet(QStringLiteral("print"));
    return command;
}

Command profilesCommand(const ParsedArguments &parsed) {
    ProfilesCommand command;
    command.apps = parsed.values(QStringLiteral("app"));
    // An empty list stands for all applications, so an empty entry from "--app=" is refused rather
    // than passed on. QString() compares equal to any empty text.
    if (command.apps.contains(QString()))
        parsed.fail(QStringLiteral("--app needs an application's id or name"));
    command.region = parsed.valueIfGiven(QStringLiteral("region"));
    command.nameTemplate = parsed.valueIfGiven(QStringLiteral("name-template"));
    command.dryRun = parsed.isSet(QStringLiteral("dry-run"));
    command.prune = parsed.isSet(QStringLiteral("prune"));
    return command;
}

Command execCommand(const ParsedArguments &parsed) {
    ExecCommand command;
    command.app = parsed.required(QStringLiteral("app"));
    command.role = parsed.required(QStringLiteral("role"));
    if (parsed.isSet(QStringLiteral("duration")))
        command.durationSeconds = durationSeconds(parsed);
    command.region = parsed.valueIfGiven(QStringLiteral("region"));
    command.keysInEnvironment = parsed.isSet(QStringLiteral("env"));
    command.program = parsed.rest();
    // Later code takes the first word of program without a check and relies on this refusal.
    if (command.program.isEmpty())
        parsed.fail(QStringLiteral("a command to run is required"));
    return command;
}

Command helpCommand(const ParsedArguments &parsed) {
    // "help" alone gives the text for the whole program, "help exec" the one for that command.
    if (!parsed.argument())
        return TextRequest{programHelp()};
    const CommandEntry *command = findCommand(*parsed.argument());
    if (!command)
        unknownCommand(*parsed.argument());
    return TextRequest{commandHelp(*command)};
}

Command completionCommand(const CommandEntry &entry, const ParsedArguments &parsed) {
    if (!parsed.argument())
        parsed.fail(QStringLiteral("completion needs a shell: %1")
                        .arg(entry.argumentChoices.join(QStringLiteral(", "))));
    const QString &shell = *parsed.argument();
    // The table's choices decide which shells completionScript is asked for.
    if (!entry.argumentChoices.contains(shell))
        parsed.fail(unknownWord(QStringLiteral("shell"), shell, entry.argumentChoices));
    return TextRequest{completionScript(shell)};
}

} // namespace

bool isSubcommand(const QString &word) {
    return findCommand(word) != nullptr;
}

Command parseCommand(const QStringList &arguments) {
    // value(0) gives an empty name for an empty list, where indexing would be out of range.
    const QString name = arguments.value(0);
    const CommandEntry *entry = findCommand(name);
    if (!entry)
        unknownCommand(name);
    const ParsedArguments parsed(*entry, arguments.mid(1));
    // Looked at before any option is required, so "credentials --help" works without --app. A word
    // the constructor refuses still fails, even beside --help.
    if (parsed.help())
        return TextRequest{commandHelp(*entry)};
    if (name == u"apps")
        return ListAppsCommand{parsed.isSet(QStringLiteral("json"))};
    if (name == u"roles")
        return ListRolesCommand{parsed.required(QStringLiteral("app")),
                                parsed.isSet(QStringLiteral("json"))};
    if (name == u"credentials")
        return credentialsCommand(parsed);
    if (name == u"console")
        return consoleCommand(parsed);
    if (name == u"profiles")
        return profilesCommand(parsed);
    if (name == u"exec")
        return execCommand(parsed);
    if (name == u"completion")
        return completionCommand(*entry, parsed);
    if (name == u"help")
        return helpCommand(parsed);
    if (name == u"logout")
        return LogoutCommand{};
    // Reached by a name that is in the table but has no branch above; a new command needs both.
    unknownCommand(name);
}

void refuseProgramArguments(const QStringList &arguments) {
    // The list must not be empty.
    const QString &first = arguments.constFirst();
    if (first.startsWith(u'-'))
        throw CommandFailure(ExitStatus::UsageError,
                             unknownWord(QStringLiteral("option"), first,
                                         {QStringLiteral("--help"), QStringLiteral("--version")}),
                             programHint);
    // A colon is taken as the sign of a URL, so one that comes with other words gets this message
    // instead of "unknown command".
    if (first.contains(u':'))
        throw CommandFailure(ExitStatus::UsageError,
                             QStringLiteral("a sign-in URL comes alone, with no other argument"),
                             programHint);
    unknownCommand(first);
}
