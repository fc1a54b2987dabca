/*
 * Turns whatever exception ended a renewal into the code and message the endpoint sends with its
 * 503. The exception is rethrown and sorted by type; road errors are mapped by the step that
 * failed, command failures by their exit status, and the rest get a general code.
 */
#include "cli/exec/renewal_failure.h"

#include "cli/exit_status.h"
#include "core/auth/sign_in.h"
#include "core/road/role_road.h"

namespace {

QString codeFor(ExitStatus status) {
    switch (status) {
    case ExitStatus::SignInFailed:
        return QStringLiteral("SignInFailed");
    case ExitStatus::PortalFailed:
        return QStringLiteral("PortalFailed");
    case ExitStatus::AwsRefused:
        return QStringLiteral("StsFailed");
    case ExitStatus::NotFound:
        return QStringLiteral("RoleNotFound");
    default:
        return QStringLiteral("RenewalFailed");
    }
}

// Sts and CredentialsFile share the code "StsFailed", which is also the result for a value outside
// the listed steps.
QString codeFor(FailedAt step) {
    switch (step) {
    case FailedAt::SignIn:
        return codeFor(ExitStatus::SignInFailed);
    case FailedAt::Portal:
        return codeFor(ExitStatus::PortalFailed);
    case FailedAt::Sts:
    case FailedAt::CredentialsFile:
        break;
    }
    return codeFor(ExitStatus::AwsRefused);
}

} // namespace

RenewalFailure renewalFailure(std::exception_ptr failure) {
    // Error is caught after the specific types, since one derived from it would otherwise lose its
    // own code here.
    try {
        std::rethrow_exception(failure);
    } catch (const RoadError &error) {
        return {codeFor(error.step()), error.message()};
    } catch (const SignInError &error) {
        return {codeFor(ExitStatus::SignInFailed), error.message()};
    } catch (const CommandFailure &failure) {
        return {codeFor(failure.status()), failure.reason()};
    } catch (const Error &error) {
        return {codeFor(ExitStatus::OtherFailure), error.message()};
    } catch (...) {
    }
    return {codeFor(ExitStatus::OtherFailure), QStringLiteral("the credentials were not renewed")};
}
