#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QUrl>

// Where a role of one AWS partition signs in to the web console, and the console itself.
struct ConsolePartition {
    QString name; // aws, aws-cn, aws-us-gov
    QUrl signInBase;
    QUrl consoleBase;
};

// The partition named by a role ARN ("arn:aws-cn:iam::…"). Throws InvalidArgumentError
// ("roleArn") for a text that is no ARN or a partition without a known console.
ConsolePartition consolePartitionOf(const QString &roleArn);

// The partition's sign-in base, unless AWS_ENDPOINT_URL_SIGNIN replaces it: an https URL, or
// http to a loopback host. Throws FormatError naming the variable for any other value.
QUrl federationBase(const ConsolePartition &partition, const QProcessEnvironment &environment);
