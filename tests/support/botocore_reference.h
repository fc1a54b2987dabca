#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

struct ReferenceSignature {
    QByteArray canonicalRequest;
    QByteArray stringToSign;
    QByteArray authorization;
    QString errorText; // empty when botocore ran
};

// Signs with botocore's SigV4 at the frozen amzDate. The headers are those set before signing,
// except X-Amz-Date and X-Amz-Security-Token, which botocore adds itself.
ReferenceSignature botocoreSignature(const QByteArray &url, const QByteArray &body,
                                     const QList<std::pair<QByteArray, QByteArray>> &headers,
                                     const QByteArray &amzDate, const QString &accessKeyId,
                                     const QString &secretAccessKey, const QString &sessionToken,
                                     const QByteArray &region = "us-east-1");
