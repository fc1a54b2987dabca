#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

// One line of a credentials or config file as the AWS tools' parser (Python's configparser
// under botocore) sees it. Lines end at LF, CR LF or a lone CR.
struct FileLine {
    enum class Kind {
        Blank,        // empty or white space only
        Comment,      // first visible character '#' or ';'
        Header,       // "[name]", text after the last ']' ignored
        Entry,        // "key = value" or "key: value"
        Continuation, // indented deeper than the entry above it: more of its value
    };
    Kind kind;
    qsizetype start;  // its first character
    qsizetype end;    // past its text, before its line break
    qsizetype next;   // past its line break
    qsizetype indent; // how many white space characters it starts with
    QStringView name; // in the text: a header's section name; an entry's key as written,
                      // whose case the AWS tools ignore
};

// The lines of text, which they point into. Throws FileError naming the first line that makes the
// AWS tools refuse the whole file (by number, never quoting it: it may hold a key).
QList<FileLine> readFileStructure(QStringView text);

// Sections by exact name, each holding its entries, as botocore reads them: continuation
// lines joined with "\n", and the keys of a [DEFAULT] section given to every other section.
using SharedConfig = QHash<QString, QHash<QString, QString>>;
SharedConfig sectionsOf(QStringView text, const QList<FileLine> &lines);
