#pragma once

#include "core/model/app.h"
#include "core/model/aws_role.h"

#include <QList>
#include <QString>

// The names of the applications and roles the portal listed, kept for the shell's completion
// in names.json beside the cached credentials (cache/ of the private runtime folder): names,
// ids and ARNs only, never a secret. Keeping is best effort: a folder or file that cannot be
// trusted keeps nothing and fails nothing.

struct SeenRole {
    QString name;
    QString arn;
};

struct SeenApp {
    QString id;
    QString name;
    QList<SeenRole> roles; // empty until the roles were listed
};

// Nothing when there is no such file, or one that is not this user's alone or not ours.
QList<SeenApp> readSeenNames();

// The applications as listed now; the roles seen before of those still there stay.
void keepSeenApps(const QList<App> &apps);

// The roles of one application as listed now.
void keepSeenRoles(const App &app, const QList<AwsRole> &roles);
