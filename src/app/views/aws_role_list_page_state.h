#pragma once

#include "domains/app.h"
#include "domains/authorization.h"
#include "domains/aws_role.h"
#include "infrastructures/orvo/orvo_client.h"
#include "screen_state.h"

#include <QVariantList>
#include <optional>

class AwsRoleListPageState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Screens are created by navigation")
    // The rows the filter lets through, grouped by account. One map per row: title
    // ("Developer · 123456789012"), arn, and account: the group's heading on the first row of
    // each group, else "".
    Q_PROPERTY(QVariantList roles READ roles NOTIFY rolesChanged)
    // A line in place of the list when the filter hides every role; else "".
    Q_PROPERTY(QString noMatch READ noMatch NOTIFY rolesChanged)
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged)
    Q_PROPERTY(
        QString durationField READ durationField WRITE setDurationField NOTIFY durationFieldChanged)
    // Why the typed duration cannot be used; while it is not empty no role opens.
    Q_PROPERTY(QString durationProblem READ durationProblem NOTIFY durationFieldChanged)

public:
    AwsRoleListPageState(AppContext &context, Authorization authorization, App app);

    QVariantList roles() const;
    QString noMatch() const;
    const QString &filter() const { return _filter; }
    void setFilter(const QString &text);
    const QString &durationField() const { return _durationField; }
    void setDurationField(const QString &text);
    QString durationProblem() const;

    // Opens the Credentials screen for this row with the duration typed so far.
    Q_INVOKABLE void open(int row);
    void retry() override;

signals:
    void rolesChanged();
    void filterChanged();
    void durationFieldChanged();

private:
    void load();
    QList<AwsRole> shownRoles() const;

    Authorization _authorization;
    App _app;
    std::optional<OrvoClient> _orvoClient;
    // Already grouped by account.
    QList<AwsRole> _roles;
    QString _filter;
    QString _durationField;
};
