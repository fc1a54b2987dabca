#pragma once

#include <QDateTime>
#include <QString>

// How long credentials have left, as the Credentials screen words it.
struct ExpiryCountdown {
    QString text;         // "expires in 42 min, at 14:05" (local time), or "expired"
    bool warning = false; // in the last five minutes, and once expired
    // When the text next changes, in milliseconds from now; 0 once it never will.
    qint64 changesInMs = 0;
};

// The time left is rounded down, whole minutes, then whole seconds in the last minute, so
// that it never claims more than is left; an invalid expiration gives an empty text.
ExpiryCountdown expiryCountdown(const QDateTime &now, const QDateTime &expiration);

// Less than a second left counts as expired: nothing could use the credentials in time.
bool hasExpired(const QDateTime &now, const QDateTime &expiration);

// How long before expiry the warning starts and Keep fresh renews.
constexpr qint64 expiryWarningSeconds = 5 * 60;
