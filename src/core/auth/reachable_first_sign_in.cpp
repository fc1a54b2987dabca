/*
 * Puts a connection check in front of another sign-in and joins both into one future. login()
 * returns at once; when the check succeeds, the browser's sign-in is created and started, and its
 * outcome is copied to the completion.
 */
#include "core/auth/reachable_first_sign_in.h"

#include "core/async/completion.h"
#include "core/async/when_finished.h"
#include "core/model/failure_text.h"
#include "core/net/reachability.h"

namespace {

constexpr int reachableWithinMs = 10'000;

} // namespace

ReachableFirstSignIn::ReachableFirstSignIn(QUrl server,
                                           std::function<std::unique_ptr<SignIn>()> browserSignIn)
    : _server(std::move(server)), _browserSignIn(std::move(browserSignIn)) {}

QFuture<Authorization> ReachableFirstSignIn::login() {
    auto completion =
        Completion<Authorization>::make(SignInError(QStringLiteral("The sign-in was abandoned")));
    whenFinished(this, whenReachable(_server, reachableWithinMs, this),
                 [this, completion](QFuture<void> checked) {
                     try {
                         // The check has finished by now; this call rethrows its failure, if there
                         // was one.
                         checked.waitForFinished();
                     } catch (const Error &error) {
                         return completion->fail(SignInError(failureText(error, FailedAt::SignIn)));
                     }
                     // Kept in a member so that it lives on while its login is pending. A later
                     // login replaces it and thereby destroys the earlier one.
                     _browser = _browserSignIn();
                     whenFinished(this, _browser->login(),
                                  [completion](const QFuture<Authorization> &login) {
                                      try {
                                          completion->succeed(login.result());
                                      } catch (...) {
                                          // Handed on as it was thrown, so the caller sees the
                                          // original error type.
                                          completion->fail(std::current_exception());
                                      }
                                  });
                 });
    return completion->future();
}
