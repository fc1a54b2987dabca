/*
 * Words the time left until an expiration and works out how long that wording stays true, so that
 * a caller can sleep until then.
 */
#include "gui/screens/credentials/expiry_countdown.h"

#include <QCoreApplication>
#include <algorithm>

namespace {

// This file's texts, under its own name in the catalogue.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(ExpiryCountdown)
};

constexpr qint64 msPerSecond = 1000;
constexpr qint64 msPerMinute = 60 * msPerSecond;
// A clock that stands still (or a late timer) must not make the countdown spin.
constexpr qint64 shortestWaitMs = 50;

} // namespace

bool hasExpired(const QDateTime &now, const QDateTime &expiration) {
    return now.msecsTo(expiration) < msPerSecond;
}

ExpiryCountdown expiryCountdown(const QDateTime &now, const QDateTime &expiration) {
    // Checked first, because msecsTo() gives 0 for an invalid time, which would read as expired.
    if (!expiration.isValid() || !now.isValid())
        return {};
    const qint64 msLeft = now.msecsTo(expiration);
    if (hasExpired(now, expiration))
        return {Text::tr("expired"), true};
    // The wait is the remainder of the unit shown plus 1 ms: with 90,500 ms left the text says "1
    // min" and the wait is 30,501 ms, after which 59,999 ms remain and "59 s" is due.
    const qint64 unit = msLeft < msPerMinute ? msPerSecond : msPerMinute;
    const qint64 minutesLeft = msLeft / msPerMinute;
    const QString left = msLeft < msPerMinute ? Text::tr("%1 s").arg(msLeft / msPerSecond)
                         : minutesLeft < 60
                             ? Text::tr("%1 min").arg(minutesLeft)
                             : Text::tr("%1 h %2 min").arg(minutesLeft / 60).arg(minutesLeft % 60);
    return {Text::tr("expires in %1, at %2")
                .arg(left, expiration.toLocalTime().toString(QStringLiteral("HH:mm"))),
            msLeft <= expiryWarningSeconds * msPerSecond,
            std::max(msLeft % unit + 1, shortestWaitMs)};
}
