#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

// What the real AWS tools read from credentials files. Both run with a throw-away HOME, no
// keys of their own and no cloud metadata lookups.

// For each path, botocore's raw_config_parse of it: section name to key to value, or
// {"error": exception name} when botocore refuses the file. Fails the test (empty result)
// when Python cannot run.
QJsonObject botocoreSections(const QStringList &paths);

// For each path, how botocore reads it without splitting values into subsections:
// {"sections": section name to key to value, "defaults": the keys of [DEFAULT] sections, which
// every section also holds}, or {"error": exception name, "line": the line it names} when it
// refuses the file. Fails the test (empty result) when Python cannot run.
QJsonObject botocoreReadings(const QStringList &paths);

// For each path, the credentials file as the AWS SDK for JavaScript v3 reads it
// (loadSharedConfigFiles): profile name to key to value. Fails the test (empty result) when
// Node or the SDK cannot run (scripts/test installs it with npm ci in tests/support/js).
QJsonObject javascriptSdkSections(const QStringList &paths);

// For each path, the config file as a botocore session loads it (AWS_CONFIG_FILE set to it):
// {"profiles", "sso_sessions", "services"}, each name to key to value (a sub-key's keys in an
// object of their own), and every credential_process also split into "credential_process
// words" as botocore splits it to run it; or {"error": exception name} when it refuses the file.
QJsonObject botocoreConfigs(const QStringList &paths);

// `aws configure get key --profile profile` with AWS_SHARED_CREDENTIALS_FILE set to path: the
// value, or a null QString when the CLI finds none.
QString awsConfigureGet(const QString &path, const QString &key, const QString &profile);
