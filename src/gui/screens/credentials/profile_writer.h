#pragma once

#include "core/aws/files/long_term_keys.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <optional>

struct AppContext;
class RoleCredentials;

// The credentials file as the screen shows it, and the writes of a role's credentials to it
// under a profile. A write asked for here finishes even when the screen goes; only its outcome
// is dropped.
class ProfileWriter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the Credentials screen")
    // The credentials file, its secret values masked unless showSecrets.
    Q_PROPERTY(QString fileText READ fileText NOTIFY fileTextChanged)
    Q_PROPERTY(bool showSecrets READ showSecrets WRITE setShowSecrets NOTIFY fileTextChanged)
    // Why the file as shown cannot be used, naming it and the line at fault; else "". Said as
    // soon as the file is read, before any Apply.
    Q_PROPERTY(QString fileFault READ fileFault NOTIFY fileTextChanged)
    Q_PROPERTY(
        QString profileField READ profileField WRITE setProfileField NOTIFY profileFieldChanged)
    // One short line under the profile row: where the profile went, or why it did not.
    Q_PROPERTY(QString applyOutcome READ applyOutcome NOTIFY applyOutcomeChanged)
    // The line says that something was not done.
    Q_PROPERTY(bool applyFailed READ applyFailed NOTIFY applyOutcomeChanged)
    // Asked before long-term keys in the profile are replaced: "Replace the long-term keys
    // …WXYZ in 'default'?"; empty while nothing is asked.
    Q_PROPERTY(QString replaceQuestion READ replaceQuestion NOTIFY replaceQuestionChanged)

public:
    // Reads the file at once. With applyToProfile, the credentials are written to that profile
    // as soon as they come; after a renewal, to the profile last written from here.
    ProfileWriter(AppContext &context, const RoleCredentials &credentials, QString profileField,
                  std::optional<QString> applyToProfile, QObject *parent);

    QString fileText() const;
    const QString &fileFault() const { return _fileFault; }
    bool showSecrets() const { return _showSecrets; }
    void setShowSecrets(bool show);
    const QString &profileField() const { return _profileField; }
    void setProfileField(const QString &text);
    const QString &applyOutcome() const { return _applyOutcome; }
    bool applyFailed() const { return _applyFailed; }
    void setApplyOutcome(const QString &text, bool failed = false);
    const QString &replaceQuestion() const;

    // Writes the credentials under the typed profile; nothing without credentials, and
    // expired ones are refused.
    Q_INVOKABLE void apply();
    // Reads the file again for the text shown, as after a write made elsewhere.
    void read();
    // The answers to replaceQuestion: the write goes ahead over the keys, or leaves them.
    Q_INVOKABLE void replaceLongTermKeys();
    Q_INVOKABLE void keepLongTermKeys();

signals:
    void fileTextChanged();
    void profileFieldChanged();
    void applyOutcomeChanged();
    void replaceQuestionChanged();
    // The credentials are in the file under this profile.
    void applied(const QString &profile);
    // Apply was refused because the credentials have expired: only a renewal helps.
    void refusedAsExpired();

private:
    // A write that follows the arrival of credentials by itself, or the user's answer.
    struct PendingApply {
        QString profile;
        QString outcomeNote;
    };
    // A write held back by long-term keys in its profile, until the user answers.
    struct HeldApply {
        PendingApply apply;
        QString question;
    };

    void refuse(const QString &reason);
    void reapplyAfterRenewal();
    void applyPending();
    void applyTo(const QString &profile, const QString &outcomeNote,
                 LongTermKeys longTermKeys = LongTermKeys::Keep);
    void setHeld(std::optional<HeldApply> held);
    void setFileText(const QString &text, const QString &fault = {});

    AppContext &_context;
    const RoleCredentials &_credentials;
    std::optional<PendingApply> _pendingApply;
    std::optional<HeldApply> _held;
    std::optional<QString> _appliedProfile;
    QString _fileText;
    QString _fileFault;
    bool _showSecrets = false;
    QString _profileField;
    QString _applyOutcome;
    bool _applyFailed = false;
};
