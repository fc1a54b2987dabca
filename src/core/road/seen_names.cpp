/*
 * Keeps the listed applications and their roles as one JSON file, read and written as a whole.
 * Both keep functions start from what readSeenNames finds, change that list and pass it to write,
 * so a listing of applications does not lose the roles learned earlier. No state stays in memory
 * between calls, and a PrivateFolderError ends inside readSeenNames or write instead of reaching
 * the caller.
 */
#include "core/road/seen_names.h"

#include "core/fs/private_entry.h"
#include "core/fs/private_runtime_folder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QByteArray fileName = "names.json";
// Thousands of roles fit; anything much larger is not ours.
constexpr qint64 maxFileBytes = 4 * 1024 * 1024;

QString cacheFolder() {
    const QString folder = privateRuntimeFolder() + QStringLiteral("/cache");
    ensurePrivateFolder(folder);
    return folder;
}

QList<SeenApp> appsFrom(const QByteArray &text) {
    QList<SeenApp> apps;
    // Text that is no JSON, or JSON of another shape, turns into empty objects and arrays on the
    // way, so a damaged file gives no applications instead of an error. An application without an
    // id is dropped, because the lookups below go by id.
    const QJsonArray array = QJsonDocument::fromJson(text).object().value(u"apps").toArray();
    for (const QJsonValue &value : array) {
        const QJsonObject object = value.toObject();
        SeenApp app{object.value(u"id").toString(), object.value(u"name").toString(), {}};
        for (const QJsonValue &role : object.value(u"roles").toArray())
            app.roles.append({role.toObject().value(u"name").toString(),
                              role.toObject().value(u"arn").toString()});
        if (!app.id.isEmpty())
            apps.append(app);
    }
    return apps;
}

QByteArray textOf(const QList<SeenApp> &apps) {
    QJsonArray array;
    for (const SeenApp &app : apps) {
        QJsonArray roles;
        for (const SeenRole &role : app.roles)
            roles.append(QJsonObject{{QStringLiteral("name"), role.name},
                                     {QStringLiteral("arn"), role.arn}});
        array.append(QJsonObject{{QStringLiteral("id"), app.id},
                                 {QStringLiteral("name"), app.name},
                                 {QStringLiteral("roles"), roles}});
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("apps"), array}})
        .toJson(QJsonDocument::Compact);
}

std::optional<QByteArray> readIn(const QString &folder) {
    const PrivateFolder opened(folder);
    return readPrivateEntry(opened.descriptor(), fileName, maxFileBytes);
}

// When there is no stored text to compare with, the optional is empty and differs from the new
// text, so the file is written.
void write(const QList<SeenApp> &apps) {
    try {
        const QString folder = cacheFolder();
        const QByteArray text = textOf(apps);
        // The same names again cost no flushed write.
        if (readIn(folder) != text)
            writePrivateEntry(folder, fileName, text);
    } catch (const PrivateFolderError &) {
    }
}

} // namespace

QList<SeenApp> readSeenNames() {
    try {
        const std::optional<QByteArray> text = readIn(cacheFolder());
        return text ? appsFrom(*text) : QList<SeenApp>();
    } catch (const PrivateFolderError &) {
        return {};
    }
}

void keepSeenApps(const QList<App> &apps) {
    const QList<SeenApp> before = readSeenNames();
    QList<SeenApp> now;
    for (const App &app : apps) {
        SeenApp seen{app.id(), app.name(), {}};
        // Names come from the new list and roles from the old one: with A and B stored and B and C
        // listed now, A goes, B keeps its roles and C starts with none.
        for (const SeenApp &old : before)
            if (old.id == app.id())
                seen.roles = old.roles;
        now.append(seen);
    }
    write(now);
}

void keepSeenRoles(const App &app, const QList<AwsRole> &roles) {
    QList<SeenApp> apps = readSeenNames();
    auto found = std::find_if(apps.begin(), apps.end(),
                              [&app](const SeenApp &seen) { return seen.id == app.id(); });
    // Inserting may move the list's elements, so found must be taken anew from what insert
    // returns.
    if (found == apps.end())
        found = apps.insert(apps.end(), SeenApp{app.id(), app.name(), {}});
    found->name = app.name();
    // Replaced as a whole, so that a role no longer listed disappears.
    found->roles.clear();
    for (const AwsRole &role : roles)
        found->roles.append({role.roleName(), role.roleArn()});
    write(apps);
}
