#include "credentials_turn.h"

#include "await.h"
#include "exit_status.h"
#include "infrastructures/sign_in.h"

#include <cstdio>

std::unique_ptr<SignInLock> credentialsTurn(const QString &cacheKey, int waitSeconds) {
    auto turn =
        std::make_unique<SignInLock>(lockPathFor(QLatin1StringView("credentials"), cacheKey));
    try {
        await(takeWhenFree(*turn, std::chrono::seconds(waitSeconds), [] {
            std::fprintf(stderr, "%s\n", qPrintable(otherSignInWaitText()));
        }));
    } catch (const Error &error) {
        throw CommandFailure(SignInFailed, error.message());
    }
    return turn;
}
