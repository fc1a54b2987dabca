#pragma once

#include "screen_state.h"

#include <memory>

class SignIn;

class WelcomePageState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Screens are created by navigation")
    // A sign-in is open in the browser and its answer still counts.
    Q_PROPERTY(bool isWaiting READ isWaiting NOTIFY isWaitingChanged)
    // What it waits for: the browser, or another sign-in to finish.
    Q_PROPERTY(QString waitingText READ waitingText NOTIFY waitingTextChanged)

public:
    explicit WelcomePageState(AppContext &context);
    ~WelcomePageState() override;

    bool isWaiting() const { return _isWaiting; }
    const QString &waitingText() const { return _waitingText; }

    // Starts a sign-in; one still pending is dropped, its answer no longer counts.
    Q_INVOKABLE void login();
    // Drops the pending sign-in and goes back to the plain screen.
    Q_INVOKABLE void cancel();

signals:
    void isWaitingChanged();
    void waitingTextChanged();

private:
    void setWaiting(bool isWaiting);
    void makeSignIn();
    void setWaitingText(const QString &text);

    std::unique_ptr<SignIn> _oauth;
    bool _isWaiting = false;
    QString _waitingText;
    // Numbers the sign-ins, so that only the latest one's answer is taken.
    int _attempt = 0;
};
