#pragma once

#include "core/settings/recent_roles.h"
#include "gui/models/rows_model.h"

// A role applied recently, above the application grid.
struct RecentRoleRow {
    // title, "Developer · 123456789012"; detail, the account's name, the application and the
    // profile.
    enum Role { TitleRole = searchedTextsRole + 1, DetailRole };

    RecentRole recent;
    QString title;
    QString detail;

    static QHash<int, QByteArray> roleNames() {
        return {{TitleRole, "title"}, {DetailRole, "detail"}};
    }
    QVariant value(Role role) const {
        switch (role) {
        case TitleRole:
            return title;
        case DetailRole:
            return detail;
        }
        return {};
    }
    // Never filtered.
    QStringList searched() const { return {}; }
};

using RecentRoleRowsModel = RowsModel<RecentRoleRow>;
