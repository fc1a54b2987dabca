#pragma once

#include "core/async/completion.h"
#include "core/auth/sign_in.h"

// A sign-in that cannot start, for the reason given (never a secret); every login fails with it.
class UnavailableSignIn final : public SignIn {
public:
    explicit UnavailableSignIn(QString problem) : _problem(std::move(problem)) {}

    QFuture<Authorization> login() override {
        return failedFuture<Authorization>(SignInError(_problem));
    }

private:
    QString _problem;
};
