#include "views/app_list_page_state.h"

AppListPageState::AppListPageState(AppContext &context, Authorization authorization)
    : ScreenState(QStringLiteral("AppListPage"), context),
      _authorization(std::move(authorization)) {}
