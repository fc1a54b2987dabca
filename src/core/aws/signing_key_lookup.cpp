/*
 * Finds the keys for one request, first in the environment and then in the shared credentials
 * file. The file's way runs in stages: read the bytes, take the profile's section, pick the keys
 * out of it. A stage that fails returns an empty optional, which ends the search. File errors are
 * caught here and turned into a line for say, so they do not reach the caller as exceptions.
 */
#include "core/aws/signing_key_lookup.h"

#include "core/aws/files/credentials_file_location.h"
#include "core/aws/files/credentials_file_reader.h"
#include "core/aws/files/section_entries.h"
#include "core/model/errors.h"

#include <QFile>

namespace {

// The profile's entries in the file; nothing, once say was told why, when it gives none.
std::optional<SectionEntries> entriesOfProfile(const QString &path, const QString &profile,
                                               const DiagnosticLine &say) {
    QByteArray bytes;
    try {
        bytes = readCredentialsFile(path);
    } catch (const FileError &error) {
        // The call needs no keys: a file that cannot be read only costs the signature.
        say(KeyLookupNote::FileFault, error.message());
        return std::nullopt;
    }
    std::optional<SectionEntries> entries;
    // sectionEntries sees only the bytes, so its error cannot name the file; the path is put in
    // front here.
    try {
        entries = sectionEntries(bytes, profile.toUtf8());
    } catch (const FileError &error) {
        say(KeyLookupNote::FileFault, QStringLiteral("%1: %2").arg(path, error.message()));
        return std::nullopt;
    }
    if (!entries)
        say(KeyLookupNote::NoKeys,
            QStringLiteral("%1 does not contain [%2] profile").arg(path, profile));
    return entries;
}

std::optional<SigningKeys> keysOfProfile(const QString &path, const QString &profile,
                                         const DiagnosticLine &say) {
    const std::optional<SectionEntries> section = entriesOfProfile(path, profile, say);
    if (!section)
        return std::nullopt;
    // Either spelling of the entry is accepted, and aws_secret_access_key wins when both are
    // there. The section's keys are in lower case already, so an exact lookup also finds entries
    // written in capitals.
    const auto secret = section->contains(QStringLiteral("aws_secret_access_key"))
                            ? section->constFind(QStringLiteral("aws_secret_access_key"))
                            : section->constFind(QStringLiteral("aws_access_secret_key"));
    if (secret == section->cend()) {
        say(KeyLookupNote::NoKeys,
            QStringLiteral("profile [%1] does not contain \"aws_secret_access_key\"").arg(profile));
        return std::nullopt;
    }
    if (!section->contains(QStringLiteral("aws_access_key_id"))) {
        say(KeyLookupNote::NoKeys,
            QStringLiteral("profile [%1] does not contain \"aws_access_key_id\"").arg(profile));
        return std::nullopt;
    }
    // Keys written by an earlier role assumption are temporary: they only sign with their token.
    return SigningKeys{section->value(QStringLiteral("aws_access_key_id")), *secret,
                       section->value(QStringLiteral("aws_session_token"))};
}

} // namespace

std::optional<SigningKeys> lookUpSigningKeys(const QProcessEnvironment &environment,
                                             const DiagnosticLine &say) {
    const QString accessKeyId = environment.value(QStringLiteral("AWS_ACCESS_KEY_ID"));
    const QString secret = environment.value(QStringLiteral("AWS_SECRET_ACCESS_KEY"));
    // Both halves must be set. An id without a secret falls through to the file, where both are
    // looked up afresh, so the two sources are never mixed.
    if (!accessKeyId.isEmpty() && !secret.isEmpty())
        return SigningKeys{accessKeyId, secret,
                           environment.value(QStringLiteral("AWS_SESSION_TOKEN"))};

    const QString path = credentialsFilePath(environment);
    // Having no file is ordinary, so it ends the search without a line to say.
    if (path.isEmpty() || !QFile::exists(path))
        return std::nullopt;
    QString profile = environment.value(QStringLiteral("AWS_PROFILE"));
    if (profile.isEmpty())
        profile = QStringLiteral("default");
    return keysOfProfile(path, profile, say);
}
