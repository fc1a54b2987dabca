#pragma once

#include <QStringList>
#include <optional>

// The quick way for the call the AWS SDKs make again and again: a credentials command whose
// answer is in the cache is answered here, before any application object, settings or network
// access manager exists. Anything else (another command, --no-cache, --profile, a miss, an
// argument error) gives nothing, and the full command runs.
// Returns the exit status when it answered.
std::optional<int> answerFromCache(const QStringList &arguments);
