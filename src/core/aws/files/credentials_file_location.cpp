/*
 * Works out where the credentials file and the config file lie, from the environment and, for some
 * "~" paths, the password database. Both public functions go through awsFilePath, which prefers
 * the file's own variable and otherwise appends a fixed path to HOME. A path from the variable has
 * its variables expanded first and its tilde second.
 */
#include "core/aws/files/credentials_file_location.h"

#include <QFile>
#include <QRegularExpression>
#include <optional>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace {

// Variables the environment does not hold stay as written; an expanded value is not expanded
// again.
QString expandVariables(const QString &path, const QProcessEnvironment &environment) {
    static const QRegularExpression variable(QStringLiteral(R"(\$([A-Za-z0-9_]+|\{[^}]*\}))"));
    QString expanded;
    // The end of the part of path already copied or replaced.
    qsizetype done = 0;
    for (const QRegularExpressionMatch &match : variable.globalMatch(path)) {
        QString name = match.captured(1);
        if (name.startsWith(u'{'))
            name = name.sliced(1, name.size() - 2);
        // done stays put, so the unknown name is copied along with the text before the next known
        // one. With only A=x set, "$B/$A" skips the first match, then copies "$B/" and adds "x".
        if (!environment.contains(name))
            continue;
        expanded += QStringView(path).sliced(done, match.capturedStart() - done);
        expanded += environment.value(name);
        done = match.capturedEnd();
    }
    return expanded + path.sliced(done);
}

// The home folder of the named user, or of the process's user when name is empty; nothing
// when the password database does not know them.
std::optional<QString> passwordHome(const QString &name) {
    std::vector<char> buffer(16 * 1024);
    struct passwd entry;
    struct passwd *found = nullptr;
    if (name.isEmpty())
        ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found);
    else
        ::getpwnam_r(QFile::encodeName(name).constData(), &entry, buffer.data(), buffer.size(),
                     &found);
    if (!found)
        return std::nullopt;
    // pw_dir points into buffer, so it is turned into a QString of its own before buffer goes
    // away.
    return QFile::decodeName(found->pw_dir);
}

QString expandTilde(const QString &path, const QProcessEnvironment &environment) {
    if (!path.startsWith(u'~'))
        return path;
    // For "~bob/x" the slash is at 4 and the user is "bob"; for "~" alone slash becomes 1 and the
    // user is empty.
    qsizetype slash = path.indexOf(u'/', 1);
    if (slash < 0)
        slash = path.size();
    const QString user = path.sliced(1, slash - 1);
    const QString variable = QStringLiteral("HOME");
    // HOME speaks only for a bare "~". A named user, or a bare "~" without HOME, is looked up in
    // the password database.
    std::optional<QString> home = user.isEmpty() && environment.contains(variable)
                                      ? environment.value(variable)
                                      : passwordHome(user);
    if (!home)
        return path;
    // Avoids a double slash: with HOME=/ the path "~/x" gives "/x". For "~" alone nothing would be
    // left, so the root folder is returned below.
    while (home->endsWith(u'/'))
        home->chop(1);
    const QString expanded = *home + path.sliced(slash);
    return expanded.isEmpty() ? QStringLiteral("/") : expanded;
}

} // namespace

namespace {

QString awsFilePath(const QProcessEnvironment &environment, const QString &variable,
                    const QString &underHome) {
    // Tests whether the variable is set, not whether it has text: an empty one ends the search
    // here and does not fall back to HOME.
    if (environment.contains(variable)) {
        const QString path = environment.value(variable);
        // Variables come first so that a "~" brought in by one is expanded too: with D=~, "$D/x"
        // ends up under the home folder.
        return path.isEmpty() ? path : expandTilde(expandVariables(path, environment), environment);
    }
    const QString home = environment.value(QStringLiteral("HOME"));
    // An empty HOME would put the file under the root folder.
    return home.isEmpty() ? QString() : home + underHome;
}

} // namespace

QString credentialsFilePath(const QProcessEnvironment &environment) {
    return awsFilePath(environment, QStringLiteral("AWS_SHARED_CREDENTIALS_FILE"),
                       QStringLiteral("/.aws/credentials"));
}

QString configFilePath(const QProcessEnvironment &environment) {
    return awsFilePath(environment, QStringLiteral("AWS_CONFIG_FILE"),
                       QStringLiteral("/.aws/config"));
}
