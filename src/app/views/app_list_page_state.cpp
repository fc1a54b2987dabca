#include "views/app_list_page_state.h"

#include "app_context.h"
#include "views/aws_role_list_page_state.h"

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
    setLoading(true);
    _orvoClient->listMyAwsConsoleApps()
        .then(this, [this](const QList<App> &apps) { _apps = apps; })
        .onFailed(this, [this] { _apps.clear(); })
        .then(this, [this] {
            setLoading(false);
            emit appsChanged();
        });
}

QVariantList AppListPageState::apps() const {
    QVariantList tiles;
    for (const App &app : _apps)
        tiles.append(QVariantMap{{QStringLiteral("name"), app.name()},
                                 {QStringLiteral("hasIconUrl"), app.iconUrl().has_value()},
                                 {QStringLiteral("icon"), loadableIcon(app.iconUrl())}});
    return tiles;
}

void AppListPageState::open(int index) {
    if (index < 0 || index >= _apps.size() || !context().navigator.contains(this))
        return;
    context().navigator.push(new AwsRoleListPageState(context(), _authorization, _apps[index]));
}
