#pragma once

#include "core/aws/files/profiles_block.h"
#include "core/model/app.h"
#include "core/model/aws_role.h"

#include <QHash>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <optional>

// "Add profiles for these roles": a credential_process profile per role of the application in
// the AWS config file, as quillmere profiles --app writes them. Asking shows what would be
// written (nothing is written yet); confirming writes it. A write finishes even when the
// screen goes; only its outcome is dropped.
class ProfilesOffer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the role list")
    // The names the confirmation shows: the profiles that would be added or rewritten.
    Q_PROPERTY(QStringList names READ names NOTIFY changed)
    // The question over the names, or why nothing can be written ("" before asking).
    Q_PROPERTY(QString question READ question NOTIFY changed)
    // Whether confirming would write anything.
    Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY changed)
    // One line after a write: where the profiles went, or why they did not.
    Q_PROPERTY(QString outcome READ outcome NOTIFY changed)
    Q_PROPERTY(bool writing READ writing NOTIFY changed)

public:
    ProfilesOffer(App app, QHash<QString, QString> accountNames, QObject *parent);

    // The roles the screen lists now.
    void setRoles(QList<AwsRole> roles);

    const QStringList &names() const { return _names; }
    const QString &question() const { return _question; }
    bool canConfirm() const { return !_names.isEmpty() && !_writing; }
    const QString &outcome() const { return _outcome; }
    bool writing() const { return _writing; }

    // Reads the config file and says what would be written.
    Q_INVOKABLE void ask();
    // Writes what ask showed, brought in step with the file as it is by then.
    Q_INVOKABLE void confirm();

signals:
    void changed();

private:
    QList<WantedProfile> wanted() const;

    App _app;
    QHash<QString, QString> _accountNames;
    QList<AwsRole> _roles;
    QStringList _names;
    QString _question;
    QString _outcome;
    bool _writing = false;
};
