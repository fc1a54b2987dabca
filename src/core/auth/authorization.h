#pragma once

#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>

// The OAuth access token from sign-in, shared read-only by every screen after it.
class Authorization {
public:
    explicit Authorization(QString accessToken, std::optional<QDateTime> expiresAt = std::nullopt,
                           std::optional<QDateTime> obtainedAt = std::nullopt)
        : _accessToken(std::move(accessToken)), _expiresAt(std::move(expiresAt)),
          _obtainedAt(std::move(obtainedAt)) {}

    const QString &accessToken() const { return _accessToken; }
    // When the token stops being accepted, from the token answer's expires_in; nothing when
    // the server did not say.
    std::optional<QDateTime> expiresAt() const { return _expiresAt; }
    // When the sign-in server gave the token; nothing when that is not known.
    std::optional<QDateTime> obtainedAt() const { return _obtainedAt; }

    // Fresh from a sign-in: given by the sign-in server to this process, or to another one
    // that this process waited for, and not yet used. A fresh token that the portal refuses
    // would be refused again after another sign-in: the portal refuses the sign-in itself, not
    // a token that has grown old.
    bool isFresh() const { return _obtainedAt && !*_used; }
    // The portal has answered a request made with the token, or the token was there before
    // this process began to wait for a sign-in; every copy of it hears so.
    void markUsed() const { *_used = true; }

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
    std::optional<QDateTime> _obtainedAt;
    std::shared_ptr<bool> _used = std::make_shared<bool>(false);
};
