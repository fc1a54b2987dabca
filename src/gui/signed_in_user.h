#pragma once

#include "core/model/attribute.h"
#include "core/settings/settings.h"

#include <QCoreApplication>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// Who is signed in, for the account menu. The portal has no record of the user, but the
// session-name attribute of an application carries their sign-in name: the first one learnt
// stands until Logout.
class SignedInUser : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The signed-in user belongs to the application")
    // The user's sign-in name, or where they signed in while no name is known.
    Q_PROPERTY(QString line READ line NOTIFY lineChanged)

public:
    explicit SignedInUser(const Settings &settings) : _settings(settings) {}

    QString line() const;
    // Takes the sign-in name from an application's attributes, unless one is known already.
    void learnFrom(const QList<Attribute> &attributes);
    void forget();

signals:
    void lineChanged();

private:
    const Settings &_settings;
    QString _name;
};
