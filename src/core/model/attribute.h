#pragma once

#include "core/model/aws_role.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The attribute through which AWS SAML federation offers role/provider pairs.
inline constexpr QLatin1StringView awsRoleAttributeName{
    "https://aws.amazon.com/SAML/Attributes/Role"};

// The attribute that sets how long AWS sessions of an application last when no duration is
// asked for.
inline constexpr QLatin1StringView sessionDurationAttributeName{
    "https://aws.amazon.com/SAML/Attributes/SessionDuration"};

// The attribute that names the AWS session after the person signed in: their sign-in name.
inline constexpr QLatin1StringView roleSessionNameAttributeName{
    "https://aws.amazon.com/SAML/Attributes/RoleSessionName"};

// One SAML attribute configured for an application.
class Attribute {
public:
    Attribute(QString name, QStringList values);

    // Throws TypeError on the first member of the wrong kind.
    static Attribute fromJson(const QJsonValue &json);

    const QString &name() const { return _name; }
    const QStringList &values() const { return _values; }

    // The role/provider pairs of the AWS role attribute, empty for any other attribute.
    // Throws RangeError when any value lacks the comma between role and provider.
    QList<AwsRole> listAwsRoles() const;
    // The seconds of the session-duration attribute: nothing for any other attribute, or when
    // its one value is not a whole positive number.
    std::optional<qint64> sessionDurationSeconds() const;
    // The sign-in name that the session-name attribute carries: nothing for any other
    // attribute, or when its one value is not a name AWS would take for a session (2 to 64 of
    // letters, digits and _+=,.@-).
    std::optional<QString> roleSessionName() const;

private:
    QString _name;
    QStringList _values;
};
