#pragma once

#include "core/model/aws_role.h"

#include <QHash>
#include <QList>
#include <QString>

// Account id -> the readable name the user gave it.
using AccountNames = QHash<QString, QString>;

// "Developer · 123456789012", or the role name alone when the ARN names no account.
QString roleTitle(const AwsRole &role);
// "Payments production · 123456789012" for a named account, else its id.
QString accountTitle(const QString &accountId, const AccountNames &names);
// The roles grouped by account, the named accounts first; within each part the accounts, and
// within each account the roles, keep the portal's order.
QList<AwsRole> groupedByAccount(const QList<AwsRole> &roles, const AccountNames &names);
