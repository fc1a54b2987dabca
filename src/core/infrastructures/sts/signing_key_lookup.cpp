#include "infrastructures/sts/signing_key_lookup.h"

#include "domains/errors.h"
#include "infrastructures/strict_utf8.h"
#include "infrastructures/sts/shared_config_parser.h"

#include <QFile>

namespace {

QString credentialsFilePath(const QProcessEnvironment &environment) {
    if (const QString path = environment.value(QStringLiteral("AWS_SHARED_CREDENTIALS_FILE"));
        !path.isEmpty())
        return path;
    QString home = environment.value(QStringLiteral("HOME"));
    if (home.isEmpty())
        home = environment.value(QStringLiteral("USERPROFILE"));
    return home.isEmpty() ? QString() : home + QStringLiteral("/.aws/credentials");
}

QString readUtf8File(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(path + QStringLiteral(" could not be read: ") + file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileError(path + QStringLiteral(" could not be read: ") + file.errorString());
    std::optional<QString> text = decodeStrictUtf8(bytes);
    if (!text)
        throw FileError(path + QStringLiteral(" is not UTF-8 text"));
    return *text;
}

std::optional<SigningKeys> keysOfProfile(const QString &path, const QString &profile,
                                         const ConsoleLine &say) {
    SharedConfig config;
    try {
        config = parseSharedConfig(readUtf8File(path));
    } catch (const FormatError &error) {
        say(QStringLiteral("Parsing %1 failed: %2").arg(path, error.message()));
        return std::nullopt;
    }
    const auto section = config.constFind(profile);
    if (section == config.cend()) {
        say(QStringLiteral("%1 does not contain [%2] profile").arg(path, profile));
        return std::nullopt;
    }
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
                                             const ConsoleLine &say) {
    const QString accessKeyId = environment.value(QStringLiteral("AWS_ACCESS_KEY_ID"));
    const QString secret = environment.value(QStringLiteral("AWS_SECRET_ACCESS_KEY"));
    if (!accessKeyId.isEmpty() && !secret.isEmpty())
        return SigningKeys{accessKeyId, secret,
                           environment.value(QStringLiteral("AWS_SESSION_TOKEN"))};

    const QString path = credentialsFilePath(environment);
    if (path.isEmpty() || !QFile::exists(path))
        return std::nullopt;
    QString profile = environment.value(QStringLiteral("AWS_PROFILE"));
    if (profile.isEmpty())
        profile = QStringLiteral("default");
    return keysOfProfile(path, profile, say);
}
