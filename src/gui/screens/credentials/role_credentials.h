#pragma once

#include "core/auth/authorization.h"
#include "core/auth/sign_in.h"
#include "core/model/app.h"
#include "core/model/aws_role.h"
#include "core/model/credentials.h"
#include "core/road/role_road.h"
#include "gui/screens/credentials/expiry_countdown.h"

#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

struct AppContext;

// The temporary credentials of one role: fetched from the portal's assertion and STS, counted
// down to their expiry, and renewed on request or, with Keep fresh, before they expire.
class RoleCredentials : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the Credentials screen")
    Q_PROPERTY(QString accessKeyId READ accessKeyId NOTIFY credentialsChanged)
    Q_PROPERTY(QString secretAccessKey READ secretAccessKey NOTIFY credentialsChanged)
    Q_PROPERTY(QString sessionToken READ sessionToken NOTIFY credentialsChanged)
    Q_PROPERTY(bool hasCredentials READ hasCredentials NOTIFY credentialsChanged)
    // The expiration in UTC as STS wrote it, and in local time.
    Q_PROPERTY(QString expiration READ expiration NOTIFY credentialsChanged)
    Q_PROPERTY(QString localExpiration READ localExpiration NOTIFY credentialsChanged)
    Q_PROPERTY(QString countdown READ countdown NOTIFY countdownChanged)
    Q_PROPERTY(bool expiryWarning READ expiryWarning NOTIFY countdownChanged)
    // New credentials are being fetched (the first ones or a renewal).
    Q_PROPERTY(bool isFetching READ isFetching NOTIFY isFetchingChanged)
    Q_PROPERTY(bool keepFresh READ keepFresh WRITE setKeepFresh NOTIFY keepFreshChanged)

public:
    RoleCredentials(AppContext &context, Authorization authorization, App app, AwsRole awsRole,
                    std::optional<qint64> durationSeconds, bool keepFresh, QObject *parent);

    const std::optional<Credentials> &current() const { return _credentials; }
    const Authorization &authorization() const { return _authorization; }
    QString accessKeyId() const;
    QString secretAccessKey() const;
    QString sessionToken() const;
    bool hasCredentials() const { return _credentials.has_value(); }
    QString expiration() const;
    QString localExpiration() const;
    const QString &countdown() const { return _countdown.text; }
    bool expiryWarning() const { return _countdown.warning; }
    bool isFetching() const { return _pendingCount > 0; }
    bool keepFresh() const { return _keepFresh; }
    void setKeepFresh(bool keepFresh);
    // What the fetch is waiting for, when it waits on something the user can see to.
    const QString &waitingFor() const { return _waitingFor; }

    // Asks for credentials; through the browser's sign-in first when the portal's token is
    // about to expire.
    void fetch();
    // New credentials for the same role.
    Q_INVOKABLE void renew();
    // Brings the countdown to the clock's time and renews when Keep fresh says so; a timer
    // calls it again when the text is next due to change, and so does the program's return to
    // the foreground (the machine may have slept).
    void refreshCountdown();
    // How long the credentials shown were granted for, to the minute, as STS gave them.
    std::optional<qint64> grantedSeconds() const;

    // Shows credentials of this role got elsewhere (the window's Keep fresh of its profile).
    void receive(const Credentials &credentials);

    // Gives up what the fetch waits for, the sign-in or the portal and STS; its answer no
    // longer counts, and the fetch fails as cancelled.
    void cancel();

signals:
    void credentialsChanged();
    void countdownChanged();
    void isFetchingChanged();
    void keepFreshChanged();
    void waitingForChanged();
    // A renewal starts: the credentials that come will replace those shown.
    void renewing();
    // A fetch failed; the reason is one line without any secret.
    void failed(const QString &reason);

private:
    void signInAgain();
    void cancelSignIn();
    void changePending(int delta);
    void setWaitingFor(const QString &text);

    AppContext &_context;
    Authorization _authorization;
    App _app;
    AwsRole _awsRole;
    std::optional<qint64> _durationSeconds;
    std::optional<RoleRoad> _road;
    std::unique_ptr<SignIn> _signIn;
    // Numbers the sign-ins, so that a cancelled one's answer is dropped.
    int _signInAttempt = 0;
    // Numbers the fetches on the road, so that a cancelled one's answer is dropped.
    int _fetchAttempt = 0;
    int _pendingCount = 0;
    std::optional<Credentials> _credentials;
    bool _keepFresh;
    // The expiration of the credentials Keep fresh last renewed, so that a failed renewal is
    // not repeated every second.
    QDateTime _keptFreshExpiration;
    ExpiryCountdown _countdown;
    QString _waitingFor;
    QDateTime _receivedAt;
    QTimer _ticker;
};

// ISO 8601 with milliseconds, microseconds only when not zero, and Z for UTC.
QString expirationText(const QDateTime &expiration);
