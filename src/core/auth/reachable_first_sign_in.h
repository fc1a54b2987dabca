#pragma once

#include "core/auth/sign_in.h"

#include <QObject>
#include <QUrl>
#include <functional>
#include <memory>

// The browser's sign-in, made only once the sign-in server has taken a connection (within
// 10 seconds): a server that cannot be reached fails the login at once, saying why, and no
// browser opens onto its dead page to be waited for until the sign-in limit. The window and
// the commands sign in through it alike.
class ReachableFirstSignIn final : public QObject, public SignIn {
    Q_OBJECT

public:
    ReachableFirstSignIn(QUrl server, std::function<std::unique_ptr<SignIn>()> browserSignIn);
    QFuture<Authorization> login() override;

private:
    QUrl _server;
    std::function<std::unique_ptr<SignIn>()> _browserSignIn;
    std::unique_ptr<SignIn> _browser;
};
