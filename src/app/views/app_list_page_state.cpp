/*
 * Loads the portal's applications, filters them into tiles and opens the next screen for the
 * chosen one, beside a list of recently applied roles. load() fills _apps; apps() and open() both
 * go through shownApps(), so a tile number means the same application in both. Recent roles are a
 * snapshot in _recentRoles, which recentRoles(), openRecent() and forgetRecent() index alike. It
 * is reread on construction, on return to this screen and after a removal.
 */
#include "views/app_list_page_state.h"

#include "app_context.h"
#include "failure_reason.h"
#include "views/aws_assume_role_page_state.h"
#include "views/aws_role_list_page_state.h"
#include "views/list_filter.h"
#include "views/role_labels.h"
#include "when_finished.h"

#include <QVariantMap>

namespace {

// Portal data must not make the program load files or other schemes.
QString loadableIcon(const std::optional<QString> &iconUrl) {
    // Without an icon, or with one that fails the check below, the result is an empty string: a
    // "file" URL gives "", while an "HTTPS" one passes because the scheme is lowercased first.
    if (!iconUrl)
        return {};
    const QUrl url(*iconUrl);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"https" || scheme == u"http") ? *iconUrl : QString();
}

} // namespace

AppListPageState::AppListPageState(AppContext &context, Authorization authorization)
    : ScreenState(QStringLiteral("AppListPage"), context),
      _authorization(std::move(authorization)) {
    // Uses the member _authorization, because the parameter has already been moved from.
    _orvoClient.emplace(context.network, _authorization, context.settings.portalUrl,
                        context.settings.caCertificates);
    _orvoClient->renewRefusedWith(context.renewSignIn);
    readRecentRoles();
    // A role applied on a screen above is among the recent ones when this screen is back on top.
    connect(&context.navigator, &Navigator::depthChanged, this, [this] {
        // depthChanged also fires when a screen is pushed above this one, hence the test for the
        // top. this->context() is spelled out because the constructor's parameter hides the
        // method's name.
        if (this->context().navigator.screens().constLast() == this)
            readRecentRoles();
    });
    load();
}

void AppListPageState::load() {
    setFailure({});
    setLoading(true);
    whenFinished(this, _orvoClient->listMyAwsConsoleApps(),
                 [this](const QFuture<QList<App>> &finished) {
                     QString reason;
                     try {
                         _apps = finished.result();
                     } catch (...) {
                         // A failed reload drops the earlier applications, so the failure is not
                         // shown over an outdated list.
                         _apps.clear();
                         reason = failureReason(std::current_exception());
                     }
                     setLoading(false);
                     if (!reason.isEmpty())
                         setFailure(reason, true);
                     else if (_apps.isEmpty())
                         setFailure(QStringLiteral("No AWS applications are assigned to you."));
                     // Emitted after a failure too, since _apps has changed and both apps and
                     // noMatch are computed from it.
                     emit appsChanged();
                 });
}

// Ignored while loading, so that two answers cannot compete to fill _apps.
void AppListPageState::retry() {
    if (!isLoading())
        load();
}

QList<App> AppListPageState::shownApps() const {
    QList<App> shown;
    for (const App &app : _apps)
        if (matchesFilter({app.name()}, _filter))
            shown.append(app);
    return shown;
}

QVariantList AppListPageState::apps() const {
    QVariantList tiles;
    // hasIconUrl tells whether the portal sent an icon address, even a refused one: a refused
    // address gives hasIconUrl true with an empty icon.
    for (const App &app : shownApps())
        tiles.append(QVariantMap{{QStringLiteral("name"), app.name()},
                                 {QStringLiteral("hasIconUrl"), app.iconUrl().has_value()},
                                 {QStringLiteral("icon"), loadableIcon(app.iconUrl())}});
    return tiles;
}

// Stays empty when _apps itself is empty, a case load() reports as a failure. With three
// applications and a filter that matches none, the message appears.
QString AppListPageState::noMatch() const {
    return !_apps.isEmpty() && shownApps().isEmpty()
               ? QStringLiteral("No application matches the filter.")
               : QString();
}

void AppListPageState::setFilter(const QString &text) {
    if (_filter == text)
        return;
    _filter = text;
    // Two signals are needed: the filter property has its own, while apps and noMatch follow
    // appsChanged.
    emit filterChanged();
    emit appsChanged();
}

void AppListPageState::readRecentRoles() {
    _recentRoles = context().recentRoles.list();
    emit recentRolesChanged();
}

QVariantList AppListPageState::recentRoles() const {
    const AccountNames &names = context().settings.accountNames;
    QVariantList entries;
    for (const RecentRole &recent : _recentRoles) {
        const AwsRole role(recent.roleArn, recent.principalArn);
        // The account name goes first if the settings have one. For an account named "Prod",
        // application "Portal" and profile "dev", the detail reads "Prod · Portal · profile dev".
        QStringList detail{recent.appName, QStringLiteral("profile ") + recent.profile};
        if (names.contains(role.accountId()))
            detail.prepend(names.value(role.accountId()));
        entries.append(QVariantMap{{QStringLiteral("title"), roleTitle(role)},
                                   {QStringLiteral("detail"), detail.join(QStringLiteral(" · "))}});
    }
    return entries;
}

void AppListPageState::openRecent(int index) {
    // The index comes from QML and may be outdated, and the screen may already have left the
    // navigator; both cases are ignored.
    if (index < 0 || index >= _recentRoles.size() || !context().navigator.contains(this))
        return;
    const RecentRole &recent = _recentRoles[index];
    // The App is rebuilt from the remembered fields, without an icon. Passing recent.profile as
    // the last argument makes the new screen write the credentials there once they arrive.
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
        setFailure(QStringLiteral("The recent role could not be removed: %1").arg(error.message()));
    }
    // Reread after a failure as well, so the list shows what is really remembered. The reference
    // taken above must not be used past this call, which replaces _recentRoles.
    readRecentRoles();
}

void AppListPageState::open(int tile) {
    // The tile counts within the filtered list: if the filter leaves two of five applications,
    // tile 1 is the second of those two and tile 2 is out of range.
    const QList<App> shown = shownApps();
    if (tile < 0 || tile >= shown.size() || !context().navigator.contains(this))
        return;
    context().navigator.push(new AwsRoleListPageState(context(), _authorization, shown[tile]));
}
