#include "views/aws_role_list_page_state.h"

#include "app_context.h"
#include "views/aws_assume_role_page_state.h"

#include <QRegularExpression>

std::optional<qint64> parseDurationSeconds(const QString &text) {
    static const QRegularExpression integer(
        QRegularExpression::anchoredPattern(QStringLiteral("-?[0-9]+")));
    if (!integer.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

AwsRoleListPageState::AwsRoleListPageState(AppContext &context, Authorization authorization,
                                           App app)
    : ScreenState(QStringLiteral("AwsRoleListPage"), context),
      _authorization(std::move(authorization)), _app(std::move(app)) {
    _orvoClient.emplace(context.network, _authorization, context.settings.portalUrl,
                        context.settings.caCertificates);
    setLoading(true);
    _orvoClient->listMyAppAttributes(_app)
        .then(this,
              [this](const QList<Attribute> &attributes) {
                  QList<AwsRole> roles;
                  for (const Attribute &attribute : attributes)
                      roles.append(attribute.listAwsRoles());
                  _roles = roles;
              })
        .onFailed(this, [this] { _roles.clear(); })
        .then(this, [this] {
            setLoading(false);
            emit rolesChanged();
        });
}

QStringList AwsRoleListPageState::roleArns() const {
    QStringList arns;
    for (const AwsRole &role : _roles)
        arns.append(role.roleArn());
    return arns;
}

void AwsRoleListPageState::setDurationField(const QString &text) {
    if (_durationField == text)
        return;
    _durationField = text;
    emit durationFieldChanged();
}

void AwsRoleListPageState::open(int index) {
    if (index < 0 || index >= _roles.size() || !context().navigator.contains(this))
        return;
    context().navigator.push(new AwsAssumeRolePageState(
        context(), _authorization, _app, _roles[index], parseDurationSeconds(_durationField)));
}
