#pragma once

#include "core/auth/authorization.h"
#include "core/model/app.h"
#include "core/model/aws_role.h"
#include "core/model/credentials_export.h"
#include "gui/screen_state.h"
#include "gui/screens/credentials/console_opener.h"
#include "gui/screens/credentials/profile_writer.h"
#include "gui/screens/credentials/role_credentials.h"

#include <QTimer>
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
    // Whose keys these are: "Developer · Payments production · 123456789012".
    Q_PROPERTY(QString roleTitle READ roleTitle CONSTANT)
    // "AWS Development · 1 h session": the application, and how long the credentials last
    // (as asked for, else as granted; empty until known).
    Q_PROPERTY(QString appLine READ appLine NOTIFY appLineChanged)
    // What was copied a moment ago, for a short "Copied"; -1 when nothing.
    Q_PROPERTY(int justCopied READ justCopied NOTIFY justCopiedChanged)
    // The AWS console is being opened in the browser for these credentials.
    Q_PROPERTY(bool isOpeningConsole READ isOpeningConsole NOTIFY isOpeningConsoleChanged)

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

    QString roleTitle() const;
    QString appLine() const;
    int justCopied() const { return _justCopied; }

    // Environment: the chosen shell's variable assignments; Json: the object a
    // credential_process prints. Every one but the access key ID goes as a secret.
    enum class Copyable { AccessKeyId, SecretAccessKey, SessionToken, Environment, Json };
    Q_ENUM(Copyable)
    Q_INVOKABLE void copy(Copyable what);
    void retry() override;
    void cancelWait() override;

    bool isOpeningConsole() const { return _console->isOpening(); }
    // Opens the AWS console for the role with the credentials shown.
    Q_INVOKABLE void openConsole();
    // Opens it as soon as the credentials come, for a recent role's one press.
    void openConsoleOnArrival();

signals:
    void isOpeningConsoleChanged();
    void shellIndexChanged();
    void appLineChanged();
    void justCopiedChanged();

private:
    void showLoading();
    void showWait();
    void rememberKeepFresh();
    // Hands the applied profile to the window's Keep fresh, or takes the role from it.
    void keepAppliedProfileFresh();
    void rememberRole(const QString &profile);
    void setJustCopied(int copied);

    App _app;
    AwsRole _awsRole;
    std::optional<qint64> _durationSeconds;
    Shell _shell;
    // The profile last applied on this screen; empty until then.
    QString _appliedProfile;
    RoleCredentials *_credentials;
    ProfileWriter *_file;
    int _justCopied = -1;
    QTimer _copiedTimer;
    ConsoleOpener *_console;
    bool _consoleOnArrival = false;
};
