/*
 * Splits a role ARN at its colons to read the account and the last part of the role's path, with a
 * fallback for text of another shape.
 */
#include "core/model/aws_role.h"

#include <QStringList>

namespace {

// arn:partition:service:region:account:resource, where the resource may hold colons itself.
constexpr qsizetype arnFieldsBeforeResource = 5;

QStringList arnFields(const QString &arn) {
    const QStringList fields = arn.split(u':');
    if (fields.size() <= arnFieldsBeforeResource || fields.first() != u"arn")
        return {};
    return fields;
}

} // namespace

QString AwsRole::roleName() const {
    const QStringList fields = arnFields(_roleArn);
    if (fields.isEmpty())
        return _roleArn;
    // For arn:aws:iam::1234:role/team/Admin the resource is role/team/Admin, and the text after
    // its last slash is Admin.
    const QString resource = fields.mid(arnFieldsBeforeResource).join(u':');
    const qsizetype lastSlash = resource.lastIndexOf(u'/');
    // A slash at the very end would leave an empty name.
    if (!resource.startsWith(u"role/") || lastSlash == resource.size() - 1)
        return _roleArn;
    return resource.mid(lastSlash + 1);
}

QString AwsRole::accountId() const {
    const QStringList fields = arnFields(_roleArn);
    return fields.isEmpty() ? QString() : fields.at(arnFieldsBeforeResource - 1);
}
