#pragma once

#include <QDateTime>
#include <QString>

// Temporary AWS credentials from STS; never changed after construction.
struct Credentials {
    QString AccessKeyId;
    QDateTime Expiration; // UTC
    QString SecretAccessKey;
    QString SessionToken;
    // Expiration as STS wrote it, with all its fraction digits (QDateTime keeps milliseconds).
    QString ExpirationText;
};
