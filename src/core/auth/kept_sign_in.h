#pragma once

#include "core/auth/authorization.h"
#include "core/model/errors.h"

#include <QFuture>
#include <memory>
#include <optional>

// No Secret Service answered, or it refused; message() says why in one line.
class SecretServiceError final : public ErrorKind<SecretServiceError> {
    using ErrorKind::ErrorKind;
};

// The portal's token and its expiry, kept in the desktop's Secret Service between processes
// (never in a plain file), under one entry for each sign-in server and client. The futures
// complete on the event loop, which must run; their failures are SecretServiceError. Each call
// has 10 seconds to be answered; after one that was not, every later call (of this or a copy)
// fails at once.
class KeptSignIn {
public:
    explicit KeptSignIn(QString entry) : _entry(std::move(entry)) {}

    // The kept sign-in; nothing when none is kept or the entry cannot be read as one.
    QFuture<std::optional<Authorization>> read() const;
    QFuture<void> keep(const Authorization &authorization) const;
    // Succeeds when nothing was kept, too.
    QFuture<void> forget() const;

private:
    QFuture<void> remove() const;

    QString _entry;
    std::shared_ptr<bool> _silent = std::make_shared<bool>(false);
};
