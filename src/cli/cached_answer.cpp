/*
 * Tries to answer a credentials command from the cache alone. It parses the arguments, looks up
 * the key and formats the answer, and gives nothing as soon as one of these steps fails. Nothing
 * is written before the output is complete, so the full command can still start afresh.
 */
#include "cli/cached_answer.h"

#include "cli/cache_key.h"
#include "core/road/credentials_cache.h"
#include "cli/credentials_output.h"
#include "cli/exit_status.h"
#include "core/fs/private_runtime_folder.h"
#include "cli/result_output.h"

#include <QProcessEnvironment>

std::optional<int> answerFromCache(const QStringList &arguments) {
    std::optional<CredentialsCommand> command;
    try {
        const Command parsed = parseCommand(arguments);
        // Copied out, because parsed ends with the try block.
        if (const auto *credentials = std::get_if<CredentialsCommand>(&parsed))
            command = *credentials;
    } catch (const CommandFailure &) {
        // The full command says what is wrong.
    }
    // A command with --profile has a file to write, which is not done here.
    if (!command || !command->useCache || !command->profile.isEmpty())
        return std::nullopt;
    std::optional<Credentials> credentials;
    try {
        credentials = CredentialsCache::ofThisUser().find(credentialsCacheKey(*command),
                                                          QDateTime::currentDateTimeUtc());
    } catch (const PrivateFolderError &) {
        // The full command says why it does without the cache.
    }
    if (!credentials)
        return std::nullopt;
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QByteArray output;
    try {
        output =
            credentialsOutput(*command, *credentials, environment.value(QStringLiteral("SHELL")));
    } catch (const CommandFailure &) {
        return std::nullopt; // the full command says what is wrong
    }
    // Reached only with an answer in hand; on the other paths commandMain makes this call itself.
    reserveStandardOutputForResult();
    writeResult(output);
    return exitCode(ExitStatus::Success);
}
