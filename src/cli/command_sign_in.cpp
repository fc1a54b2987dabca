/*
 * Gives commands a sign-in shared through SharedSignIn, with lines on the console and a desktop
 * notice while the browser is needed. signInLater and renewal both pass their future through
 * noticed, which brings a notice that was shown up to date at the end. signIn and forget wait for
 * the result and turn the failures they expect into a CommandFailure.
 */
#include "cli/command_sign_in.h"

#include "cli/await.h"
#include "cli/exit_status.h"
#include "core/async/when_finished.h"
#include "core/auth/oauth.h"
#include "core/auth/reachable_first_sign_in.h"
#include "core/diagnostics/console_line.h"
#include "core/model/errors.h"

namespace {

void sayWaiting(SignInWait wait) {
    // Only the wait for another sign-in is told here; the browser has its own line, printed where
    // the OAuth object is made.
    if (wait == SignInWait::OtherSignIn)
        printLine(otherSignInWaitText());
}

// A command may wait its turn behind others for the same credentials before it asks for a
// sign-in: what they signed in with meanwhile is what it waited for.
SharedSignIn::Options waitingFromNow(SharedSignIn::Options options) {
    // Works on its own copy of the options and takes the time from their clock, so that both sides
    // of a later comparison use the same one.
    options.waitingSince = options.now();
    return options;
}

} // namespace

// The settings' values are copied into the factories, which may be called long after this
// constructor. They also hold this, so the object must stay where it is; in return they see a
// notice subject that is set later.
CommandSignIn::CommandSignIn(const Settings &settings)
    : _shared(waitingFromNow(sharedSignInOptions(
          settings,
          [this, signIn = settings.signIn,
           certificates = settings.caCertificates]() -> std::unique_ptr<SignIn> {
              return std::make_unique<ReachableFirstSignIn>(
                  signIn.serverUrl, [this, signIn, certificates]() -> std::unique_ptr<SignIn> {
                      printLine(QStringLiteral("Signing in through your browser\u2026"));
                      if (!_noticeSubject.isEmpty())
                          _notice.show(
                              QStringLiteral("Sign in to continue: %1").arg(_noticeSubject));
                      return std::make_unique<OAuth>(signIn, certificates, _session,
                                                     _resumeWatcher);
                  });
          },
          [](const QString &line) { printLine(line); }))) {}

Authorization CommandSignIn::signIn() {
    try {
        return await(signInLater());
    } catch (const SignInError &error) {
        throw CommandFailure(ExitStatus::SignInFailed, error.message());
    }
}

QFuture<Authorization> CommandSignIn::signInLater() {
    return noticed(_shared.signIn(std::nullopt, nullptr, sayWaiting));
}

// Watches the future without consuming it: the caller gets the same one back, failure included.
QFuture<Authorization> CommandSignIn::noticed(QFuture<Authorization> signIn) {
    whenFinished(&_notice, signIn, [this](const QFuture<Authorization> &ended) {
        // A sign-in that ended without a notice has none to replace.
        if (!_notice.shown())
            return;
        try {
            // Called only for its exception; the authorization itself is not needed here.
            ended.result();
            _notice.replace(QStringLiteral("Signed in"));
        } catch (const Error &error) {
            _notice.replace(error.message());
        }
    });
    return signIn;
}

// The returned function holds this and must not outlive the object. It hands on the refused
// authorization, where signInLater has none to name, and leaves a failure in the future instead of
// turning it into a CommandFailure.
OrvoClient::Renewal CommandSignIn::renewal() {
    return [this](const Authorization &refused) {
        return noticed(_shared.signIn(refused, nullptr, sayWaiting));
    };
}

void CommandSignIn::forget() {
    try {
        // Waits until the removal is done, so that a failure can still decide the exit status.
        await(_shared.forget());
    } catch (const SecretServiceError &error) {
        throw CommandFailure(
            ExitStatus::OtherFailure,
            QStringLiteral("the sign-in could not be removed: %1").arg(error.message()));
    }
}
