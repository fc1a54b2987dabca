#pragma once

#include <QString>

// The OAuth access token from sign-in, shared read-only by every screen after it.
class Authorization {
public:
    explicit Authorization(QString accessToken) : _accessToken(std::move(accessToken)) {}

    const QString &accessToken() const { return _accessToken; }

private:
    QString _accessToken;
};
