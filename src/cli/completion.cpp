/*
 * Turns the words of a half-typed command line into completion candidates. The entry point undoes
 * the shell's quoting, takes the last word as the one being completed, and offers command names
 * until a command is present; after that forCommand chooses between an option's value, option
 * names and the positional argument. Values come from the command table or from the seen
 * applications passed in. The typed prefix is applied at the very end, so the steps before it may
 * return values that don't match.
 */
#include "cli/completion.h"

#include "cli/command_table.h"

namespace {

// The word as the shell passes it on: backslashes and quotes undone. A quote left open is the
// word still being typed.
QString unquoted(const QString &word) {
    // A null quote means outside quotes; otherwise it holds the character that closes the open
    // stretch.
    QString text;
    QChar quote;
    for (qsizetype i = 0; i < word.size(); ++i) {
        const QChar c = word[i];
        if (quote == u'\'') {
            if (c == u'\'')
                quote = QChar();
            else
                text += c;
        } else if (c == u'\\' && i + 1 < word.size() &&
                   (quote.isNull() || QStringView(u"\"\\$`").contains(word[i + 1]))) {
            text += word[++i];
        } else if (c == u'"') {
            quote = quote.isNull() ? c : QChar();
        } else if (c == u'\'' && quote.isNull()) {
            quote = c;
        } else {
            text += c;
        }
    }
    return text;
}

// The value of --app on the line, if any.
QString appOnLine(const QStringList &words) {
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (words[i] == u"--app" && i + 1 < words.size())
            return words[i + 1];
        if (words[i].startsWith(u"--app="))
            return words[i].sliced(6);
    }
    return {};
}

// For role names, an application must be on the line and match a seen one by id or name exactly;
// otherwise nothing is offered.
QStringList values(ValueSource source, const QStringList &choices, const QStringList &words,
                   const QList<SeenApp> &seen) {
    QStringList found;
    switch (source) {
    case ValueSource::Choices:
        return choices;
    case ValueSource::AppNames:
        for (const SeenApp &app : seen)
            found << app.name << app.id;
        return found;
    case ValueSource::RoleNames: {
        const QString app = appOnLine(words);
        for (const SeenApp &candidate : seen)
            if (!app.isEmpty() && (candidate.id == app || candidate.name == app))
                for (const SeenRole &role : candidate.roles)
                    found << role.name << role.arn;
        return found;
    }
    case ValueSource::None:
    case ValueSource::Free:
        break;
    }
    return found;
}

// Whether words (after the command) hold a positional argument already.
bool hasArgument(const CommandEntry &command, const QStringList &words) {
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (!words[i].startsWith(u'-'))
            return true;
        const OptionEntry *option =
            words[i].startsWith(u"--") ? findOption(command, words[i].sliced(2)) : nullptr;
        // The next word is this option's value, not an argument, so it is stepped over.
        if (option && !option->valueName.isEmpty())
            ++i;
    }
    return false;
}

QStringList forCommand(const CommandEntry &command, const QStringList &words,
                       const QString &current, const QList<SeenApp> &seen) {
    // This comes before the test for a dash: after an option that takes a value, the current word
    // is that value whatever it starts with.
    if (!words.isEmpty() && words.last().startsWith(u"--"))
        if (const OptionEntry *option = findOption(command, words.last().sliced(2));
            option && !option->valueName.isEmpty())
            return values(option->values, option->choices, words, seen);
    if (current.startsWith(u'-')) {
        QStringList options;
        for (const OptionEntry &option : command.options)
            if (option.repeatable || !words.contains(QStringLiteral("--") + option.name))
                options.append(QStringLiteral("--") + option.name);
        return options << QStringLiteral("--help");
    }
    if (!command.argumentName.isEmpty() && !hasArgument(command, words))
        return values(command.argumentValues, command.argumentChoices, words, seen);
    return {};
}

} // namespace

QStringList completions(const QStringList &typed, const QList<SeenApp> &seen) {
    QStringList words;
    for (const QString &word : typed)
        words.append(unquoted(word));
    QString current = words.isEmpty() ? QString() : words.takeLast();
    // bash breaks "--app=NAME" into "--app", "=" and "NAME": the value goes with its option.
    if (current == u"=")
        current.clear();
    // With the "=" gone, "--app", "=", "Na" reads like "--app Na", so the option is again the last
    // finished word and its values are offered.
    words.removeAll(QStringLiteral("="));
    QStringList candidates;
    if (words.isEmpty())
        candidates = current.startsWith(u'-')
                         ? QStringList{QStringLiteral("--help"), QStringLiteral("--version")}
                         : commandNames();
    else if (const CommandEntry *command = findCommand(words.first()))
        candidates = forCommand(*command, words.mid(1), current, seen);
    // An empty current word matches every candidate. Names and ids can coincide, so repeats are
    // dropped while the order is kept.
    QStringList matching;
    for (const QString &candidate : candidates)
        // A line break would end the candidate early in every shell's reading.
        if (candidate.startsWith(current) && !candidate.contains(u'\n') &&
            !matching.contains(candidate))
            matching.append(candidate);
    return matching;
}
