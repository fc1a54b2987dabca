#pragma once

#include <QString>

// What a generated profile's name is made of.
struct RoleNameParts {
    QString accountId;
    QString accountName; // from [accounts], else the id
    QString role;        // the role's name
    QString appName;
    QString appId;
};

// {account_name}-{role}
QString defaultProfileNameTemplate();

// Throws InvalidArgumentError (naming "--name-template") for a template with a brace that
// opens no known field: {account}, {account_name}, {role}, {app}, {app_id}.
void checkProfileNameTemplate(const QString &nameTemplate);

// The template filled in, lower case, every run of characters but letters, digits, '.', '_'
// and '-' made one '-', with no '-' at either end. Empty when nothing is left. The template
// must have passed the check.
QString profileName(const QString &nameTemplate, const RoleNameParts &parts);
