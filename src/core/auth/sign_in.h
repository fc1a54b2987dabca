#pragma once

#include "core/auth/authorization.h"
#include "core/model/errors.h"

#include <QFuture>
#include <functional>

// Why a sign-in ended without an Authorization; message() is the one line the Welcome screen
// shows, built so that it never quotes a secret (code, state, verifier, token, client secret).
class SignInError final : public ErrorKind<SignInError> {
    using ErrorKind::ErrorKind;
};

// What a pending sign-in is waiting for.
enum class SignInWait { Browser, OtherSignIn };

// What the user is told while another process's sign-in, or another of this one's, holds the
// turn.
inline QString otherSignInWaitText() {
    return QStringLiteral("Waiting for another sign-in to finish\u2026");
}

// What the Welcome screen needs of sign-in.
class SignIn {
public:
    virtual ~SignIn() = default;
    // Completes with the Authorization, or fails with SignInError.
    virtual QFuture<Authorization> login() = 0;

    // Told, on the caller's thread, each time a pending login starts waiting on something else.
    void onWait(std::function<void(SignInWait)> listener) { _onWait = std::move(listener); }

protected:
    void tell(SignInWait wait) const {
        if (_onWait)
            _onWait(wait);
    }

private:
    std::function<void(SignInWait)> _onWait;
};
