#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QUrl>

// Where STS requests go and the region their signature names.
struct StsEndpoint {
    QUrl url;
    QString signingRegion;
};

// Partitions with their own STS get that region's endpoint; every other region uses the global
// one, signed for us-east-1. AWS_ENDPOINT_URL_STS, then AWS_ENDPOINT_URL, replace the URL only;
// a value that is not an http(s) URL throws FormatError.
StsEndpoint resolveStsEndpoint(const QString &region, const QProcessEnvironment &environment);
