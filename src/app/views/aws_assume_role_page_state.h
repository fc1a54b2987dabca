#pragma once

#include "domains/app.h"
#include "domains/authorization.h"
#include "domains/aws_role.h"
#include "domains/credentials.h"
#include "infrastructures/credentials_file/credentials_file.h"
#include "infrastructures/orvo/orvo_client.h"
#include "infrastructures/sts/sts_client.h"
#include "screen_state.h"

#include <memory>
#include <optional>

class AwsAssumeRolePageState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Screens are created by navigation")
    Q_PROPERTY(QString accessKeyId READ accessKeyId NOTIFY credentialsChanged)
    Q_PROPERTY(QString secretAccessKey READ secretAccessKey NOTIFY credentialsChanged)
    Q_PROPERTY(QString sessionToken READ sessionToken NOTIFY credentialsChanged)
    Q_PROPERTY(QString expiration READ expiration NOTIFY credentialsChanged)
    Q_PROPERTY(QString fileText READ fileText NOTIFY fileTextChanged)
    Q_PROPERTY(
        QString profileField READ profileField WRITE setProfileField NOTIFY profileFieldChanged)
    // One short line under the profile row: where the profile went, or why it did not.
    Q_PROPERTY(QString applyOutcome READ applyOutcome NOTIFY applyOutcomeChanged)

public:
    AwsAssumeRolePageState(AppContext &context, Authorization authorization, App app,
                           AwsRole awsRole, std::optional<qint64> durationSeconds);
    ~AwsAssumeRolePageState() override;

    QString accessKeyId() const;
    QString secretAccessKey() const;
    QString sessionToken() const;
    QString expiration() const;
    const QString &fileText() const { return _fileText; }
    const QString &profileField() const { return _profileField; }
    void setProfileField(const QString &text);
    const QString &applyOutcome() const { return _applyOutcome; }
    const AwsRole &awsRole() const { return _awsRole; }
    std::optional<qint64> durationSeconds() const { return _durationSeconds; }

    enum class Field { AccessKeyId, SecretAccessKey, SessionToken };
    Q_ENUM(Field)
    Q_INVOKABLE void copy(Field field) const;
    // Writes the credentials under the typed profile; nothing without credentials.
    Q_INVOKABLE void apply();

signals:
    void credentialsChanged();
    void fileTextChanged();
    void profileFieldChanged();
    void applyOutcomeChanged();

private:
    void readCredential();
    void assumeRole(const SamlAssertion &assertion);
    void changePending(int delta);
    void setFileText(const QString &text);
    void setApplyOutcome(const QString &text);

    Authorization _authorization;
    App _app;
    AwsRole _awsRole;
    std::optional<qint64> _durationSeconds;
    std::optional<OrvoClient> _orvoClient;
    std::unique_ptr<StsClient> _stsClient;
    CredentialsFile _credentialsFile;
    int _pendingCount = 0;
    std::optional<Credentials> _credentials;
    QString _fileText;
    QString _profileField;
    QString _applyOutcome;
};

// ISO 8601 with milliseconds, microseconds only when not zero, and Z for UTC.
QString expirationText(const QDateTime &expiration);
