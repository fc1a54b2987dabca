#pragma once

#include <QString>
#include <optional>

// The value of one query parameter of a redirect URL: parts split at "&" and at the first "=",
// "+" read as a space, percent escapes as UTF-8, the last occurrence winning. Nothing when the
// URL does not parse, holds an invalid escape, or lacks the parameter.
std::optional<QString> redirectQueryValue(const QString &url, const QString &name);
