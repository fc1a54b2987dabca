#pragma once

#include "core/model/app.h"
#include "core/model/aws_role.h"

#include <QList>

// Picks what a command names out of what the portal offers. Both throw CommandFailure with
// NotFound, naming what was asked for and, when it is ambiguous, how to be exact.

// APP is an application id, or its exact name.
App chooseApp(const QList<App> &apps, const QString &idOrName);

// ROLE is a role ARN, or a role name that only one of the roles has.
AwsRole chooseRole(const QList<AwsRole> &roles, const QString &arnOrName);
