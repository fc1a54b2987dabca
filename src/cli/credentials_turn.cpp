#include "credentials_turn.h"

#include "await.h"
#include "exit_status.h"
#include "infrastructures/console_line.h"
#include "infrastructures/sign_in.h"

std::unique_ptr<SignInLock> credentialsTurn(const QString &cacheKey, int waitSeconds) {
    auto turn =
        std::make_unique<SignInLock>(lockNameFor(QLatin1StringView("credentials"), cacheKey));
    try {
        await(takeWhenFree(*turn, std::chrono::seconds(waitSeconds),
                           [] { printLine(otherSignInWaitText()); }));
    } catch (const Error &error) {
        throw CommandFailure(ExitStatus::SignInFailed, error.message());
    }
    return turn;
}
