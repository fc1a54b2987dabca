#include "views/aws_assume_role_page_state.h"

#include "app_context.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

std::optional<RecentRole> recentRole(AppContext &context, const App &app, const AwsRole &role) {
    return context.recentRoles.find(app.id(), role.roleArn());
}

} // namespace

AwsAssumeRolePageState::AwsAssumeRolePageState(AppContext &context, Authorization authorization,
                                               App app, AwsRole awsRole,
                                               std::optional<qint64> durationSeconds,
                                               std::optional<QString> applyToProfile)
    : ScreenState(QStringLiteral("AwsAssumeRolePage"), context), _app(std::move(app)),
      _awsRole(std::move(awsRole)), _durationSeconds(durationSeconds),
      _shell(shellFromPath(qEnvironmentVariable("SHELL"))) {
    const std::optional<RecentRole> recent = recentRole(context, _app, _awsRole);
    _credentials = new RoleCredentials(context, std::move(authorization), _app, _awsRole,
                                       _durationSeconds, recent && recent->keepFresh, this);
    // The file is read first of all the work, before any network request.
    _file = new ProfileWriter(context, *_credentials, recent ? recent->profile : QString(),
                              std::move(applyToProfile), this);
    connect(_credentials, &RoleCredentials::failed, this,
            [this](const QString &reason) { setFailure(reason, true); });
    connect(_credentials, &RoleCredentials::renewing, this, [this] { setFailure({}); });
    connect(_credentials, &RoleCredentials::isFetchingChanged, this,
            &AwsAssumeRolePageState::showLoading);
    connect(_credentials, &RoleCredentials::keepFreshChanged, this,
            &AwsAssumeRolePageState::rememberKeepFresh);
    connect(_file, &ProfileWriter::applied, this, &AwsAssumeRolePageState::rememberRole);
    _credentials->fetch();
}

void AwsAssumeRolePageState::retry() {
    if (_credentials->isFetching())
        return;
    setFailure({});
    _credentials->fetch();
}

void AwsAssumeRolePageState::showLoading() {
    // Renewals run behind the credentials already shown.
    setLoading(_credentials->isFetching() && !_credentials->hasCredentials());
}

void AwsAssumeRolePageState::rememberKeepFresh() {
    try {
        context().recentRoles.setKeepFresh(_app.id(), _awsRole.roleArn(),
                                           _credentials->keepFresh());
    } catch (const Error &error) {
        _file->setApplyOutcome(tr("Keep fresh is not remembered: %1").arg(error.message()));
    }
}

void AwsAssumeRolePageState::rememberRole(const QString &profile) {
    try {
        context().recentRoles.remember({.appId = _app.id(),
                                        .appName = _app.name(),
                                        .roleArn = _awsRole.roleArn(),
                                        .principalArn = _awsRole.principalArn(),
                                        .durationSeconds = _durationSeconds,
                                        .profile = profile,
                                        .keepFresh = _credentials->keepFresh()});
    } catch (const Error &error) {
        _file->setApplyOutcome(_file->applyOutcome() +
                               tr("; not remembered: %1").arg(error.message()));
    }
}

void AwsAssumeRolePageState::copy(Field field) const {
    if (!_credentials->hasCredentials())
        return;
    QString value;
    switch (field) {
    case Field::AccessKeyId:
        value = _credentials->accessKeyId();
        break;
    case Field::SecretAccessKey:
        value = _credentials->secretAccessKey();
        break;
    case Field::SessionToken:
        value = _credentials->sessionToken();
        break;
    }
    QGuiApplication::clipboard()->setText(value);
}

QStringList AwsAssumeRolePageState::shellNames() {
    // In the order of Shell.
    return {QStringLiteral("bash, zsh"), QStringLiteral("fish"), QStringLiteral("PowerShell")};
}

void AwsAssumeRolePageState::setShellIndex(int index) {
    if (index < 0 || index >= shellNames().size() || index == shellIndex())
        return;
    _shell = static_cast<Shell>(index);
    emit shellIndexChanged();
}

void AwsAssumeRolePageState::copyAsEnvironment() const {
    if (const std::optional<Credentials> &credentials = _credentials->current())
        QGuiApplication::clipboard()->setText(
            environmentExports(*credentials, _shell, context().settings.stsRegion));
}

void AwsAssumeRolePageState::copyAsJson() const {
    if (const std::optional<Credentials> &credentials = _credentials->current())
        QGuiApplication::clipboard()->setText(
            QString::fromUtf8(credentialProcessJson(*credentials)));
}
