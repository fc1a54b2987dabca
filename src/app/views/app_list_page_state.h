#pragma once

#include "domains/app.h"
#include "domains/authorization.h"
#include "infrastructures/orvo/orvo_client.h"
#include "screen_state.h"
#include "settings/recent_roles.h"

#include <QVariantList>
#include <optional>

class AppListPageState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Screens are created by navigation")
    // One map per tile the filter lets through: name, and icon ("" for none, or a URL safe to
    // load).
    Q_PROPERTY(QVariantList apps READ apps NOTIFY appsChanged)
    // A line in place of the grid when the filter hides every application; else "".
    Q_PROPERTY(QString noMatch READ noMatch NOTIFY appsChanged)
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged)
    // The roles applied most recently, newest first. One map per entry: title
    // ("Developer · 123456789012") and detail (account name, application, profile).
    Q_PROPERTY(QVariantList recentRoles READ recentRoles NOTIFY recentRolesChanged)

public:
    AppListPageState(AppContext &context, Authorization authorization);

    QVariantList apps() const;
    QString noMatch() const;
    const QString &filter() const { return _filter; }
    void setFilter(const QString &text);

    QVariantList recentRoles() const;

    // Opens the Role selection screen for the app of this tile.
    Q_INVOKABLE void open(int tile);
    // Opens the Credentials screen for this recent role, which applies them to its profile.
    Q_INVOKABLE void openRecent(int index);
    Q_INVOKABLE void forgetRecent(int index);
    void retry() override;

signals:
    void appsChanged();
    void filterChanged();
    void recentRolesChanged();

private:
    void load();
    QList<App> shownApps() const;
    void readRecentRoles();

    Authorization _authorization;
    std::optional<OrvoClient> _orvoClient;
    QList<App> _apps;
    QString _filter;
    QList<RecentRole> _recentRoles;
};
