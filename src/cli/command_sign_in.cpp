#include "cli/command_sign_in.h"

#include "cli/await.h"
#include "cli/exit_status.h"
#include "core/auth/oauth.h"
#include "core/diagnostics/console_line.h"

namespace {

void sayWaiting(SignInWait wait) {
    if (wait == SignInWait::OtherSignIn)
        printLine(otherSignInWaitText());
}

} // namespace

CommandSignIn::CommandSignIn(const Settings &settings)
    : _shared(sharedSignInOptions(
          settings,
          [this, signIn = settings.signIn,
           certificates = settings.caCertificates]() -> std::unique_ptr<SignIn> {
              printLine(QStringLiteral("Signing in through your browser\u2026"));
              return std::make_unique<OAuth>(signIn, certificates, _session, _resumeWatcher);
          },
          [](const QString &line) { printLine(line); })) {}

Authorization CommandSignIn::signIn() {
    try {
        return await(signInLater());
    } catch (const SignInError &error) {
        throw CommandFailure(ExitStatus::SignInFailed, error.message());
    }
}

QFuture<Authorization> CommandSignIn::signInLater() {
    return _shared.signIn(std::nullopt, nullptr, sayWaiting);
}

OrvoClient::Renewal CommandSignIn::renewal() {
    return [this](const Authorization &refused) {
        return _shared.signIn(refused, nullptr, sayWaiting);
    };
}

void CommandSignIn::forget() {
    try {
        await(_shared.forget());
    } catch (const SecretServiceError &error) {
        throw CommandFailure(
            ExitStatus::OtherFailure,
            QStringLiteral("cannot remove the kept sign-in: %1").arg(error.message()));
    }
}
