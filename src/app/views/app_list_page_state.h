#pragma once

#include "domains/authorization.h"
#include "screen_state.h"

class AppListPageState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Screens are created by navigation")

public:
    AppListPageState(AppContext &context, Authorization authorization);

    const Authorization &authorization() const { return _authorization; }

private:
    Authorization _authorization;
};
