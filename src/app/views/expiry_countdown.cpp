/*
 * Words the time between two given instants and decides the warning, without reading the clock
 * itself.
 */
#include "views/expiry_countdown.h"

ExpiryCountdown expiryCountdown(const QDateTime &now, const QDateTime &expiration) {
    if (!expiration.isValid() || !now.isValid())
        return {};
    const qint64 secondsLeft = now.secsTo(expiration);
    if (secondsLeft <= 0)
        return {QStringLiteral("expired"), true};
    // 61 seconds give (61 + 59) / 60 = 2 minutes; 3541 seconds already give 60, shown as "1 h 0
    // min".
    const qint64 minutesLeft = (secondsLeft + 59) / 60;
    const QString left =
        minutesLeft < 60
            ? QStringLiteral("%1 min").arg(minutesLeft)
            : QStringLiteral("%1 h %2 min").arg(minutesLeft / 60).arg(minutesLeft % 60);
    return {QStringLiteral("expires in %1, at %2")
                .arg(left, expiration.toLocalTime().toString(QStringLiteral("HH:mm"))),
            secondsLeft <= expiryWarningSeconds};
}
