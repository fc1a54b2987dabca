#pragma once

#include "domains/app.h"
#include "domains/authorization.h"
#include "infrastructures/orvo/orvo_client.h"
#include "screen_state.h"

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

public:
    AppListPageState(AppContext &context, Authorization authorization);

    QVariantList apps() const;
    QString noMatch() const;
    const QString &filter() const { return _filter; }
    void setFilter(const QString &text);

    // Opens the Role selection screen for the app of this tile.
    Q_INVOKABLE void open(int tile);
    void retry() override;

signals:
    void appsChanged();
    void filterChanged();

private:
    void load();
    QList<App> shownApps() const;

    Authorization _authorization;
    std::optional<OrvoClient> _orvoClient;
    QList<App> _apps;
    QString _filter;
};
