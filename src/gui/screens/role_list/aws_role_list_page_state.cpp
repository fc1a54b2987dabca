/*
 * Fetches an application's attributes, turns them into role rows grouped by account, and opens the
 * credentials screen for a chosen row. The continuation given to load runs once the portal has
 * answered: it takes the session duration, the user and the roles from the attributes, passes the
 * roles to the profiles offer, and returns the rows that load puts into _roles. The typed duration
 * stays text until open or durationProblem parses it.
 */
#include "gui/screens/role_list/aws_role_list_page_state.h"

#include "core/model/errors.h"
#include "core/road/seen_names.h"
#include "gui/app_context.h"
#include "gui/screens/credentials/aws_assume_role_page_state.h"
#include "gui/screens/credentials/duration_field.h"
#include "gui/screens/role_list/role_labels.h"

AwsRoleListPageState::AwsRoleListPageState(AppContext &context, Authorization authorization,
                                           App app)
    : ListPageState(Kind::AwsRoleListPage, context, authorization,
                    tr("This application offers no AWS roles."), tr("No role matches the filter.")),
      _authorization(std::move(authorization)), _app(std::move(app)),
      _profiles(new ProfilesOffer(_app, context.settings.accountNames, this)) {
    // The source model must be set before fetch, because finishLoading and noMatch read its row
    // count.
    filterRows(_roles);
    fetch();
}

void AwsRoleListPageState::fetch() {
    load(orvoClient().listMyAppAttributes(_app), _roles,
         [this](const QList<Attribute> &attributes) {
             std::optional<qint64> sessionSeconds;
             // The last attribute that carries a duration wins: none, 3600, then 7200 leaves 7200.
             // When none carries one, the value of an earlier fetch is cleared.
             for (const Attribute &attribute : attributes)
                 if (const std::optional<qint64> seconds = attribute.sessionDurationSeconds())
                     sessionSeconds = seconds;
             setApplicationSessionSeconds(sessionSeconds);
             context().signedInUser.learnFrom(attributes);
             QList<AwsRole> roles;
             try {
                 for (const Attribute &attribute : attributes)
                     roles.append(attribute.listAwsRoles());
             } catch (const RangeError &error) {
                 // Thrown on so that load's catch makes it the failure line; the steps below are
                 // skipped and no partial list is shown.
                 throw RangeError(tr("The role list could not be read: %1").arg(error.message()));
             }
             _profiles->setRoles(roles);
             // For the shell's completion of --role.
             keepSeenRoles(_app, roles);
             const AccountNames &names = context().settings.accountNames;
             QList<RoleRow> rows;
             for (const AwsRole &role : groupedByAccount(roles, names))
                 rows.append(
                     {role, accountTitle(role.accountId(), names), names.value(role.accountId())});
             return rows;
         });
}

void AwsRoleListPageState::setDurationField(const QString &text) {
    if (_durationField == text)
        return;
    _durationField = text;
    emit durationFieldChanged();
}

QString AwsRoleListPageState::durationProblem() const {
    return readDurationField(_durationField).problem;
}

QString AwsRoleListPageState::title() const {
    return tr("Roles of %1").arg(_app.name());
}

QString AwsRoleListPageState::durationHint() const {
    // Without the leading :: the name would resolve to this member, which takes no argument.
    return ::durationHint(_applicationSessionSeconds);
}

void AwsRoleListPageState::setApplicationSessionSeconds(std::optional<qint64> seconds) {
    if (_applicationSessionSeconds == seconds)
        return;
    _applicationSessionSeconds = seconds;
    emit durationHintChanged();
}

void AwsRoleListPageState::open(int row) {
    // The filter shifts positions: if it hides the first two rows, shown row 0 is row 2 of _roles.
    const int role = sourceRow(row);
    const DurationField duration = readDurationField(_durationField);
    // A call that arrives after this screen has left the navigator must not push another one on
    // top.
    if (role < 0 || !duration.problem.isEmpty() || !context().navigator.contains(this))
        return;
    context().navigator.push(new AwsAssumeRolePageState(context(), _authorization, _app,
                                                        _roles.row(role).role, duration.seconds));
}
