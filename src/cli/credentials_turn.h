#pragma once

#include "core/auth/sign_in_lock.h"

#include <QString>
#include <memory>

// The turn to fetch the credentials of one cache key: while one process signs in and asks AWS
// STS, the others with the same key wait, then find its credentials in the cache. Says so on
// standard error when it waits; throws CommandFailure with SignInFailed when the wait runs
// past the limit or the lock cannot be had.
std::unique_ptr<FileLock> credentialsTurn(const QString &cacheKey, int waitSeconds);
