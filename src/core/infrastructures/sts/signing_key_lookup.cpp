/*
 * Finds signing keys in the environment or, failing that, in one profile of the credentials file,
 * and never combines the two. The file is read, split into sections and searched for the profile,
 * and the first thing that is wrong there goes to say as one line. Finding no keys is an ordinary
 * result, while a FileError from reading the file passes through to the caller.
 */
#include "infrastructures/sts/signing_key_lookup.h"

#include "domains/errors.h"
#include "infrastructures/credentials_file/credentials_file_location.h"
#include "infrastructures/credentials_file/file_structure.h"
#include "infrastructures/strict_utf8.h"

#include <QFile>

namespace {

std::optional<SigningKeys> keysOfProfile(const QString &path, const QString &profile,
                                         const DiagnosticLine &say) {
    // This stands outside the try on purpose of control flow: an unreadable file throws to the
    // caller, whereas a FileError about the file's structure is reported and gives nothing.
    const QString text = readStrictUtf8File(path);
    SharedConfig config;
    try {
        config = sectionsOf(text, readFileStructure(text));
    } catch (const FileError &error) {
        say(QStringLiteral("%1: %2").arg(path, error.message()));
        return std::nullopt;
    }
    // The lookup is exact, so case and inner spaces in the profile name matter.
    const auto section = config.constFind(profile);
    if (section == config.cend()) {
        say(QStringLiteral("%1 does not contain [%2] profile").arg(path, profile));
        return std::nullopt;
    }
    // The second spelling is consulted when the first is absent. An entry that exists but is empty
    // still counts as present, unlike in the environment.
    const auto secret = section->contains(QStringLiteral("aws_secret_access_key"))
                            ? section->constFind(QStringLiteral("aws_secret_access_key"))
                            : section->constFind(QStringLiteral("aws_access_secret_key"));
    if (secret == section->cend()) {
        say(QStringLiteral("profile [%1] does not contain \"aws_secret_access_key\"").arg(profile));
        return std::nullopt;
    }
    if (!section->contains(QStringLiteral("aws_access_key_id"))) {
        say(QStringLiteral("profile [%1] does not contain \"aws_access_key_id\"").arg(profile));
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
    // Both halves must be non-empty. With just AWS_ACCESS_KEY_ID set, the whole environment set,
    // session token included, is passed over for the file.
    if (!accessKeyId.isEmpty() && !secret.isEmpty())
        return SigningKeys{accessKeyId, secret,
                           environment.value(QStringLiteral("AWS_SESSION_TOKEN"))};

    const QString path = credentialsFilePath(environment);
    // A missing file is not worth a diagnostic, so say is not called here.
    if (path.isEmpty() || !QFile::exists(path))
        return std::nullopt;
    QString profile = environment.value(QStringLiteral("AWS_PROFILE"));
    // An AWS_PROFILE that is set but empty counts as unset.
    if (profile.isEmpty())
        profile = QStringLiteral("default");
    return keysOfProfile(path, profile, say);
}
