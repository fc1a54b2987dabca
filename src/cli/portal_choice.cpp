/*
 * Resolves the text a command was given to one application or role. Both choosers share one
 * lookup, which tries the exact key first and then the exact name. It hands back either the item
 * or the number of items sharing the name, and that number selects the error message.
 */
#include "cli/portal_choice.h"

#include "cli/exit_status.h"

#include <functional>
#include <optional>
#include <utility>

namespace {

// The item whose key is the wanted text, else the one item whose name is; nothing when none or
// several have that name, with how many do.
template <typename Item, typename Key, typename Name>
std::pair<std::optional<Item>, qsizetype> keyedOrNamed(const QList<Item> &items,
                                                       const QString &wanted, Key key, Name name) {
    // Keys are searched through the whole list before any name, so an item whose name equals
    // another's key cannot hide it.
    for (const Item &item : items)
        if (std::invoke(key, item) == wanted)
            return {item, 1};
    QList<Item> named;
    for (const Item &item : items)
        if (std::invoke(name, item) == wanted)
            named.append(item);
    if (named.size() == 1)
        return {named.constFirst(), 1};
    // The count here is 0 or at least 2, never 1, which lets callers tell an unknown name from an
    // ambiguous one.
    return {std::nullopt, named.size()};
}

} // namespace

App chooseApp(const QList<App> &apps, const QString &idOrName) {
    const auto [app, named] = keyedOrNamed(apps, idOrName, &App::id, &App::name);
    if (app)
        return *app;
    if (named == 0)
        throw CommandFailure(ExitStatus::NotFound,
                             QStringLiteral("no AWS application has the id or name \"%1\"; "
                                            "`quillmere apps` lists them")
                                 .arg(idOrName));
    // The count is filled in before the name, so a "%1" typed by the user stays literal text.
    throw CommandFailure(
        ExitStatus::NotFound,
        QStringLiteral("%1 applications are named \"%2\"; give its id").arg(named).arg(idOrName));
}

AwsRole chooseRole(const QList<AwsRole> &roles, const QString &arnOrName) {
    const auto [role, named] =
        keyedOrNamed(roles, arnOrName, &AwsRole::roleArn, &AwsRole::roleName);
    if (role)
        return *role;
    if (named == 0)
        throw CommandFailure(ExitStatus::NotFound,
                             QStringLiteral("the application offers no role \"%1\"; "
                                            "`quillmere roles` lists them")
                                 .arg(arnOrName));
    throw CommandFailure(
        ExitStatus::NotFound,
        QStringLiteral("%1 roles are named \"%2\"; give its ARN").arg(named).arg(arnOrName));
}
