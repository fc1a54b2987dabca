#pragma once

#include <QByteArray>
#include <QStringList>

// The portal's answer listing AWS console applications with these names, their ids 0oa1,
// 0oa2, ... in order, none with an icon.
QByteArray consoleAppsAnswer(const QStringList &names);
// The same for "Console 1" to "Console <count>".
QByteArray numberedConsoleAppsAnswer(int count);
// The portal's answer of an application's attributes: one AWS role attribute holding these
// "roleArn,providerArn" values.
QByteArray roleAttributeAnswer(const QStringList &values);
