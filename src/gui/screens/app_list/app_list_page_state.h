#pragma once

#include "core/auth/authorization.h"
#include "core/model/app.h"
#include "gui/models/app_rows.h"
#include "gui/models/recent_role_rows.h"
#include "gui/screens/list_page_state.h"

// The application grid, its rows AppRows, under the recent roles.
class AwsAssumeRolePageState;

class AppListPageState : public ListPageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Screens are created by navigation")
    // The roles applied most recently, newest first.
    Q_PROPERTY(QAbstractItemModel *recentRoles READ recentRoles CONSTANT)
    // Whether the recent roles are on the screen: there are some and no filter is typed, so
    // that a key meant for the filtered tiles never applies one.
    Q_PROPERTY(bool showsRecentRoles READ showsRecentRoles NOTIFY showsRecentRolesChanged)

public:
    AppListPageState(AppContext &context, Authorization authorization);

    QAbstractItemModel *recentRoles() { return &_recentRows; }
    bool showsRecentRoles() const;

    // Opens the Role selection screen for the app of this shown tile.
    Q_INVOKABLE void open(int tile);
    // Opens the Credentials screen for this recent role, which applies them to its profile;
    // only while the recent roles are shown.
    Q_INVOKABLE void openRecent(int index);
    // Opens the Credentials screen for this recent role, which opens the AWS console with the
    // credentials it gets (and writes no file); only while the recent roles are shown.
    Q_INVOKABLE void openRecentConsole(int index);
    Q_INVOKABLE void forgetRecent(int index);

signals:
    void showsRecentRolesChanged();

private:
    void fetch() override;
    void readRecentRoles();
    // The Credentials screen for a shown recent role, applying to its profile or not; none
    // when the index or the moment does not fit.
    AwsAssumeRolePageState *recentScreen(int index, bool applying);

    Authorization _authorization;
    AppRowsModel _apps;
    RecentRoleRowsModel _recentRows;
};
