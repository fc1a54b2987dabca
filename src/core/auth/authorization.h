#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// The OAuth access token from sign-in, shared read-only by every screen after it.
class Authorization {
public:
    explicit Authorization(QString accessToken, std::optional<QDateTime> expiresAt = std::nullopt)
        : _accessToken(std::move(accessToken)), _expiresAt(std::move(expiresAt)) {}

    const QString &accessToken() const { return _accessToken; }
    // When the token stops being accepted, from the token answer's expires_in; nothing when
    // the server did not say.
    std::optional<QDateTime> expiresAt() const { return _expiresAt; }

    // A token this close to its end would die on the way.
    static constexpr qint64 marginSeconds = 30;
    // True while the token has more than the margin left; a token of unknown lifetime counts
    // until the portal refuses it.
    bool isUsableAt(const QDateTime &now) const {
        return !_expiresAt || now.secsTo(*_expiresAt) >= marginSeconds;
    }

private:
    QString _accessToken;
    std::optional<QDateTime> _expiresAt;
};
