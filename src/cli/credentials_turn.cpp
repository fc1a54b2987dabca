/*
 * Builds a file lock named after the cache key, waits until it is held, and hands it to the
 * caller, who owns the turn from then on.
 */
#include "cli/credentials_turn.h"

#include "cli/await.h"
#include "cli/exit_status.h"
#include "core/auth/sign_in.h"
#include "core/diagnostics/console_line.h"

std::unique_ptr<FileLock> credentialsTurn(const QString &cacheKey, int waitSeconds) {
    auto turn = std::make_unique<FileLock>(
        FileLock::inPrivateFolder(lockNameFor(QLatin1StringView("credentials"), cacheKey)));
    try {
        await(takeWhenFree(*turn, std::chrono::seconds(waitSeconds),
                           [] { printLine(otherSignInWaitText()); }));
    } catch (const Error &error) {
        throw CommandFailure(ExitStatus::SignInFailed, error.message());
    }
    return turn;
}
