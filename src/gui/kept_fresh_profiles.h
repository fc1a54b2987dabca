#pragma once

#include "core/auth/authorization.h"
#include "core/model/app.h"
#include "core/model/aws_role.h"
#include "core/model/credentials.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QTimer>
#include <optional>

struct AppContext;

// The applied profiles that Keep fresh renews while the window is open, whichever screen it
// shows: new credentials for the profile's role 5 minutes before the expiry, applied to the
// same profile.
class KeptFreshProfiles : public QObject {
    Q_OBJECT
public:
    struct Profile {
        App app;
        AwsRole awsRole;
        std::optional<qint64> durationSeconds;
        QString name;
        QDateTime expiration;
        // The portal's sign-in the credentials came with; a new one is made once it runs out.
        Authorization signIn;
    };

    explicit KeptFreshProfiles(AppContext &context);

    // Keeps the profile fresh from now on, in place of whatever kept it before.
    void keep(Profile profile);
    // Stops renewing the profiles of the role.
    void stop(const QString &appId, const QString &roleArn);
    void clear();
    bool keeps(const QString &appId, const QString &roleArn) const;

    // Renews what is due by the context's clock, and sets the timer for what comes next; the
    // window calls it again when it comes back to the foreground (the machine may have slept).
    void refresh();

signals:
    // A profile of the role holds new credentials.
    void renewed(const QString &appId, const QString &roleArn, const Credentials &credentials);
    // A renewal failed; it is tried again only for the next credentials. reason holds no secret.
    void failed(const QString &profile, const QString &reason);

private:
    struct Kept {
        Profile profile;
        bool renewing = false;
        QDateTime triedFor; // the expiration a renewal was last started for
    };

    void renew(const QString &name);
    void renewWith(const QString &name, const Authorization &signIn);
    void finish(const QString &name, const std::optional<Credentials> &credentials,
                const QString &reason);

    AppContext &_context;
    QHash<QString, Kept> _kept; // by profile name
    QTimer _timer;
};
