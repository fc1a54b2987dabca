/*
 * Looks up the profile's section and gives the end of its access key id, unless a session token
 * under either of its two names marks the keys as temporary.
 */
#include "core/aws/files/long_term_keys.h"

#include "core/aws/files/section_entries.h"

std::optional<QString> longTermKeyEnding(QByteArrayView file, const QString &profile) {
    const std::optional<SectionEntries> entries = sectionEntries(file, profile.toUtf8());
    if (!entries)
        return std::nullopt;
    const QString keyId = entries->value(QStringLiteral("aws_access_key_id")).trimmed();
    const bool hasToken = !entries->value(QStringLiteral("aws_session_token")).isEmpty() ||
                          !entries->value(QStringLiteral("aws_security_token")).isEmpty();
    if (keyId.isEmpty() || hasToken)
        return std::nullopt;
    // An id shorter than four characters comes back whole.
    return keyId.right(4);
}
