#include "cached_answer.h"

#include "cache_key.h"
#include "credentials_cache.h"
#include "credentials_output.h"
#include "exit_status.h"
#include "result_output.h"

std::optional<int> answerFromCache(const QStringList &arguments) {
    std::optional<CredentialsCommand> command;
    try {
        const Command parsed = parseCommand(arguments);
        if (const auto *credentials = std::get_if<CredentialsCommand>(&parsed))
            command = *credentials;
    } catch (const CommandFailure &) {
        // The full command says what is wrong.
    }
    if (!command || !command->useCache || !command->profile.isEmpty())
        return std::nullopt;
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const CredentialsCache cache(CredentialsCache::defaultFolder(environment));
    const std::optional<Credentials> credentials =
        cache.find(credentialsCacheKey(*command), QDateTime::currentDateTimeUtc());
    if (!credentials)
        return std::nullopt;
    QByteArray output;
    try {
        output =
            credentialsOutput(*command, *credentials, environment.value(QStringLiteral("SHELL")));
    } catch (const CommandFailure &) {
        return std::nullopt; // the full command says what is wrong
    }
    reserveStandardOutputForResult();
    writeResult(output);
    return exitCode(ExitStatus::Success);
}
