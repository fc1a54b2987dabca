#pragma once

#include "core/model/aws_role.h"
#include "gui/models/rows_model.h"

// A row of the role list.
struct RoleRow {
    // title, the role's name; arn; account, the heading of the row's group, which names the
    // account.
    enum Role { TitleRole = searchedTextsRole + 1, ArnRole, AccountRole };

    AwsRole role;
    QString accountTitle;
    // The readable name the user gave the account; "" for none.
    QString accountName;

    static QHash<int, QByteArray> roleNames() {
        return {{TitleRole, "title"}, {ArnRole, "arn"}, {AccountRole, "account"}};
    }
    QVariant value(Role wanted) const {
        switch (wanted) {
        case TitleRole:
            return role.roleName();
        case ArnRole:
            return role.roleArn();
        case AccountRole:
            return accountTitle;
        }
        return {};
    }
    QStringList searched() const { return {role.roleName(), role.accountId(), accountName}; }
};

using RoleRowsModel = RowsModel<RoleRow>;
