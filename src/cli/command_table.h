#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The one table of quillmere's commands and their options. Parsing, each command's help, the
// usage errors' suggestions and shell completion all read it: a command or option added here
// is parsed, explained and completed.

// Where the completion finds the values an option or argument takes.
enum class ValueSource {
    None,     // a flag: it takes no value
    Free,     // whatever the user types
    Choices,  // one of the listed words
    AppNames, // the names and ids of the applications seen before
    RoleNames // the names and ARNs of the roles seen of the --app on the line
};

struct OptionEntry {
    QString name;      // without the leading "--"
    QString valueName; // "APP" in "--app APP"; empty for a flag
    QString description;
    ValueSource values = ValueSource::None;
    QStringList choices = {}; // for ValueSource::Choices
    bool repeatable = false;
};

struct CommandEntry {
    QString name;
    QString synopsis; // what follows "quillmere NAME" in the usage line
    QString summary;  // one line in the program's help
    QString description;
    QList<OptionEntry> options; // --help comes with every command
    QString argumentName = {};  // its one positional argument, if it takes one
    ValueSource argumentValues = ValueSource::None;
    QStringList argumentChoices = {};
    // The argument starts a command line of its own (after "--", or the first word that is no
    // option): every word from it on is that command's, options included.
    bool argumentTakesRest = false;
};

const QList<CommandEntry> &commandTable();

// Nothing when no command has the name.
const CommandEntry *findCommand(const QString &name);
const OptionEntry *findOption(const CommandEntry &command, const QString &name);

QStringList commandNames();

// "Usage: quillmere NAME …", the description, the options and the exit statuses.
QString commandHelp(const CommandEntry &command);

// The program's own help: the window, the hand-over, the commands and the exit statuses.
QString programHelp();
