/*
 * Builds an App from one JSON entry with small readers that check a value's kind and either return
 * it or throw a TypeError naming the culprit. fromJson applies them in a fixed order, so of
 * several bad members the first one checked is reported. The App is constructed after the last
 * check, so no half-filled one exists.
 */
#include "core/model/app.h"

#include "core/model/errors.h"

#include <QJsonObject>

namespace {

QJsonObject object(const QJsonValue &value, const char *what) {
    if (!value.isObject())
        throw TypeError(QStringLiteral("%1 is not an object").arg(QLatin1StringView(what)));
    return value.toObject();
}

QString text(const QJsonObject &object, const char *key) {
    // A missing member is undefined and fails like null or a number does. An empty text passes.
    const QJsonValue value = object.value(QLatin1StringView(key));
    if (!value.isString())
        throw TypeError(QStringLiteral("member \"%1\" is not a text").arg(QLatin1StringView(key)));
    return value.toString();
}

// A missing member reads as null.
std::optional<QString> optionalText(const QJsonObject &object, const char *key) {
    const QJsonValue value = object.value(QLatin1StringView(key));
    // Null and missing both give nothing, but an empty text is kept as a text.
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    if (!value.isString())
        throw TypeError(
            QStringLiteral("member \"%1\" is neither a text nor null").arg(QLatin1StringView(key)));
    return value.toString();
}

} // namespace

App::App(QString id, QString name, std::optional<QString> iconUrl, QString appTemplateId)
    : _id(std::move(id)), _name(std::move(name)), _iconUrl(std::move(iconUrl)),
      _appTemplateId(std::move(appTemplateId)) {}

App App::fromJson(const QJsonValue &json) {
    const QJsonObject entry = object(json, "application entry");
    QString id = text(entry, "id");
    QString name = text(entry, "name");
    // "desc" and the nested "url" and "name" are not kept, but an entry that gets them wrong
    // is malformed all the same.
    optionalText(entry, "desc");
    std::optional<QString> iconUrl = optionalText(entry, "iconUrl");
    // The entry and its nested "app" both have an "id": the outer one becomes id(), the nested one
    // appTemplateId().
    const QJsonObject app = object(entry.value(QLatin1StringView("app")), "member \"app\"");
    QString appTemplateId = text(app, "id");
    // Called for the exception alone; the returned texts are dropped.
    text(app, "url");
    text(app, "name");
    return App(std::move(id), std::move(name), std::move(iconUrl), std::move(appTemplateId));
}
