/*
 * Lists the AWS roles one application offers, grouped by account, and opens the credentials screen
 * for the chosen one with the typed duration. load() gathers the roles from the application's
 * attributes into _roles. roles() and open() both go through shownRoles(), so a row number means
 * the same role in both. The duration is kept as typed text and parsed anew by durationProblem()
 * and open(), which therefore agree on whether it is usable.
 */
#include "views/aws_role_list_page_state.h"

#include "app_context.h"
#include "failure_reason.h"
#include "views/aws_assume_role_page_state.h"
#include "views/duration_field.h"
#include "views/list_filter.h"
#include "views/role_labels.h"
#include "when_finished.h"

#include <QVariantMap>

AwsRoleListPageState::AwsRoleListPageState(AppContext &context, Authorization authorization,
                                           App app)
    : ScreenState(QStringLiteral("AwsRoleListPage"), context),
      _authorization(std::move(authorization)), _app(std::move(app)) {
    _orvoClient.emplace(context.network, _authorization, context.settings.portalUrl,
                        context.settings.caCertificates);
    _orvoClient->renewRefusedWith(context.renewSignIn);
    load();
}

void AwsRoleListPageState::load() {
    setFailure({});
    setLoading(true);
    whenFinished(
        this, _orvoClient->listMyAppAttributes(_app),
        [this](const QFuture<QList<Attribute>> &finished) {
            QString reason;
            QList<AwsRole> roles;
            try {
                // One application can have several attributes, and the roles of all of them are
                // joined. An exception midway leaves a partial list in roles, which is discarded
                // below.
                for (const Attribute &attribute : finished.result())
                    roles.append(attribute.listAwsRoles());
            } catch (const RangeError &error) {
                reason = QStringLiteral("The role list could not be read: %1").arg(error.message());
            } catch (...) {
                reason = failureReason(std::current_exception());
            }
            // An empty reason stands for success. After a failure _roles is emptied, so neither
            // older nor partial results are shown.
            _roles = reason.isEmpty() ? groupedByAccount(roles, context().settings.accountNames)
                                      : QList<AwsRole>();
            setLoading(false);
            if (!reason.isEmpty())
                setFailure(reason, true);
            else if (_roles.isEmpty())
                setFailure(QStringLiteral("This application offers no AWS roles."));
            // Emitted on failure too, because roles and noMatch are computed from the _roles just
            // replaced.
            emit rolesChanged();
        });
}

void AwsRoleListPageState::retry() {
    if (!isLoading())
        load();
}

QList<AwsRole> AwsRoleListPageState::shownRoles() const {
    const AccountNames &names = context().settings.accountNames;
    QList<AwsRole> shown;
    // A role can be found by its name, its account number or the account's configured name. The
    // order of _roles is kept, so the groups stay together.
    for (const AwsRole &role : _roles)
        if (matchesFilter({role.roleName(), role.accountId(), names.value(role.accountId())},
                          _filter))
            shown.append(role);
    return shown;
}

QVariantList AwsRoleListPageState::roles() const {
    const AccountNames &names = context().settings.accountNames;
    QVariantList rows;
    std::optional<QString> lastAccount;
    for (const AwsRole &role : shownRoles()) {
        const QString accountId = role.accountId();
        // lastAccount starts without a value, so the first row opens a group. Accounts A, A, B
        // give the headings A, "", B. As this runs on the filtered rows, hiding a group's first
        // role moves the heading to the next one shown.
        const bool startsGroup = lastAccount != accountId;
        lastAccount = accountId;
        rows.append(QVariantMap{
            {QStringLiteral("title"), roleTitle(role)},
            {QStringLiteral("arn"), role.roleArn()},
            {QStringLiteral("account"), startsGroup ? accountTitle(accountId, names) : QString()}});
    }
    return rows;
}

// Empty when the application has no roles at all, which load() reports as a failure instead.
QString AwsRoleListPageState::noMatch() const {
    return !_roles.isEmpty() && shownRoles().isEmpty()
               ? QStringLiteral("No role matches the filter.")
               : QString();
}

void AwsRoleListPageState::setFilter(const QString &text) {
    if (_filter == text)
        return;
    _filter = text;
    emit filterChanged();
    // roles and noMatch have no filter signal of their own and are refreshed through rolesChanged.
    emit rolesChanged();
}

void AwsRoleListPageState::setDurationField(const QString &text) {
    if (_durationField == text)
        return;
    _durationField = text;
    // Also refreshes durationProblem, which shares this signal.
    emit durationFieldChanged();
}

QString AwsRoleListPageState::durationProblem() const {
    return readDurationField(_durationField).problem;
}

void AwsRoleListPageState::open(int row) {
    const QList<AwsRole> shown = shownRoles();
    const DurationField duration = readDurationField(_durationField);
    // Ignores a row outside the filtered list, a duration with a problem, and a call that comes
    // after this screen has left the navigator.
    if (row < 0 || row >= shown.size() || !duration.problem.isEmpty() ||
        !context().navigator.contains(this))
        return;
    context().navigator.push(
        new AwsAssumeRolePageState(context(), _authorization, _app, shown[row], duration.seconds));
}
