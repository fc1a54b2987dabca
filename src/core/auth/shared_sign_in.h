#pragma once

#include "core/auth/kept_sign_in.h"
#include "core/auth/sign_in.h"
#include "core/auth/sign_in_lock.h"
#include "core/settings/settings.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

// One browser sign-in for every process and every role of one sign-in server and client: a
// sign-in waits for its turn under one lock per user, then takes the sign-in that this process
// or (through the Secret Service) another one already has, and only without one opens the
// browser. Lives as long as the process's sign-ins.
class SharedSignIn : public QObject {
    Q_OBJECT

public:
    struct Options {
        QString lockName;
        // Where the sign-in is kept between processes; Logout empties it even when keep is off.
        KeptSignIn kept;
        bool keep = true;
        // How long a sign-in waits for another to finish.
        int waitSeconds = 300;
        // The browser's sign-in, made afresh for each.
        std::function<std::unique_ptr<SignIn>()> browserSignIn;
        // One line for the user, saying why the sign-in is not kept.
        std::function<void(const QString &)> notice;
        std::function<QDateTime()> now = &QDateTime::currentDateTimeUtc;
        // A kept sign-in obtained since then is one this process waited for, so fresh (see
        // Authorization::isFresh); unset, since the sign-in asked for began. A command that
        // waits its turn before it signs in sets its own start.
        std::optional<QDateTime> waitingSince;
    };

    explicit SharedSignIn(Options options)
        : _options(std::move(options)), _lock(FileLock::inPrivateFolder(_options.lockName)) {}

    // A sign-in that lasts, else the browser's. With refused, the portal refused that token: it
    // is dropped and never given again. When wantedBy (if given) has gone by the time the
    // browser would open, the sign-in ends instead. waiting hears what it waits for.
    QFuture<Authorization> signIn(std::optional<Authorization> refused = std::nullopt,
                                  const QObject *wantedBy = nullptr,
                                  std::function<void(SignInWait)> waiting = {});

    // Drops the sign-in, here and kept.
    QFuture<void> forget();

private:
    friend struct SharedAttempt;

    bool usable(const std::optional<Authorization> &authorization,
                const std::optional<Authorization> &refused) const;
    void tell(const QString &line);

    Options _options;
    FileLock _lock;
    std::optional<Authorization> _latest;
    bool _told = false;
};

// The shared sign-in as the settings have it: one lock and one kept entry for each sign-in
// server and client.
SharedSignIn::Options sharedSignInOptions(const Settings &settings,
                                          std::function<std::unique_ptr<SignIn>()> browserSignIn,
                                          std::function<void(const QString &)> notice);

// The Welcome screen's sign-in on the process's shared one: it lives with its screen, and
// one whose screen has gone opens no browser.
class ScreenSignIn final : public QObject, public SignIn {
    Q_OBJECT

public:
    explicit ScreenSignIn(SharedSignIn &shared) : _shared(shared) {}
    QFuture<Authorization> login() override {
        return _shared.signIn(std::nullopt, this, [this](SignInWait wait) { tell(wait); });
    }

private:
    SharedSignIn &_shared;
};
