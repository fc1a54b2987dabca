/*
 * Chains two network calls into one future: the portal's assertion is fetched first, then traded
 * at STS. Both continuations take the finished future rather than its value, so they also run
 * after a failure and can turn it into a RoadError that names the step.
 */
#include "core/road/role_road.h"

#include "core/auth/sign_in.h"

namespace {

template <typename T> T portalResult(const QFuture<T> &fetched) {
    try {
        return fetched.result();
    } catch (const SignInError &error) {
        throw RoadError(FailedAt::SignIn, error.message());
    } catch (...) {
        throw RoadError(FailedAt::Portal, failureText(std::current_exception(), FailedAt::Portal));
    }
}

Credentials stsResult(const QFuture<AssumeRoleWithSamlResponse> &assumed) {
    std::optional<Credentials> credentials;
    try {
        credentials = assumed.result().credentials;
    } catch (const RoadError &) {
        // A failure that portalResult has already named passes unchanged; without this handler a
        // failed sign-in would be reported as one of STS.
        throw;
    } catch (...) {
        throw RoadError(FailedAt::Sts, failureText(std::current_exception(), FailedAt::Sts));
    }
    if (!credentials)
        throw RoadError(FailedAt::Sts, noCredentialsText());
    return *credentials;
}

} // namespace

RoleRoad::RoleRoad(QNetworkAccessManager &network, const Settings &settings, Authorization signIn,
                   OrvoClient::Renewal renewal)
    : _sts(network, settings.stsRegion, settings.caCertificates),
      _portal(network, std::move(signIn), settings.portalUrl, settings.caCertificates) {
    _portal.renewRefusedWith(std::move(renewal));
}

QFuture<Credentials> RoleRoad::credentials(const App &app, const AwsRole &role,
                                           std::optional<qint64> durationSeconds) {
    // The role and the duration are copied into the continuation, since the caller's may be gone
    // when the portal answers. unwrap flattens the future within a future, so that stsResult sees
    // a single outcome.
    return _portal.getMyAppSamlAssertion(app)
        .then([this, role, durationSeconds](const QFuture<SamlAssertion> &fetched) {
            const SamlAssertion assertion = portalResult(fetched);
            return _sts.AssumeRoleWithSAML(role.roleArn(), role.principalArn(), assertion.data(),
                                           durationSeconds);
        })
        .unwrap()
        .then(stsResult);
}
