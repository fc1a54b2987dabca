/*
 * Keeps a short history of applied roles in a JSON file, with the file as the only state: each
 * lookup reads it through list, and each change reads it, edits the list and writes the whole of
 * it back. An application id and a role ARN together identify an entry. Reading failures end as an
 * empty list, while writing failures reach the caller.
 */
#include "core/settings/recent_roles.h"

#include "core/fs/durable_file.h"
#include "core/fs/owner_only_folder.h"
#include "core/fs/regular_file.h"
#include "core/model/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

bool sameRole(const RecentRole &role, const QString &appId, const QString &roleArn) {
    return role.appId == appId && role.roleArn == roleArn;
}

QJsonObject toJson(const RecentRole &role) {
    QJsonObject object{
        {QStringLiteral("appId"), role.appId},
        {QStringLiteral("appName"), role.appName},
        {QStringLiteral("roleArn"), role.roleArn},
        {QStringLiteral("principalArn"), role.principalArn},
        {QStringLiteral("profile"), role.profile},
        {QStringLiteral("keepFresh"), role.keepFresh},
    };
    // An unset duration leaves its key out, which fromJson reads back as unset.
    if (role.durationSeconds)
        object.insert(QStringLiteral("durationSeconds"), *role.durationSeconds);
    return object;
}

// An entry that lacks what is needed to reach the role again is skipped, not guessed.
std::optional<RecentRole> fromJson(const QJsonValue &value) {
    const QJsonObject object = value.toObject();
    RecentRole role{
        .appId = object.value(QStringLiteral("appId")).toString(),
        .appName = object.value(QStringLiteral("appName")).toString(),
        .roleArn = object.value(QStringLiteral("roleArn")).toString(),
        .principalArn = object.value(QStringLiteral("principalArn")).toString(),
        .durationSeconds = std::nullopt,
        .profile = object.value(QStringLiteral("profile")).toString(),
        .keepFresh = object.value(QStringLiteral("keepFresh")).toBool(),
    };
    if (role.appId.isEmpty() || role.roleArn.isEmpty() || role.principalArn.isEmpty())
        return std::nullopt;
    const QJsonValue duration = object.value(QStringLiteral("durationSeconds"));
    // toInteger gives -1 for a number that is not whole, so 3600 is taken, while 0, 1.5 and the
    // text "3600" leave the duration unset and the entry still usable.
    if (duration.isDouble() && duration.toInteger(-1) > 0)
        role.durationSeconds = duration.toInteger();
    return role;
}

} // namespace

RecentRoles::RecentRoles(QString filePath) : _filePath(std::move(filePath)) {}

QString RecentRoles::defaultPath(const QProcessEnvironment &environment) {
    // An unset variable gives an empty string, which counts as relative and so leads to the folder
    // under HOME as well.
    QString stateHome = environment.value(QStringLiteral("XDG_STATE_HOME"));
    // The XDG rules ignore a relative folder.
    if (QDir::isRelativePath(stateHome))
        stateHome = environment.value(QStringLiteral("HOME")) + QStringLiteral("/.local/state");
    return stateHome + QStringLiteral("/quillmere/recent-roles.json");
}

QList<RecentRole> RecentRoles::list() const {
    std::optional<QByteArray> bytes;
    try {
        bytes = readRegularFile(_filePath);
    } catch (const FileError &) {
        return {};
    }
    if (!bytes)
        return {};
    const QJsonArray entries = QJsonDocument::fromJson(*bytes).array();
    QList<RecentRole> roles;
    for (const QJsonValue &entry : entries) {
        // Only usable entries count towards the capacity; a skipped one does not take a place from
        // those after it.
        if (roles.size() == capacity)
            break;
        if (std::optional<RecentRole> role = fromJson(entry))
            roles.append(*std::move(role));
    }
    return roles;
}

std::optional<RecentRole> RecentRoles::find(const QString &appId, const QString &roleArn) const {
    for (const RecentRole &role : list()) {
        if (sameRole(role, appId, roleArn))
            return role;
    }
    return std::nullopt;
}

void RecentRoles::remember(const RecentRole &role) {
    QList<RecentRole> roles = list();
    // Removing the older entry first keeps one entry for each role. With A to E stored,
    // remembering C gives C, A, B, D, E, and remembering a new F gives F, A, B, C, D.
    roles.removeIf([&](const RecentRole &old) { return sameRole(old, role.appId, role.roleArn); });
    roles.prepend(role);
    write(roles.first(std::min<qsizetype>(roles.size(), capacity)));
}

void RecentRoles::forget(const QString &appId, const QString &roleArn) {
    QList<RecentRole> roles = list();
    // Forgetting a role that is not stored writes nothing, so it neither creates the file nor
    // fails on a folder that cannot be written.
    if (roles.removeIf([&](const RecentRole &old) { return sameRole(old, appId, roleArn); }) > 0)
        write(roles);
}

void RecentRoles::setKeepFresh(const QString &appId, const QString &roleArn, bool keepFresh) {
    QList<RecentRole> roles = list();
    for (RecentRole &role : roles) {
        // The file is written only when the flag really changes, and the entry keeps its place in
        // the order.
        if (sameRole(role, appId, roleArn) && role.keepFresh != keepFresh) {
            role.keepFresh = keepFresh;
            write(roles);
            return;
        }
    }
}

void RecentRoles::write(const QList<RecentRole> &roles) const {
    QJsonArray entries;
    for (const RecentRole &role : roles)
        entries.append(toJson(role));
    const QString folder = QFileInfo(_filePath).absolutePath();
    // An existing folder is left as it is. Otherwise mkpath makes just the parents, such as
    // ~/.local/state, and the last folder is made by makeOwnerOnlyFolder, whose non-zero result
    // counts as failure.
    if (!QFileInfo(folder).isDir() &&
        (!QDir().mkpath(QFileInfo(folder).path()) || makeOwnerOnlyFolder(folder) != 0))
        throw FileError(QStringLiteral("Cannot create the folder %1").arg(folder));
    writeFileWhole(_filePath, QJsonDocument(entries).toJson(), Replacing::UsersFile);
}
