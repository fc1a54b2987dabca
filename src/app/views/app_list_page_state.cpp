#include "views/app_list_page_state.h"

#include "app_context.h"
#include "failure_reason.h"
#include "views/aws_role_list_page_state.h"
#include "views/list_filter.h"
#include "when_finished.h"

#include <QVariantMap>

namespace {

// Portal data must not make the program load files or other schemes.
QString loadableIcon(const std::optional<QString> &iconUrl) {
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
    _orvoClient.emplace(context.network, _authorization, context.settings.portalUrl,
                        context.settings.caCertificates);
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
                         _apps.clear();
                         reason = failureReason(std::current_exception());
                     }
                     setLoading(false);
                     if (!reason.isEmpty())
                         setFailure(reason, true);
                     else if (_apps.isEmpty())
                         setFailure(QStringLiteral("No AWS applications are assigned to you."));
                     emit appsChanged();
                 });
}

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
    for (const App &app : shownApps())
        tiles.append(QVariantMap{{QStringLiteral("name"), app.name()},
                                 {QStringLiteral("hasIconUrl"), app.iconUrl().has_value()},
                                 {QStringLiteral("icon"), loadableIcon(app.iconUrl())}});
    return tiles;
}

QString AppListPageState::noMatch() const {
    return !_apps.isEmpty() && shownApps().isEmpty()
               ? QStringLiteral("No application matches the filter.")
               : QString();
}

void AppListPageState::setFilter(const QString &text) {
    if (_filter == text)
        return;
    _filter = text;
    emit filterChanged();
    emit appsChanged();
}

void AppListPageState::open(int tile) {
    const QList<App> shown = shownApps();
    if (tile < 0 || tile >= shown.size() || !context().navigator.contains(this))
        return;
    context().navigator.push(new AwsRoleListPageState(context(), _authorization, shown[tile]));
}
