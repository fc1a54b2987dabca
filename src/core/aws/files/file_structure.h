#pragma once

#include <QByteArrayView>
#include <functional>

// One line of a credentials or config file in UTF-8, as the AWS tools' parser (Python's
// configparser under botocore) sees it. Lines end at LF, CR LF or a lone CR.
struct FileLine {
    enum class Kind {
        Blank,        // empty or white space only
        Comment,      // first visible character '#' or ';'
        Header,       // "[name]", text after the last ']' ignored
        Entry,        // "key = value" or "key: value"
        Continuation, // indented deeper than the entry above it: more of its value
    };
    Kind kind;
    qsizetype start;       // its first byte
    qsizetype end;         // past its text, before its line break
    qsizetype next;        // past its line break
    QByteArrayView indent; // the white space it starts with
    QByteArrayView name;   // a header's section name; an entry's key as written, whose case the
                           // AWS tools ignore
    QByteArrayView value;  // an entry's value, or a continuation's text: without the white
                           // space around it
};

using LineVisitor = std::function<void(const FileLine &line)>;

// Gives visit the lines of text in order, in one pass; their views point into text. Throws
// FileError naming the first line that makes the AWS tools refuse the whole file (by number,
// never quoting it: it may hold a key), once the lines before it were visited. Text that is not
// UTF-8 is read without fault, as whatever the bytes spell.
void readFileStructure(QByteArrayView text, const LineVisitor &visit);

// Whether two keys are one to the AWS tools, which compare them in lower case.
bool sameKey(QByteArrayView a, QByteArrayView b);
