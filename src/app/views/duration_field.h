#pragma once

#include <QString>
#include <optional>

// The lifetimes STS accepts for AssumeRoleWithSAML, in seconds.
inline constexpr qint64 minimumDurationSeconds = 900;
inline constexpr qint64 maximumDurationSeconds = 43'200;

// What the duration field holds: nothing (STS applies its default), a duration STS accepts,
// or a problem to show beside the field, while which no role opens.
struct DurationField {
    std::optional<qint64> seconds;
    QString problem;
};

// A whole decimal number, white space around it allowed; empty means nothing.
DurationField readDurationField(const QString &text);
