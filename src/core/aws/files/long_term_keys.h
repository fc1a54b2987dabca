#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>

// Whether an apply may replace the long-term keys it finds in the profile.
enum class LongTermKeys { Keep, Replace };

// The last four characters of the access key id in the profile's section of the credentials
// file (UTF-8), when the section holds one without a session token: keys that cannot be
// temporary ones. Nothing otherwise. Throws FileError as readFileStructure does.
std::optional<QString> longTermKeyEnding(QByteArrayView file, const QString &profile);
