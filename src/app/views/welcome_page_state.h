#pragma once

#include "screen_state.h"

#include <memory>

class SignIn;

class WelcomePageState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Screens are created by navigation")

public:
    explicit WelcomePageState(AppContext &context);
    ~WelcomePageState() override;

    // Starts a sign-in; every press starts one more, independent of the others.
    Q_INVOKABLE void login();

private:
    std::unique_ptr<SignIn> _oauth;
};
