#pragma once

#include "core/auth/authorization.h"
#include "core/model/app.h"
#include "gui/models/role_rows.h"
#include "gui/screens/list_page_state.h"
#include "gui/screens/role_list/profiles_offer.h"

#include <optional>

// The role list, its rows RoleRows grouped by account.
class AwsRoleListPageState : public ListPageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Screens are created by navigation")
    Q_PROPERTY(
        QString durationField READ durationField WRITE setDurationField NOTIFY durationFieldChanged)
    // Why the typed duration cannot be used; while it is not empty no role opens.
    Q_PROPERTY(QString durationProblem READ durationProblem NOTIFY durationFieldChanged)
    // What the empty field stands for: the application's session duration once the fetch has
    // read one, else STS's default.
    Q_PROPERTY(QString durationHint READ durationHint NOTIFY durationHintChanged)
    // "Roles of AWS Development": the screen's title names the application.
    Q_PROPERTY(QString title READ title CONSTANT)
    // "Add profiles for these roles", for the roles listed.
    Q_PROPERTY(ProfilesOffer *profiles READ profiles CONSTANT)

public:
    AwsRoleListPageState(AppContext &context, Authorization authorization, App app);

    const QString &durationField() const { return _durationField; }
    void setDurationField(const QString &text);
    QString durationProblem() const;
    QString durationHint() const;
    QString title() const;
    ProfilesOffer *profiles() const { return _profiles; }

    // Opens the Credentials screen for this shown row with the duration typed so far.
    Q_INVOKABLE void open(int row);

signals:
    void durationFieldChanged();
    void durationHintChanged();

private:
    void fetch() override;
    void setApplicationSessionSeconds(std::optional<qint64> seconds);

    Authorization _authorization;
    App _app;
    RoleRowsModel _roles;
    QString _durationField;
    std::optional<qint64> _applicationSessionSeconds;
    ProfilesOffer *_profiles;
};
