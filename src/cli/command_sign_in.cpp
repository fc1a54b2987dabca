#include "command_sign_in.h"

#include "await.h"
#include "exit_status.h"
#include "infrastructures/oauth/oauth.h"

#include <cstdio>

namespace {

void sayWaiting(SignInWait wait) {
    if (wait == SignInWait::OtherSignIn)
        std::fprintf(stderr, "%s\n", qPrintable(otherSignInWaitText()));
}

} // namespace

CommandSignIn::CommandSignIn(const Settings &settings)
    : _shared(sharedSignInOptions(
          settings,
          [this, signIn = settings.signIn,
           certificates = settings.caCertificates]() -> std::unique_ptr<SignIn> {
              std::fputs("Signing in through your browser\u2026\n", stderr);
              return std::make_unique<OAuth>(signIn, certificates, _session, _resumeWatcher);
          },
          [](const QString &line) { std::fprintf(stderr, "quillmere: %s\n", qPrintable(line)); })) {
}

Authorization CommandSignIn::signIn() {
    try {
        return await(_shared.signIn(std::nullopt, nullptr, sayWaiting));
    } catch (const SignInError &error) {
        throw CommandFailure(SignInFailed, error.message());
    }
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
            OtherFailure,
            QStringLiteral("cannot remove the kept sign-in: %1").arg(error.message()));
    }
}
