/*
 * Turns the typed session duration into seconds or a problem, and seconds back into words.
 */
#include "gui/screens/credentials/duration_field.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

namespace {

// This file's texts, under its own name in the catalogue.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(DurationField)
};

// What STS grants when neither the request nor the application says.
constexpr qint64 stsDefaultSeconds = 3600;

} // namespace

DurationField readDurationField(const QString &text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    // The sign is let through here so that "-5" is answered with the allowed range rather than as
    // no number.
    static const QRegularExpression wholeNumber(
        QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]+")));
    if (!wholeNumber.match(trimmed).hasMatch())
        return {std::nullopt, Text::tr("Not a whole number of seconds")};
    // Too many digits for a qint64 leave this false and get the range message too; 899 is refused,
    // 900 and 43200 pass.
    bool fits = false;
    const qint64 seconds = trimmed.toLongLong(&fits);
    if (!fits || seconds < minimumDurationSeconds || seconds > maximumDurationSeconds)
        return {std::nullopt, Text::tr("Out of range: %1 to %2 seconds")
                                  .arg(minimumDurationSeconds)
                                  .arg(maximumDurationSeconds)};
    return {seconds, {}};
}

QString durationHint(std::optional<qint64> applicationSessionSeconds) {
    return Text::tr("default is %1").arg(applicationSessionSeconds.value_or(stsDefaultSeconds));
}

// Units that come to zero are left out, but 0 itself gives "0 s": 5400 gives "1 h 30 min", 3605
// gives "1 h 5 s".
QString durationText(qint64 seconds) {
    QStringList parts;
    if (seconds >= 3600)
        parts.append(Text::tr("%1 h").arg(seconds / 3600));
    if (seconds % 3600 >= 60)
        parts.append(Text::tr("%1 min").arg(seconds % 3600 / 60));
    if (seconds % 60 != 0 || seconds == 0)
        parts.append(Text::tr("%1 s").arg(seconds % 60));
    return parts.join(u' ');
}
