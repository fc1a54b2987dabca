#pragma once

#include "domains/app.h"
#include "domains/authorization.h"
#include "domains/aws_role.h"
#include "domains/credentials.h"
#include "domains/credentials_export.h"
#include "infrastructures/credentials_file/credentials_file.h"
#include "infrastructures/orvo/orvo_client.h"
#include "infrastructures/sign_in.h"
#include "infrastructures/sts/sts_client.h"
#include "screen_state.h"
#include "views/expiry_countdown.h"

#include <QTimer>
#include <memory>
#include <optional>

class AwsAssumeRolePageState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Screens are created by navigation")
    Q_PROPERTY(QString accessKeyId READ accessKeyId NOTIFY credentialsChanged)
    Q_PROPERTY(QString secretAccessKey READ secretAccessKey NOTIFY credentialsChanged)
    Q_PROPERTY(QString sessionToken READ sessionToken NOTIFY credentialsChanged)
    Q_PROPERTY(bool hasCredentials READ hasCredentials NOTIFY credentialsChanged)
    // The expiration in UTC as STS wrote it, and in local time.
    Q_PROPERTY(QString expiration READ expiration NOTIFY credentialsChanged)
    Q_PROPERTY(QString localExpiration READ localExpiration NOTIFY credentialsChanged)
    Q_PROPERTY(QString countdown READ countdown NOTIFY countdownChanged)
    Q_PROPERTY(bool expiryWarning READ expiryWarning NOTIFY countdownChanged)
    // The credentials file, its secret values masked unless showSecrets.
    Q_PROPERTY(QString fileText READ fileText NOTIFY fileTextChanged)
    Q_PROPERTY(bool showSecrets READ showSecrets WRITE setShowSecrets NOTIFY fileTextChanged)
    Q_PROPERTY(
        QString profileField READ profileField WRITE setProfileField NOTIFY profileFieldChanged)
    // One short line under the profile row: where the profile went, or why it did not.
    Q_PROPERTY(QString applyOutcome READ applyOutcome NOTIFY applyOutcomeChanged)
    // New credentials are being fetched (the first ones or a renewal).
    Q_PROPERTY(bool isFetching READ isFetching NOTIFY isFetchingChanged)
    Q_PROPERTY(bool keepFresh READ keepFresh WRITE setKeepFresh NOTIFY keepFreshChanged)
    // What the screen is waiting for, when it waits on something the user can see to.
    Q_PROPERTY(QString waitingFor READ waitingFor NOTIFY waitingForChanged)
    // The shells "Copy as environment" writes for, and the one chosen (first from $SHELL).
    Q_PROPERTY(QStringList shellNames READ shellNames CONSTANT)
    Q_PROPERTY(int shellIndex READ shellIndex WRITE setShellIndex NOTIFY shellIndexChanged)

public:
    // With applyToProfile, the credentials are written to that profile as soon as they come.
    AwsAssumeRolePageState(AppContext &context, Authorization authorization, App app,
                           AwsRole awsRole, std::optional<qint64> durationSeconds,
                           std::optional<QString> applyToProfile = std::nullopt);
    ~AwsAssumeRolePageState() override;

    QString accessKeyId() const;
    QString secretAccessKey() const;
    QString sessionToken() const;
    bool hasCredentials() const { return _credentials.has_value(); }
    QString expiration() const;
    QString localExpiration() const;
    const QString &countdown() const { return _countdown.text; }
    bool expiryWarning() const { return _countdown.warning; }
    QString fileText() const;
    bool showSecrets() const { return _showSecrets; }
    void setShowSecrets(bool show);
    const QString &profileField() const { return _profileField; }
    void setProfileField(const QString &text);
    const QString &applyOutcome() const { return _applyOutcome; }
    bool isFetching() const { return _pendingCount > 0; }
    bool keepFresh() const { return _keepFresh; }
    void setKeepFresh(bool keepFresh);
    const AwsRole &awsRole() const { return _awsRole; }
    const QString &waitingFor() const { return _waitingFor; }
    static QStringList shellNames();
    int shellIndex() const { return static_cast<int>(_shell); }
    void setShellIndex(int index);
    std::optional<qint64> durationSeconds() const { return _durationSeconds; }

    enum class Field { AccessKeyId, SecretAccessKey, SessionToken };
    Q_ENUM(Field)
    Q_INVOKABLE void copy(Field field) const;
    // The credentials as the chosen shell's variable assignments, or as the object a
    // credential_process prints.
    Q_INVOKABLE void copyAsEnvironment() const;
    Q_INVOKABLE void copyAsJson() const;
    // Writes the credentials under the typed profile; nothing without credentials.
    Q_INVOKABLE void apply();
    // New credentials for the same role, written to the profile last written from here;
    // through the browser's sign-in first when the portal's token has expired.
    Q_INVOKABLE void renew();
    void retry() override;

    // Brings the countdown to the clock's time and renews when Keep fresh says so; the screen's
    // timer calls it every second.
    void refreshCountdown();

signals:
    void credentialsChanged();
    void countdownChanged();
    void fileTextChanged();
    void profileFieldChanged();
    void applyOutcomeChanged();
    void isFetchingChanged();
    void keepFreshChanged();
    void waitingForChanged();
    void shellIndexChanged();

private:
    // A write that follows the arrival of credentials by itself.
    struct PendingApply {
        QString profile;
        QString outcomeNote;
    };

    void readCredential();
    void fetchCredentials();
    void signInAgain();
    void assumeRole(const SamlAssertion &assertion);
    void receiveCredentials(const Credentials &credentials);
    void applyTo(const QString &profile, const QString &outcomeNote);
    void rememberRole(const QString &profile);
    void changePending(int delta);
    void setFileText(const QString &text);
    void setApplyOutcome(const QString &text);
    void setWaitingFor(const QString &text);

    Authorization _authorization;
    App _app;
    AwsRole _awsRole;
    std::optional<qint64> _durationSeconds;
    std::optional<OrvoClient> _orvoClient;
    std::unique_ptr<StsClient> _stsClient;
    std::unique_ptr<SignIn> _signIn;
    CredentialsFile _credentialsFile;
    int _pendingCount = 0;
    std::optional<Credentials> _credentials;
    std::optional<PendingApply> _pendingApply;
    std::optional<QString> _appliedProfile;
    QString _fileText;
    bool _showSecrets = false;
    QString _profileField;
    QString _applyOutcome;
    bool _keepFresh = false;
    // The expiration of the credentials Keep fresh last renewed, so that a failed renewal is
    // not repeated every second.
    QDateTime _keptFreshExpiration;
    ExpiryCountdown _countdown;
    QString _waitingFor;
    Shell _shell;
    QTimer _ticker;
};

// ISO 8601 with milliseconds, microseconds only when not zero, and Z for UTC.
QString expirationText(const QDateTime &expiration);
