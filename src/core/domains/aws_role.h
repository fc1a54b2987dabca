#pragma once

#include <QString>

// One role/provider pair offered by an application's AWS role attribute.
class AwsRole {
public:
    AwsRole(QString roleArn, QString principalArn)
        : _roleArn(std::move(roleArn)), _principalArn(std::move(principalArn)) {}

    const QString &roleArn() const { return _roleArn; }
    const QString &principalArn() const { return _principalArn; }

private:
    QString _roleArn;
    QString _principalArn;
};
