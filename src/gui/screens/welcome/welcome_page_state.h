#pragma once

#include "gui/screen_state.h"

#include <memory>

class SignIn;

class WelcomePageState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Screens are created by navigation")
    // A sign-in is open in the browser and its answer still counts.
    Q_PROPERTY(bool isWaiting READ isWaiting NOTIFY isWaitingChanged)

public:
    explicit WelcomePageState(AppContext &context);
    ~WelcomePageState() override;

    bool isWaiting() const { return _isWaiting; }

    // Starts a sign-in; one still pending is dropped, its answer no longer counts.
    Q_INVOKABLE void login();
    // Ends the pending sign-in and goes back to the plain screen.
    Q_INVOKABLE void cancel();
    void cancelWait() override { cancel(); }

signals:
    void isWaitingChanged();

private:
    void setWaiting(bool isWaiting);
    void makeSignIn();
    static QString browserWaitText();

    std::unique_ptr<SignIn> _oauth;
    bool _isWaiting = false;
    // Numbers the sign-ins, so that only the latest one's answer is taken.
    int _attempt = 0;
};
