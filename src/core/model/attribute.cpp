/*
 * Holds a named list of texts read from JSON and interprets it on demand as AWS roles, a session
 * duration or a role session name. The values are stored as received, and the interpreting methods
 * parse them on each call. Asked of an attribute with another name, they give an empty result, so
 * callers need not test the name first. An unusable duration or session name also gives nothing,
 * but a malformed role throws.
 */
#include "core/model/attribute.h"

#include "core/model/errors.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

// A single value is sent as a bare text, several as an array of texts.
QStringList textOrTexts(const QJsonValue &value) {
    if (value.isString())
        return {value.toString()};
    if (!value.isArray())
        throw TypeError(QStringLiteral("member \"value\" is neither a text nor an array"));
    // An empty array is accepted and gives an attribute without values.
    QStringList texts;
    for (const QJsonValue &element : value.toArray()) {
        if (!element.isString())
            throw TypeError(QStringLiteral("an element of member \"value\" is not a text"));
        texts.append(element.toString());
    }
    return texts;
}

} // namespace

Attribute::Attribute(QString name, QStringList values)
    : _name(std::move(name)), _values(std::move(values)) {}

Attribute Attribute::fromJson(const QJsonValue &json) {
    if (!json.isObject())
        throw TypeError(QStringLiteral("attribute entry is not an object"));
    const QJsonObject entry = json.toObject();
    // The value is checked before the name, so an entry that lacks both is reported for its value.
    QStringList values = textOrTexts(entry.value(QLatin1StringView("value")));
    const QJsonValue name = entry.value(QLatin1StringView("name"));
    if (!name.isString())
        throw TypeError(QStringLiteral("member \"name\" is not a text"));
    return Attribute(name.toString(), std::move(values));
}

QList<AwsRole> Attribute::listAwsRoles() const {
    if (_name != awsRoleAttributeName)
        return {};
    QList<AwsRole> roles;
    for (const QString &value : _values) {
        // "a,b" gives a role from a and b in that order. Parts after the second are ignored, and
        // blanks around the comma are passed on. One value without a comma loses the whole list.
        const QStringList parts = value.split(QLatin1Char(','));
        if (parts.size() < 2)
            throw RangeError(QStringLiteral("a role value holds no comma"));
        roles.append(AwsRole(parts[0], parts[1]));
    }
    return roles;
}

std::optional<qint64> Attribute::sessionDurationSeconds() const {
    // Several values would leave open which one counts, so anything but exactly one gives nothing.
    if (_name != sessionDurationAttributeName || _values.size() != 1)
        return std::nullopt;
    bool isNumber = false;
    // " 3600 " gives 3600, while "1h", an empty text and a number too large for qint64 clear
    // isNumber.
    const qint64 seconds = _values.constFirst().trimmed().toLongLong(&isNumber);
    if (!isNumber || seconds <= 0)
        return std::nullopt;
    return seconds;
}

std::optional<QString> Attribute::roleSessionName() const {
    // Compiled once and shared by later calls. \z is stricter than $, which would also match
    // before a final newline. The value is not trimmed, so a surrounding blank makes it fail.
    static const QRegularExpression sessionName(QStringLiteral("\\A[A-Za-z0-9_+=,.@-]{2,64}\\z"));
    if (_name != roleSessionNameAttributeName || _values.size() != 1 ||
        !sessionName.match(_values.constFirst()).hasMatch())
        return std::nullopt;
    return _values.constFirst();
}
