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

// The hint in the empty field: the duration STS applies then, which is the application's own
// session duration when it sets one, else STS's default of an hour.
QString durationHint(std::optional<qint64> applicationSessionSeconds);

// "1 h", "1 h 30 min", "15 min", "16 min 40 s".
QString durationText(qint64 seconds);
