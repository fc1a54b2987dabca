/*
 * Builds the environment a program is started with, so that AWS SDKs find the role's credentials
 * and not the user's own. execEnvironment comes first: it strips competing variables and records
 * the role, and then either pointAtEndpoint or addCredentials puts back the ones that are needed.
 * Run the other way round, the stripping would delete what they set. servesRole reads the recorded
 * variables in a nested run, and environmentLines turns the result into what the program start
 * takes.
 */
#include "cli/exec/exec_environment.h"

#include <QFile>

namespace {

// Each of these wins over the container endpoint in some SDK's chain, or points it elsewhere.
const char *const winningVariables[] = {
    "AWS_ACCESS_KEY_ID",
    "AWS_SECRET_ACCESS_KEY",
    "AWS_SESSION_TOKEN",
    "AWS_SECURITY_TOKEN",
    "AWS_PROFILE",
    "AWS_DEFAULT_PROFILE",
    "AWS_WEB_IDENTITY_TOKEN_FILE",
    "AWS_ROLE_ARN",
    "AWS_ROLE_SESSION_NAME",
    "AWS_CONTAINER_CREDENTIALS_RELATIVE_URI",
    "AWS_CONTAINER_CREDENTIALS_FULL_URI",
    "AWS_CONTAINER_AUTHORIZATION_TOKEN",
    "AWS_CONTAINER_AUTHORIZATION_TOKEN_FILE",
    "AWS_CREDENTIAL_EXPIRATION",
};

// "arn:aws:iam::123456789012:role/team/Deploy" gives "Deploy": the path before the name is
// dropped.
QString roleNameOf(const QString &roleArn) {
    return roleArn.section(u'/', -1);
}

} // namespace

bool servesRole(const QProcessEnvironment &environment, const QString &app, const QString &role) {
    const QString roleArn = environment.value(QStringLiteral("QUILLMERE_ROLE"));
    // The role alone is not enough: with keys in the environment QUILLMERE_ROLE is set too, but no
    // endpoint is there to reuse.
    if (roleArn.isEmpty() ||
        environment.value(QStringLiteral("AWS_CONTAINER_CREDENTIALS_FULL_URI")).isEmpty() ||
        environment.value(QStringLiteral("AWS_CONTAINER_AUTHORIZATION_TOKEN")).isEmpty())
        return false;
    const bool sameApp = app == environment.value(QStringLiteral("QUILLMERE_APP")) ||
                         app == environment.value(QStringLiteral("QUILLMERE_APP_ID"));
    // Text with a colon is taken as an ARN and must match whole; a bare name is compared with the
    // last part of the recorded ARN.
    return sameApp && (role == roleArn || (!role.contains(u':') && role == roleNameOf(roleArn)));
}

// The environment is taken by value, so the caller's copy keeps its variables. An empty region
// leaves the user's region variables as they are.
QProcessEnvironment execEnvironment(QProcessEnvironment environment, const ExecRole &role,
                                    const QString &region) {
    for (const char *name : winningVariables)
        environment.remove(QString::fromLatin1(name));
    if (!region.isEmpty()) {
        environment.insert(QStringLiteral("AWS_REGION"), region);
        environment.insert(QStringLiteral("AWS_DEFAULT_REGION"), region);
    }
    environment.insert(QStringLiteral("QUILLMERE_ROLE"), role.roleArn);
    environment.insert(QStringLiteral("QUILLMERE_APP"), role.appName);
    environment.insert(QStringLiteral("QUILLMERE_APP_ID"), role.appId);
    return environment;
}

void pointAtEndpoint(QProcessEnvironment &environment, const QUrl &url, const QByteArray &token,
                     const QString &credentialsFile, const QString &configFile) {
    environment.insert(QStringLiteral("AWS_CONTAINER_CREDENTIALS_FULL_URI"), url.toString());
    environment.insert(QStringLiteral("AWS_CONTAINER_AUTHORIZATION_TOKEN"),
                       QString::fromLatin1(token));
    environment.insert(QStringLiteral("AWS_SHARED_CREDENTIALS_FILE"), credentialsFile);
    environment.insert(QStringLiteral("AWS_CONFIG_FILE"), configFile);
}

// Sets names that execEnvironment removes, so it has to be called on that function's result.
void addCredentials(QProcessEnvironment &environment, const Credentials &credentials) {
    environment.insert(QStringLiteral("AWS_ACCESS_KEY_ID"), credentials.AccessKeyId);
    environment.insert(QStringLiteral("AWS_SECRET_ACCESS_KEY"), credentials.SecretAccessKey);
    environment.insert(QStringLiteral("AWS_SESSION_TOKEN"), credentials.SessionToken);
    environment.insert(QStringLiteral("AWS_CREDENTIAL_EXPIRATION"),
                       credentials.Expiration.toUTC().toString(Qt::ISODate));
}

QByteArrayList environmentLines(const QProcessEnvironment &environment) {
    QByteArrayList lines;
    // Names and values go back through the file name encoding, so that paths reach the program in
    // the form the file system uses.
    for (const QString &name : environment.keys())
        lines.append(QFile::encodeName(name) + '=' + QFile::encodeName(environment.value(name)));
    return lines;
}
