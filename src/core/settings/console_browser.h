#pragma once

#include <QString>
#include <QStringList>

// The console_browser setting: a command with {url}, {account}, {account_name}, {role} and
// {app} in its words, so that each account can open in a browser profile of its own.

// What the words stand for when the console is opened.
struct ConsoleBrowserValues {
    QString url;
    QString account;
    QString accountName;
    QString role;
    QString app;
};

// The words of the setting's value. Throws InvalidArgumentError ("console_browser") for one
// that cannot be split, names no program, or holds a {placeholder} not listed above.
QStringList consoleBrowserWords(const QString &value);

// The command to run: every placeholder put in within its own word, so that a value with
// blanks stays one argument; the URL goes last when no word holds {url}.
QStringList consoleBrowserCommand(const QStringList &words, const ConsoleBrowserValues &values);
