#pragma once

#include "core/model/credentials.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QUrl>

// Who CMD's credentials belong to, for prompts and for an exec started inside CMD.
struct ExecRole {
    QString roleArn; // QUILLMERE_ROLE
    QString appName; // QUILLMERE_APP
    QString appId;   // QUILLMERE_APP_ID
};

// Whether the environment is that of a CMD whose endpoint serves this very role: app as an
// id or name, role as an ARN or name, as on the command line.
bool servesRole(const QProcessEnvironment &environment, const QString &app, const QString &role);

// The user's environment without the variables that would win over the credentials given to
// CMD in the SDKs' chains, with the role named and, when region is not empty, the region set.
QProcessEnvironment execEnvironment(QProcessEnvironment environment, const ExecRole &role,
                                    const QString &region);

// Adds what points CMD's SDKs at the endpoint, and the AWS files they read in place of the
// user's: an empty credentials file, and a copy of the config without the default profile's
// credentials.
void pointAtEndpoint(QProcessEnvironment &environment, const QUrl &url, const QByteArray &token,
                     const QString &credentialsFile, const QString &configFile);

// Adds the credentials themselves, for --env.
void addCredentials(QProcessEnvironment &environment, const Credentials &credentials);

// "NAME=value" lines for starting a program.
QByteArrayList environmentLines(const QProcessEnvironment &environment);
