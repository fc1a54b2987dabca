#include "cli/portal_choice.h"

#include "cli/exit_status.h"

App chooseApp(const QList<App> &apps, const QString &idOrName) {
    for (const App &app : apps)
        if (app.id() == idOrName)
            return app;
    QList<App> named;
    for (const App &app : apps)
        if (app.name() == idOrName)
            named.append(app);
    if (named.size() == 1)
        return named.constFirst();
    if (named.isEmpty())
        throw CommandFailure(ExitStatus::NotFound,
                             QStringLiteral("no AWS application has the id or name \"%1\"; "
                                            "`quillmere apps` lists them")
                                 .arg(idOrName));
    throw CommandFailure(ExitStatus::NotFound,
                         QStringLiteral("%1 applications are named \"%2\"; give its id")
                             .arg(named.size())
                             .arg(idOrName));
}

AwsRole chooseRole(const QList<AwsRole> &roles, const QString &arnOrName) {
    for (const AwsRole &role : roles)
        if (role.roleArn() == arnOrName)
            return role;
    QList<AwsRole> named;
    for (const AwsRole &role : roles)
        if (role.roleName() == arnOrName)
            named.append(role);
    if (named.size() == 1)
        return named.constFirst();
    if (named.isEmpty())
        throw CommandFailure(ExitStatus::NotFound,
                             QStringLiteral("the application offers no role \"%1\"; "
                                            "`quillmere roles` lists them")
                                 .arg(arnOrName));
    throw CommandFailure(
        ExitStatus::NotFound,
        QStringLiteral("%1 roles are named \"%2\"; give its ARN").arg(named.size()).arg(arnOrName));
}
