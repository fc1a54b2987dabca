/*
 * Turns the typed duration into seconds, an empty result, or a problem text, checking the form
 * before the range.
 */
#include "views/duration_field.h"

#include <QRegularExpression>

DurationField readDurationField(const QString &text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    static const QRegularExpression wholeNumber(
        QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]+")));
    if (!wholeNumber.match(trimmed).hasMatch())
        return {std::nullopt, QStringLiteral("Not a whole number of seconds")};
    bool fits = false;
    // The pattern admits signs and any number of digits, so "-5" and a number too large for 64
    // bits both end up as out of range.
    const qint64 seconds = trimmed.toLongLong(&fits);
    if (!fits || seconds < minimumDurationSeconds || seconds > maximumDurationSeconds)
        return {std::nullopt, QStringLiteral("Out of range: %1 to %2 seconds")
                                  .arg(minimumDurationSeconds)
                                  .arg(maximumDurationSeconds)};
    return {seconds, {}};
}
