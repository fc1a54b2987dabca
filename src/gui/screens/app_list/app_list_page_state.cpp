#include "gui/screens/app_list/app_list_page_state.h"

#include "gui/app_context.h"
#include "gui/screens/credentials/aws_assume_role_page_state.h"
#include "gui/screens/role_list/aws_role_list_page_state.h"
#include "gui/screens/role_list/role_labels.h"

namespace {

// Portal data must not make the program load files or other schemes.
QString loadableIcon(const std::optional<QString> &iconUrl) {
    if (!iconUrl)
        return {};
    const QUrl url(*iconUrl);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"https" || scheme == u"http") ? *iconUrl : QString();
}

// The letter a tile without an icon shows: the name's first letter or digit, upper case.
QString initialOf(const QString &name) {
    for (const QChar c : name)
        if (c.isLetterOrNumber())
            return c.toUpper();
    return {};
}

} // namespace

AppListPageState::AppListPageState(AppContext &context, Authorization authorization)
    : ListPageState(QStringLiteral("AppListPage"), context, authorization,
                    {"name", "initial", "icon"}, tr("No AWS applications are assigned to you."),
                    tr("No application matches the filter.")),
      _authorization(std::move(authorization)), _recentRows({"title", "detail"}) {
    connect(this, &ListPageState::filterChanged, this, &AppListPageState::showsRecentRolesChanged);
    readRecentRoles();
    // A role applied on a screen above is among the recent ones when this screen is back on top.
    connect(&context.navigator, &Navigator::depthChanged, this, [this] {
        if (this->context().navigator.screens().constLast() == this)
            readRecentRoles();
    });
    fetch();
}

void AppListPageState::fetch() {
    _apps.clear();
    load(orvoClient().listMyAwsConsoleApps(), [this](const QList<App> &apps) {
        _apps = apps;
        QList<ListRow> rows;
        for (const App &app : apps)
            rows.append(
                {{app.name(), initialOf(app.name()), loadableIcon(app.iconUrl())}, {app.name()}});
        return rows;
    });
}

bool AppListPageState::showsRecentRoles() const {
    return !_recentRoles.isEmpty() && filter().trimmed().isEmpty();
}

void AppListPageState::readRecentRoles() {
    const AccountNames &names = context().settings.accountNames;
    _recentRoles = context().recentRoles.list();
    QList<ListRow> rows;
    for (const RecentRole &recent : _recentRoles) {
        const AwsRole role(recent.roleArn, recent.principalArn);
        QStringList detail{recent.appName, tr("profile %1").arg(recent.profile)};
        if (names.contains(role.accountId()))
            detail.prepend(names.value(role.accountId()));
        rows.append({{roleTitle(role), detail.join(QStringLiteral(" · "))}, {}});
    }
    _recentRows.setRows(std::move(rows));
    emit showsRecentRolesChanged();
}

void AppListPageState::openRecent(int index) {
    if (!showsRecentRoles() || index < 0 || index >= _recentRoles.size() ||
        !context().navigator.contains(this))
        return;
    const RecentRole &recent = _recentRoles[index];
    context().navigator.push(new AwsAssumeRolePageState(
        context(), _authorization,
        App(recent.appId, recent.appName, std::nullopt, QStringLiteral("aws-console")),
        AwsRole(recent.roleArn, recent.principalArn), recent.durationSeconds, recent.profile));
}

void AppListPageState::forgetRecent(int index) {
    if (index < 0 || index >= _recentRoles.size())
        return;
    const RecentRole &recent = _recentRoles[index];
    try {
        context().recentRoles.forget(recent.appId, recent.roleArn);
    } catch (const FileError &error) {
        setFailure(tr("The recent role could not be removed: %1").arg(error.message()));
    }
    readRecentRoles();
}

void AppListPageState::open(int tile) {
    const int app = sourceRow(tile);
    if (app < 0 || !context().navigator.contains(this))
        return;
    context().navigator.push(new AwsRoleListPageState(context(), _authorization, _apps[app]));
}
