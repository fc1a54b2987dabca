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
    // One map per tile: name, and icon ("" for none, or a URL safe to load).
    Q_PROPERTY(QVariantList apps READ apps NOTIFY appsChanged)

public:
    AppListPageState(AppContext &context, Authorization authorization);

    QVariantList apps() const;
    // Opens the Role selection screen for the app of this tile.
    Q_INVOKABLE void open(int index);

signals:
    void appsChanged();

private:
    Authorization _authorization;
    std::optional<OrvoClient> _orvoClient;
    QList<App> _apps;
};
