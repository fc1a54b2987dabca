#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Text from a server, fit to show in a reason: only the characters RFC 6749 allows in an
// error code or description, at most a line's worth of them, and none of the sign-in's
// secrets inside (a server that echoes what it was sent must not put them on the screen).
std::optional<QString> quotableServerText(const QString &text, const QStringList &secrets);
