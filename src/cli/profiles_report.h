#pragma once

#include "core/aws/files/profiles_block.h"

#include <QByteArray>
#include <QString>

// What a dry run of profiles would change, for standard output: a line per profile added,
// changed, removed, skipped, or kept though no longer granted.
QByteArray dryRunReport(const ProfilesBlockUpdate &update);

// Says on standard error, in one line per kind, what profiles did to the file at path.
void printProfilesSummary(const ProfilesBlockUpdate &update, const QString &path);
