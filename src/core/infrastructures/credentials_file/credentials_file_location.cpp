#include "credentials_file_location.h"

QString credentialsFilePath(const QProcessEnvironment &environment) {
    const QString home = environment.value(QStringLiteral("HOME"));
    const QString variable = QStringLiteral("AWS_SHARED_CREDENTIALS_FILE");
    if (environment.contains(variable)) {
        const QString path = environment.value(variable);
        const bool tilde = path == u"~" || path.startsWith(u"~/");
        return tilde && !home.isEmpty() ? home + path.mid(1) : path;
    }
    // An empty HOME would put the file under the root folder.
    return home.isEmpty() ? QString() : home + QStringLiteral("/.aws/credentials");
}
