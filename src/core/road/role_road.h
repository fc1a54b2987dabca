#pragma once

#include "core/auth/authorization.h"
#include "core/aws/sts_client.h"
#include "core/model/app.h"
#include "core/model/aws_role.h"
#include "core/model/credentials.h"
#include "core/model/errors.h"
#include "core/model/failure_text.h"
#include "core/portal/orvo_client.h"
#include "core/settings/settings.h"

#include <QFuture>
#include <optional>

class QNetworkAccessManager;

// A failure somewhere on the road; message() is the one line shown for it (failureText), and
// step() says who failed: SignIn (the renewal of a token the portal refused), Portal or Sts.
class RoadError final : public ErrorKind<RoadError> {
public:
    RoadError(FailedAt step, QString message) : ErrorKind(std::move(message)), _step(step) {}
    FailedAt step() const { return _step; }

private:
    FailedAt _step;
};

// The road from a sign-in to a role's temporary credentials: the portal's SAML assertion for
// the application, traded at AWS STS. The road owns its portal and STS clients; destroying it
// aborts whatever it has in flight, and the futures it gave fail.
class RoleRoad {
public:
    // network must outlive the road. renewal, when given, replaces a token the portal refuses
    // (see OrvoClient::renewRefusedWith).
    RoleRoad(QNetworkAccessManager &network, const Settings &settings, Authorization signIn,
             OrvoClient::Renewal renewal = {});

    // The same signed-in portal, for finding the application and role on the way.
    const OrvoClient &portal() const { return _portal; }

    // Completes exactly once: with credentials that have every value and are not yet expired,
    // or with RoadError (an STS answer without credentials included).
    QFuture<Credentials> credentials(const App &app, const AwsRole &role,
                                     std::optional<qint64> durationSeconds);

private:
    // Declared before the portal, so that a portal answer cut short while the road goes still
    // finds it.
    StsClient _sts;
    OrvoClient _portal;
};
