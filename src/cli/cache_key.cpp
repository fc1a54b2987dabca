#include "cli/cache_key.h"

#include "build_settings.h"
#include "core/road/credentials_cache.h"
#include "core/settings/settings.h"

#include <QFile>

QString credentialsCacheKey(const CredentialsCommand &command) {
    QStringList parts{QString::fromUtf8(build_settings::signInHost),
                      QString::fromUtf8(build_settings::portalHost),
                      QString::fromUtf8(build_settings::clientId)};
    for (const QString &path : standardConfigFiles()) {
        QFile file(path);
        parts.append(file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll())
                                                    : QString());
    }
    parts << command.app << command.role
          << (command.durationSeconds ? QString::number(*command.durationSeconds) : QString());
    return CredentialsCache::keyFor(parts);
}
