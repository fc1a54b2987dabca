#pragma once

#include <QString>

// One role/provider pair offered by an application's AWS role attribute.
class AwsRole {
public:
    AwsRole(QString roleArn, QString principalArn)
        : _roleArn(std::move(roleArn)), _principalArn(std::move(principalArn)) {}

    const QString &roleArn() const { return _roleArn; }
    const QString &principalArn() const { return _principalArn; }

    // The name at the end of an IAM role ARN (its path left out), or the whole roleArn when it
    // is not one, so that a row always has something to show.
    QString roleName() const;
    // The account field of the ARN; empty when roleArn is not an ARN.
    QString accountId() const;

private:
    QString _roleArn;
    QString _principalArn;
};
