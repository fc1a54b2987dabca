#pragma once

#include <QJsonValue>
#include <QString>
#include <optional>

// One application that the portal assigns to the signed-in user.
class App {
public:
    App(QString id, QString name, std::optional<QString> iconUrl, QString appTemplateId);

    // Throws TypeError on the first member of the wrong kind, including members it drops.
    static App fromJson(const QJsonValue &json);

    const QString &id() const { return _id; }
    const QString &name() const { return _name; }
    const std::optional<QString> &iconUrl() const { return _iconUrl; }
    const QString &appTemplateId() const { return _appTemplateId; }

private:
    QString _id;
    QString _name;
    std::optional<QString> _iconUrl;
    QString _appTemplateId;
};
