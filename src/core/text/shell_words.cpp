/*
 * Splits a command line into words in one pass, and quotes words so that they survive such a
 * split. The splitter gathers each word piece by piece, so that quoted and bare parts that touch
 * form one word: a'b c'd gives "ab cd". Quoting wraps whatever isPlain does not pass.
 */
#include "core/text/shell_words.h"

std::optional<QStringList> splitShellWords(const QString &text, ShellRules rules) {
    const QStringView escapedInQuotes = rules == ShellRules::Posix ? u"\"\\$`" : u"\"\\";
    const QStringView blanks = rules == ShellRules::Posix ? u" \t\n" : u" \t\r\n";
    QStringList words;
    QString word;
    // Tells an empty quoted word from no word at all: a '' b gives three words, the second empty.
    bool inWord = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (blanks.contains(c)) {
            if (inWord)
                words.append(std::exchange(word, {}));
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == u'\\') {
            if (++i == text.size())
                return std::nullopt;
            word += text[i];
        } else if (c == u'\'') {
            const qsizetype close = text.indexOf(u'\'', i + 1);
            if (close < 0)
                return std::nullopt;
            word += text.mid(i + 1, close - i - 1);
            i = close;
        } else if (c == u'"') {
            for (++i;; ++i) {
                if (i == text.size())
                    return std::nullopt;
                if (text[i] == u'"')
                    break;
                // Before any other character the backslash stays: "\$" gives $ under Posix but \$
                // under PythonShlex.
                if (text[i] == u'\\' && i + 1 < text.size() &&
                    escapedInQuotes.contains(text[i + 1]))
                    ++i;
                word += text[i];
            }
        } else {
            word += c;
        }
    }
    if (inWord)
        words.append(word);
    return words;
}

namespace {

bool isPlain(QChar c) {
    return (c.unicode() < 128 && c.isLetterOrNumber()) || QStringView(u"@%+=:,./-_").contains(c);
}

} // namespace

QString quotedShellWord(const QString &word) {
    // An empty word needs its quotes, or it would vanish from the joined line.
    if (!word.isEmpty() && std::all_of(word.begin(), word.end(), isPlain))
        return word;
    QString quoted = word;
    // For example, it's becomes 'it'"'"'s'.
    return u'\'' + quoted.replace(u'\'', QStringLiteral("'\"'\"'")) + u'\'';
}

QString joinedShellWords(const QStringList &words) {
    QStringList quoted;
    for (const QString &word : words)
        quoted.append(quotedShellWord(word));
    return quoted.join(u' ');
}
