#pragma once

#include "domains/app.h"
#include "domains/authorization.h"
#include "domains/aws_role.h"
#include "infrastructures/orvo/orvo_client.h"
#include "screen_state.h"

#include <optional>

class AwsRoleListPageState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Screens are created by navigation")
    Q_PROPERTY(QStringList roleArns READ roleArns NOTIFY rolesChanged)
    Q_PROPERTY(
        QString durationField READ durationField WRITE setDurationField NOTIFY durationFieldChanged)

public:
    AwsRoleListPageState(AppContext &context, Authorization authorization, App app);

    QStringList roleArns() const;
    const QString &durationField() const { return _durationField; }
    void setDurationField(const QString &text);

    // Opens the Credentials screen for this role with the duration typed so far.
    Q_INVOKABLE void open(int index);

signals:
    void rolesChanged();
    void durationFieldChanged();

private:
    Authorization _authorization;
    App _app;
    std::optional<OrvoClient> _orvoClient;
    QList<AwsRole> _roles;
    QString _durationField;
};

// A plain decimal integer with an optional minus sign; nothing for anything else.
std::optional<qint64> parseDurationSeconds(const QString &text);
