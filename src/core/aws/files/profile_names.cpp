/*
 * Builds a profile name from a template with fields in braces. One expression finds the fields for
 * both the check and the filling, and valueOf alone decides which are known. The check has to come
 * first: profileName drops an unknown field silently and treats a stray brace like any other odd
 * character.
 */
#include "core/aws/files/profile_names.h"

#include "core/model/errors.h"

#include <QRegularExpression>

namespace {

const QRegularExpression &field() {
    static const QRegularExpression expression(QStringLiteral(R"(\{([^{}]*)\})"));
    return expression;
}

// Null stands for an unknown field. Otherwise the pointer leads into parts and lives no longer
// than they do.
const QString *valueOf(QStringView name, const RoleNameParts &parts) {
    if (name == u"account")
        return &parts.accountId;
    if (name == u"account_name")
        return &parts.accountName;
    if (name == u"role")
        return &parts.role;
    if (name == u"app")
        return &parts.appName;
    if (name == u"app_id")
        return &parts.appId;
    return nullptr;
}

} // namespace

QString defaultProfileNameTemplate() {
    return QStringLiteral("{account_name}-{role}");
}

void checkProfileNameTemplate(const QString &nameTemplate) {
    const RoleNameParts none;
    QString rest = nameTemplate;
    for (const QRegularExpressionMatch &match : field().globalMatch(nameTemplate)) {
        if (!valueOf(match.capturedView(1), none))
            throw InvalidArgumentError(
                QStringLiteral("--name-template"),
                QStringLiteral("--name-template: unknown field %1; the fields are {account}, "
                               "{account_name}, {role}, {app} and {app_id}")
                    .arg(match.captured(0)));
    }
    // With the whole fields gone, a brace still there is unpaired: "{{role}" leaves "{".
    rest.remove(field());
    if (rest.contains(u'{') || rest.contains(u'}'))
        throw InvalidArgumentError(QStringLiteral("--name-template"),
                                   QStringLiteral("--name-template: a brace opens no field"));
}

QString profileName(const QString &nameTemplate, const RoleNameParts &parts) {
    QString filled;
    qsizetype done = 0;
    for (const QRegularExpressionMatch &match : field().globalMatch(nameTemplate)) {
        filled += QStringView(nameTemplate).sliced(done, match.capturedStart() - done);
        if (const QString *value = valueOf(match.capturedView(1), parts))
            filled += *value;
        done = match.capturedEnd();
    }
    filled += QStringView(nameTemplate).sliced(done);

    QString name;
    // "Dev (EU)" becomes "dev-eu-", as '(' finds a '-' already there, and then loses its last '-'.
    // A '-' in the text itself is kept, so "a--b" stays.
    for (const QChar c : filled.toLower()) {
        if (c.isLetterOrNumber() || c == u'.' || c == u'_' || c == u'-')
            name += c;
        else if (!name.endsWith(u'-'))
            name += u'-';
    }
    return name.remove(QRegularExpression(QStringLiteral("^-+|-+$")));
}
