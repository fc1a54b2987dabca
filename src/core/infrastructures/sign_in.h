#pragma once

#include "domains/authorization.h"
#include "domains/errors.h"

#include <QFuture>

// Why a sign-in ended without an Authorization; message() is the one line the Welcome screen
// shows, built so that it never quotes a secret (code, state, verifier, token, client secret).
class SignInError final : public ErrorKind<SignInError> {
    using ErrorKind::ErrorKind;
};

// What the Welcome screen needs of sign-in.
class SignIn {
public:
    virtual ~SignIn() = default;
    // Completes with the Authorization, or fails with SignInError.
    virtual QFuture<Authorization> login() = 0;
};
