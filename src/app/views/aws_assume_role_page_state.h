#pragma once

#include "domains/app.h"
#include "domains/authorization.h"
#include "domains/aws_role.h"
#include "domains/credentials_export.h"
#include "screen_state.h"
#include "views/profile_writer.h"
#include "views/role_credentials.h"

#include <optional>

// The Credentials screen: the role's credentials (fetched and renewed) and the credentials
// file they are written to, with the ways to copy them.
class AwsAssumeRolePageState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Screens are created by navigation")
    Q_PROPERTY(RoleCredentials *credentials READ credentials CONSTANT)
    Q_PROPERTY(ProfileWriter *file READ file CONSTANT)
    // The shells "Copy as environment" writes for, and the one chosen (first from $SHELL).
    Q_PROPERTY(QStringList shellNames READ shellNames CONSTANT)
    Q_PROPERTY(int shellIndex READ shellIndex WRITE setShellIndex NOTIFY shellIndexChanged)

public:
    // With applyToProfile, the credentials are written to that profile as soon as they come.
    AwsAssumeRolePageState(AppContext &context, Authorization authorization, App app,
                           AwsRole awsRole, std::optional<qint64> durationSeconds,
                           std::optional<QString> applyToProfile = std::nullopt);

    RoleCredentials *credentials() const { return _credentials; }
    ProfileWriter *file() const { return _file; }
    const AwsRole &awsRole() const { return _awsRole; }
    std::optional<qint64> durationSeconds() const { return _durationSeconds; }
    static QStringList shellNames();
    int shellIndex() const { return static_cast<int>(_shell); }
    void setShellIndex(int index);

    enum class Field { AccessKeyId, SecretAccessKey, SessionToken };
    Q_ENUM(Field)
    Q_INVOKABLE void copy(Field field) const;
    // The credentials as the chosen shell's variable assignments, or as the object a
    // credential_process prints.
    Q_INVOKABLE void copyAsEnvironment() const;
    Q_INVOKABLE void copyAsJson() const;
    void retry() override;

signals:
    void shellIndexChanged();

private:
    void showLoading();
    void rememberKeepFresh();
    void rememberRole(const QString &profile);

    App _app;
    AwsRole _awsRole;
    std::optional<qint64> _durationSeconds;
    Shell _shell;
    RoleCredentials *_credentials;
    ProfileWriter *_file;
};
