#pragma once

#include <QDateTime>
#include <QString>

// How long credentials have left, as the Credentials screen words it.
struct ExpiryCountdown {
    QString text;         // "expires in 42 min, at 14:05" (local time), or "expired"
    bool warning = false; // in the last five minutes, and once expired
};

// Minutes are counted up, so that "expires in 1 min" holds until the very end; an invalid
// expiration gives an empty text.
ExpiryCountdown expiryCountdown(const QDateTime &now, const QDateTime &expiration);

// How long before expiry the warning starts and Keep fresh renews.
constexpr qint64 expiryWarningSeconds = 5 * 60;
