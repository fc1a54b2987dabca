#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

struct AssumeRoleWithSamlArguments {
    QString roleArn;
    QString principalArn;
    QString samlAssertion; // sent as the portal gave it, never encoded twice
    std::optional<qint64> durationSeconds;
};

// Throws InvalidArgumentError for a length out of bounds, RangeError for the duration; the
// first failing test, in the order principalArn, roleArn, samlAssertion, durationSeconds.
void checkArguments(const AssumeRoleWithSamlArguments &arguments);

// The AWS Query form body, pairs sorted, each name and value percent-encoded.
QByteArray formBody(const AssumeRoleWithSamlArguments &arguments);
