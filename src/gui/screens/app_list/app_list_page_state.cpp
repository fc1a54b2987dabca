/*
 * Backs the grid of applications and the recent roles above it. The constructor shows the recent
 * roles first and then starts loading the applications, which fetch() turns into rows for _apps.
 * An action that opens a screen checks that this state is still on the stack, builds the next
 * state with the same authorization and pushes it. The recent roles hide while a filter is typed,
 * so filter and list changes both emit showsRecentRolesChanged.
 */
#include "gui/screens/app_list/app_list_page_state.h"

#include "core/road/seen_names.h"
#include "gui/app_context.h"
#include "gui/screens/credentials/aws_assume_role_page_state.h"
#include "gui/screens/role_list/aws_role_list_page_state.h"
#include "gui/screens/role_list/role_labels.h"

AppListPageState::AppListPageState(AppContext &context, Authorization authorization)
    : ListPageState(Kind::AppListPage, context, authorization,
                    tr("No AWS applications are assigned to you."),
                    tr("No application matches the filter.")),
      _authorization(std::move(authorization)) {
    filterRows(_apps);
    connect(this, &ListPageState::filterChanged, this, &AppListPageState::showsRecentRolesChanged);
    readRecentRoles();
    // A role applied on a screen above is among the recent ones when this screen is back on top.
    connect(&context.navigator, &Navigator::depthChanged, this, [this] {
        // The stack holds at least one screen whenever depthChanged is emitted, so constLast() has
        // something to return.
        if (this->context().navigator.screens().constLast() == this)
            readRecentRoles();
    });
    fetch();
}

void AppListPageState::fetch() {
    load(orvoClient().listMyAwsConsoleApps(), _apps, [](const QList<App> &apps) {
        // For the shell's completion of --app.
        keepSeenApps(apps);
        QList<AppRow> rows;
        for (const App &app : apps)
            rows.append({app});
        return rows;
    });
}

bool AppListPageState::showsRecentRoles() const {
    // A filter of blanks alone counts as none, just as matchesFilter() trims it.
    return _recentRows.rowCount() > 0 && filter().trimmed().isEmpty();
}

void AppListPageState::readRecentRoles() {
    const AccountNames &names = context().settings.accountNames;
    QList<RecentRoleRow> rows;
    for (const RecentRole &recent : context().recentRoles.list()) {
        const AwsRole role(recent.roleArn, recent.principalArn);
        QStringList detail{recent.appName, tr("profile %1").arg(recent.profile)};
        // With an account named Prod the detail reads "Prod · Shop · profile dev"; without a name
        // it starts at the application, Shop.
        if (names.contains(role.accountId()))
            detail.prepend(names.value(role.accountId()));
        rows.append({recent, roleTitle(role), detail.join(QStringLiteral(" · "))});
    }
    _recentRows.setRows(std::move(rows));
    emit showsRecentRolesChanged();
}

void AppListPageState::openRecent(int index) {
    if (AwsAssumeRolePageState *screen = recentScreen(index, true))
        context().navigator.push(screen);
}

void AppListPageState::openRecentConsole(int index) {
    if (AwsAssumeRolePageState *screen = recentScreen(index, false)) {
        // The new state began its fetch in its constructor; this makes the console open once the
        // credentials are there.
        screen->openConsoleOnArrival();
        context().navigator.push(screen);
    }
}

AwsAssumeRolePageState *AppListPageState::recentScreen(int index, bool applying) {
    if (!showsRecentRoles() || index < 0 || index >= _recentRows.rowCount() ||
        !context().navigator.contains(this))
        return nullptr;
    const RecentRole &recent = _recentRows.row(index).recent;
    // The new state has no owner until push() adopts it, so a caller must push whatever it gets.
    return new AwsAssumeRolePageState(
        context(), _authorization,
        App(recent.appId, recent.appName, std::nullopt, QStringLiteral("aws-console")),
        AwsRole(recent.roleArn, recent.principalArn), recent.durationSeconds,
        applying ? std::optional(recent.profile) : std::nullopt);
}

void AppListPageState::forgetRecent(int index) {
    if (index < 0 || index >= _recentRows.rowCount())
        return;
    const RecentRole recent = _recentRows.row(index).recent;
    try {
        context().recentRoles.forget(recent.appId, recent.roleArn);
    } catch (const FileError &error) {
        setFailure(tr("The recent role could not be removed: %1").arg(error.message()));
    }
    readRecentRoles();
}

void AppListPageState::open(int tile) {
    // A tile counts shown rows, while app counts the rows of _apps: if the filter leaves rows 2
    // and 5, tile 1 gives 5.
    const int app = sourceRow(tile);
    if (app < 0 || !context().navigator.contains(this))
        return;
    context().navigator.push(
        new AwsRoleListPageState(context(), _authorization, _apps.row(app).app));
}
