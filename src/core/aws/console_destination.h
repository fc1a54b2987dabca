#pragma once

#include "core/aws/console_partition.h"

#include <QProcessEnvironment>
#include <QString>
#include <QUrl>
#include <optional>

// Where in the console the sign-in lands: a service's home (the console's own home when no
// service is named) in a region, or a page the user names.
struct ConsoleTarget {
    QString region;  // chosen by consoleRegion
    QString service; // s3, ec2, …; empty for the console's home
    QString url;     // a whole console URL instead of region and service
};

// The region asked for, else AWS_REGION, AWS_DEFAULT_REGION, else the STS region. Throws
// InvalidArgumentError naming where a malformed region came from.
QString consoleRegion(const std::optional<QString> &asked, const QProcessEnvironment &environment,
                      const QString &stsRegion);

// Throws InvalidArgumentError ("service") unless it is lower-case letters, digits and dashes.
void checkServiceName(const QString &service);

// The destination URL for the partition. A whole URL must be https on the partition's console
// host or a subdomain of it, with no user, password or other port, so that the sign-in can
// only be sent on into the console; otherwise InvalidArgumentError ("destination").
QUrl consoleDestination(const ConsolePartition &partition, const ConsoleTarget &target);
