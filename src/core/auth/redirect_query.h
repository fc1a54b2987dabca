#pragma once

#include <QHash>
#include <QString>
#include <optional>

// The query parameters of a redirect URL: parts split at "&" and at the first "=", "+" read as
// a space, percent escapes as UTF-8, the last occurrence of a name winning. Nothing when the
// URL does not parse or holds an invalid escape.
std::optional<QHash<QString, QString>> redirectQuery(const QString &url);
