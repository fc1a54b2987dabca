/*
 * Builds the texts that name a role or an account, and sorts roles so that those of one account
 * stand together.
 */
#include "gui/screens/role_list/role_labels.h"

#include <QCoreApplication>
#include <algorithm>

namespace {

// This file's texts, under its own name in the catalogue.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(RoleLabels)
};

const QString separator = QStringLiteral(" · ");

} // namespace

QString roleTitle(const AwsRole &role) {
    const QString accountId = role.accountId();
    return accountId.isEmpty() ? role.roleName() : role.roleName() + separator + accountId;
}

QString accountTitle(const QString &accountId, const AccountNames &names) {
    if (accountId.isEmpty())
        return Text::tr("Roles without an account");
    const QString name = names.value(accountId);
    return name.isEmpty() ? accountId : name + separator + accountId;
}

QList<AwsRole> groupedByAccount(const QList<AwsRole> &roles, const AccountNames &names) {
    // Numbers each account by its first appearance: the map's size before the insert is the next
    // free number.
    QHash<QString, qsizetype> firstSeen;
    for (const AwsRole &role : roles)
        if (!firstSeen.contains(role.accountId()))
            firstSeen.insert(role.accountId(), firstSeen.size());
    // false sorts before true, so named accounts lead. For accounts A, B, A, C with only B named,
    // the ranks are (true, 0), (false, 1), (true, 0), (true, 2), giving B, A, A, C.
    const auto rank = [&](const AwsRole &role) {
        const QString accountId = role.accountId();
        return std::pair(!names.contains(accountId), firstSeen.value(accountId));
    };
    QList<AwsRole> grouped = roles;
    // Roles of one account have equal ranks, so only a stable sort keeps their order.
    std::stable_sort(grouped.begin(), grouped.end(),
                     [&](const AwsRole &a, const AwsRole &b) { return rank(a) < rank(b); });
    return grouped;
}
