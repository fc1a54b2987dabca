/*
 * Carries a sign-in through a chain of asynchronous steps that ends at the first usable
 * Authorization: the one in memory, then, once the lock is held, memory again, the kept entry and
 * at last the browser. SharedSignIn::signIn makes one SharedAttempt for each call, and the
 * attempts of one SharedSignIn share its lock, its latest Authorization and its once-only notice.
 * Each step starts the next from a future's continuation. An attempt that ends through finish
 * gives the lock back before it completes the caller's future.
 */
#include "core/auth/shared_sign_in.h"

#include "core/async/completion.h"
#include "core/diagnostics/log_categories.h"

namespace {

// Compares the access tokens alone, so the same token with other times still counts as the same.
bool sameToken(const Authorization &one, const Authorization &other) {
    return one.accessToken() == other.accessToken();
}

} // namespace

// One sign-in from its turn to its end; it holds itself alive through its continuations.
struct SharedAttempt : std::enable_shared_from_this<SharedAttempt> {
    // A plain reference, used as late as the destructor, so the SharedSignIn must outlive its
    // attempts.
    SharedSignIn &shared;
    std::optional<Authorization> refused;
    QPointer<const QObject> wantedBy;
    // Remembers that an owner was named at all: a null wantedBy alone cannot tell an owner that
    // has gone from one never given.
    bool guarded;
    std::function<void(SignInWait)> waiting;
    std::shared_ptr<Completion<Authorization>> completion =
        Completion<Authorization>::make(SignInError(QStringLiteral("The sign-in was abandoned")));
    // True from taking the lock until release; it keeps an attempt from unlocking twice or
    // unlocking a turn it never had.
    bool holdsTurn = false;
    std::unique_ptr<SignIn> browser;
    QMetaObject::Connection cancelWhenUnwanted;
    // Fixed before any waiting begins, so that a sign-in obtained during the wait compares as
    // later.
    const QDateTime waitingSince = shared._options.waitingSince.value_or(shared._options.now());

    SharedAttempt(SharedSignIn &shared, std::optional<Authorization> refused,
                  const QObject *wantedBy, std::function<void(SignInWait)> waiting)
        : shared(shared), refused(std::move(refused)), wantedBy(wantedBy),
          guarded(wantedBy != nullptr), waiting(std::move(waiting)) {}

    // Covers an attempt destroyed without finish; after finish the flag is already false and
    // nothing is unlocked again.
    ~SharedAttempt() {
        if (holdsTurn)
            shared._lock.release();
    }

    bool stillWanted() const { return !guarded || wantedBy; }
    void tell(SignInWait wait) const {
        // The listener may use the owner, as ScreenSignIn's does through this, so it must not be
        // called once the owner has gone.
        if (waiting && stillWanted())
            waiting(wait);
    }

    void start() {
        if (shared.usable(shared._latest, refused))
            return finish(*shared._latest);
        auto self = shared_from_this();
        takeWhenFree(
            shared._lock, std::chrono::seconds(shared._options.waitSeconds),
            [self] {
                qCDebug(lcAuth) << "waiting for another sign-in to finish";
                self->tell(SignInWait::OtherSignIn);
            },
            guarded ? wantedBy : nullptr)
            .then([self](QFuture<void> taken) {
                try {
                    // The future has already finished here, so this does not block; it rethrows
                    // the failure the future carries.
                    taken.waitForFinished();
                } catch (const FileError &error) {
                    return self->completion->fail(SignInError(
                        QStringLiteral("Sign-in cannot start: %1").arg(error.message())));
                } catch (const Error &error) {
                    return self->completion->fail(error);
                }
                // Must come before any step that may call finish, because release unlocks only
                // when this is set.
                self->holdsTurn = true;
                self->takeWhatLasts();
            });
    }

    // Whoever held the turn before may have left a sign-in behind.
    void takeWhatLasts() {
        // An attempt of this process leaves its result in _latest, one of another process only in
        // the kept entry, so both are looked at, memory first.
        if (shared.usable(shared._latest, refused))
            return finish(*shared._latest);
        if (!shared._options.keep)
            return openBrowser();
        auto self = shared_from_this();
        shared._options.kept.read().then([self](const QFuture<std::optional<Authorization>> &read) {
            try {
                const std::optional<Authorization> kept = read.result();
                // With a wait that began at 10:00:00, a sign-in obtained at 10:00:00 or 10:00:20
                // stays fresh, and one from 09:50 is marked used.
                if (self->shared.usable(kept, self->refused)) {
                    qCDebug(lcAuth) << "the sign-in kept in the Secret Service is used";
                    // Only a sign-in that this one waited for is fresh.
                    if (!(kept->obtainedAt() >= self->waitingSince))
                        kept->markUsed();
                    self->shared._latest = kept;
                    return self->finish(*kept);
                }
                // Only an entry that holds the refused token itself is dropped; one with another
                // token is left alone even when it has expired.
                if (kept && self->refused && sameToken(*kept, *self->refused))
                    return self->dropRefusedThenOpenBrowser();
            } catch (const SecretServiceError &error) {
                // A store that cannot be read costs only the reuse: the browser opens as if
                // nothing were kept.
                self->shared.tell(error.message());
            }
            self->openBrowser();
        });
    }

    // Whatever happens in the browser, no other process is to try the refused token again.
    void dropRefusedThenOpenBrowser() {
        qCDebug(lcAuth) << "the kept sign-in was refused by the portal: it is dropped";
        auto self = shared_from_this();
        // The browser waits for the removal to end, well or badly; a removal still under way could
        // otherwise delete the new sign-in.
        shared._options.kept.forget().then([self](QFuture<void> forgotten) {
            try {
                forgotten.waitForFinished();
            } catch (const SecretServiceError &error) {
                self->shared.tell(error.message());
            }
            self->openBrowser();
        });
    }

    void openBrowser() {
        // Waiting for the lock and the store may have taken long enough for the owner to go.
        if (!stillWanted())
            return finish(SignInError(QStringLiteral("The sign-in was abandoned")));
        qCDebug(lcAuth) << "signing in through the browser";
        tell(SignInWait::Browser);
        browser = shared._options.browserSignIn();
        // Whoever wanted it has gone (Cancel, a screen that left): the turn and the browser's
        // answer go at once, so that other processes need not wait and a late answer is
        // taken by nobody.
        if (guarded)
            cancelWhenUnwanted =
                QObject::connect(wantedBy, &QObject::destroyed, &shared, [weak = weak_from_this()] {
                    // The connection holds only a weak pointer, so that it does not keep an ended
                    // attempt alive.
                    if (const auto self = weak.lock()) {
                        // The strong pointer just taken keeps the attempt alive through both
                        // calls, even if the reset drops the continuation that also held it.
                        self->browser.reset();
                        self->finish(SignInError(QStringLiteral("The sign-in was cancelled")));
                    }
                });
        auto self = shared_from_this();
        browser->login().then([self](const QFuture<Authorization> &login) {
            try {
                const Authorization authorization = login.result();
                // Set before the store is asked, so this process can reuse the sign-in even when
                // keeping it fails.
                self->shared._latest = authorization;
                self->keepThenFinish(authorization);
            } catch (const Error &error) {
                self->finish(error);
            } catch (...) {
                self->finish(SignInError(QStringLiteral("The sign-in failed")));
            }
        });
    }

    // The turn ends only once the sign-in is kept, so that the next holder finds it.
    void keepThenFinish(const Authorization &authorization) {
        if (!shared._options.keep)
            return finish(authorization);
        auto self = shared_from_this();
        shared._options.kept.keep(authorization).then([self, authorization](QFuture<void> kept) {
            try {
                kept.waitForFinished();
            } catch (const SecretServiceError &error) {
                // A failed store does not fail the sign-in; finish still hands the authorization
                // over.
                self->shared.tell(error.message());
            }
            self->finish(authorization);
        });
    }

    // The lock goes back before the caller hears the result, since the caller may ask for another
    // sign-in at once.
    void finish(const Authorization &authorization) {
        release();
        completion->succeed(authorization);
    }
    void finish(const QException &error) {
        release();
        completion->fail(error);
    }
    // May run more than once, as only the first call finds holdsTurn set. Disconnecting first
    // means that an owner destroyed later cancels nothing.
    void release() {
        QObject::disconnect(cancelWhenUnwanted);
        if (std::exchange(holdsTurn, false))
            shared._lock.release();
    }
};

SharedSignIn::Options sharedSignInOptions(const Settings &settings,
                                          std::function<std::unique_ptr<SignIn>()> browserSignIn,
                                          std::function<void(const QString &)> notice) {
    // The space keeps the parts distinct: without it, server ab with client c and server a with
    // client bc would both give abc.
    const QString portal = settings.signIn.serverUrl.toString() + u' ' + settings.signIn.clientId;
    return {.lockName = lockNameFor(QLatin1StringView("portal"), portal),
            .kept = KeptSignIn(QStringLiteral("sign-in ") + portal),
            .keep = settings.keepSignIn,
            .waitSeconds = settings.signIn.timeoutSeconds,
            .browserSignIn = std::move(browserSignIn),
            .notice = std::move(notice),
            .waitingSince = std::nullopt};
}

QFuture<Authorization> SharedSignIn::signIn(std::optional<Authorization> refused,
                                            const QObject *wantedBy,
                                            std::function<void(SignInWait)> waiting) {
    auto attempt =
        std::make_shared<SharedAttempt>(*this, std::move(refused), wantedBy, std::move(waiting));
    QFuture<Authorization> result = attempt->completion->future();
    attempt->start();
    return result;
}

QFuture<void> SharedSignIn::forget() {
    // Memory is emptied first, so that an attempt started while the store is still working does
    // not find the old sign-in here.
    _latest.reset();
    return _options.kept.forget();
}

// False for an absent authorization, so callers may dereference it after a true answer. The clock
// is read at each call, so one that passed earlier can fail later.
bool SharedSignIn::usable(const std::optional<Authorization> &authorization,
                          const std::optional<Authorization> &refused) const {
    return authorization && authorization->isUsableAt(_options.now()) &&
           !(refused && sameToken(*authorization, *refused));
}

// One flag serves failures to read, drop and keep, so only the first of them is reported.
void SharedSignIn::tell(const QString &line) {
    // Once a process: every sign-in after the first would say the same.
    if (std::exchange(_told, true) || !_options.notice)
        return;
    _options.notice(QStringLiteral("the sign-in is not kept: %1").arg(line));
}
