/*
 * Renews applied credentials shortly before they expire, by a timer and a chain of asynchronous
 * steps. refresh() starts what is due and arms the one timer for the earliest of the rest; a
 * renewal signs in again if it must, fetches credentials, writes them to the credentials file and
 * ends in finish(), which calls refresh() again. Entries can be removed or replaced between steps,
 * so each step carries the profile's name and looks the entry up anew instead of holding on to it.
 */
#include "gui/kept_fresh_profiles.h"

#include "core/async/when_finished.h"
#include "core/diagnostics/log_categories.h"
#include "core/model/failure_text.h"
#include "core/road/role_road.h"
#include "gui/app_context.h"
#include "gui/screens/credentials/expiry_countdown.h"
#include "gui/when_active_again.h"

#include <memory>

KeptFreshProfiles::KeptFreshProfiles(AppContext &context) : _context(context) {
    _timer.setSingleShot(true);
    connect(&_timer, &QTimer::timeout, this, &KeptFreshProfiles::refresh);
    whenActiveAgain(this, [this] { refresh(); });
}

void KeptFreshProfiles::keep(Profile profile) {
    // Taken before the move below, which may leave the profile's name empty.
    const QString name = profile.name;
    _kept.insert(name, Kept{std::move(profile), false, {}});
    refresh();
}

// Several profiles may hold the same role, and all of them go. A renewal waiting for its sign-in
// then finds no entry and fetches nothing.
void KeptFreshProfiles::stop(const QString &appId, const QString &roleArn) {
    _kept.removeIf([&](const auto &entry) {
        return entry.value().profile.app.id() == appId &&
               entry.value().profile.awsRole.roleArn() == roleArn;
    });
    refresh();
}

void KeptFreshProfiles::clear() {
    _kept.clear();
    _timer.stop();
}

bool KeptFreshProfiles::keeps(const QString &appId, const QString &roleArn) const {
    return std::any_of(_kept.cbegin(), _kept.cend(), [&](const Kept &kept) {
        return kept.profile.app.id() == appId && kept.profile.awsRole.roleArn() == roleArn;
    });
}

void KeptFreshProfiles::refresh() {
    const QDateTime now = _context.clock();
    std::optional<qint64> nextInMs;
    for (const auto &[name, kept] : _kept.asKeyValueRange()) {
        // A failed renewal leaves the expiration as it was, equal to triedFor, so it is passed
        // over here; without this, finish() and refresh() would retry it in an endless loop.
        if (kept.renewing || kept.triedFor == kept.profile.expiration)
            continue;
        // With a margin of 5 minutes, credentials that expire in 20 minutes are due in 900000 ms;
        // zero or less means now.
        const qint64 dueInMs = now.msecsTo(kept.profile.expiration) - expiryWarningSeconds * 1000;
        // Queued, so that no renewal touches _kept while this loop walks it. The name is copied
        // because the call outlives the loop.
        if (dueInMs <= 0)
            QMetaObject::invokeMethod(
                this, [this, name = name] { renew(name); }, Qt::QueuedConnection);
        else if (!nextInMs || dueInMs < *nextInMs)
            nextInMs = dueInMs;
    }
    // QTimer takes an int of milliseconds, about 24 days at most; a wait cut short here only leads
    // to another refresh().
    if (nextInMs)
        _timer.start(int(std::min<qint64>(*nextInMs, std::numeric_limits<int>::max())));
    else
        _timer.stop();
}

void KeptFreshProfiles::renew(const QString &name) {
    const auto kept = _kept.find(name);
    // Two refreshes before the event loop runs can queue the same name twice; the second call
    // stops here.
    if (kept == _kept.end() || kept->renewing)
        return;
    kept->renewing = true;
    kept->triedFor = kept->profile.expiration;
    if (kept->profile.signIn.isUsableAt(_context.clock()))
        return renewWith(name, kept->profile.signIn);
    // The callback's copy of the pointer keeps the sign-in alive until its login has finished.
    std::shared_ptr<SignIn> signIn = _context.makeSignIn();
    whenFinished(this, signIn->login(),
                 [this, name, signIn](const QFuture<Authorization> &signedIn) {
                     try {
                         const Authorization authorization = signedIn.result();
                         // Stored so that later renewals of this profile reuse the new sign-in
                         // while it is usable.
                         if (const auto kept = _kept.find(name); kept != _kept.end())
                             kept->profile.signIn = authorization;
                         renewWith(name, authorization);
                     } catch (...) {
                         finish(name, {}, failureText(std::current_exception(), FailedAt::SignIn));
                     }
                 });
}

void KeptFreshProfiles::renewWith(const QString &name, const Authorization &signIn) {
    const auto kept = _kept.find(name);
    if (kept == _kept.end())
        return;
    const Profile &profile = kept->profile;
    auto road = std::make_shared<RoleRoad>(_context.network(), _context.settings, signIn,
                                           _context.renewSignIn);
    whenFinished(this, road->credentials(profile.app, profile.awsRole, profile.durationSeconds),
                 [this, name, road](const QFuture<Credentials> &fetched) {
                     Credentials credentials;
                     try {
                         credentials = fetched.result();
                     } catch (const RoadError &error) {
                         return finish(name, {}, error.message());
                     }
                     // The new expiration is recorded only after the file is written, so a failed
                     // write counts as a failed renewal.
                     whenFinished(this, _context.credentialsFile.apply(name, credentials),
                                  [this, name, credentials](const QFuture<ApplyOutcome> &applied) {
                                      try {
                                          applied.result();
                                      } catch (...) {
                                          return finish(name, {},
                                                        failureText(std::current_exception(),
                                                                    FailedAt::CredentialsFile));
                                      }
                                      finish(name, credentials, {});
                                  });
                 });
}

// Ends a renewal: credentials mean success, none means failure for the given reason. If the entry
// is gone by now, a success is not announced, but a failure still is.
void KeptFreshProfiles::finish(const QString &name, const std::optional<Credentials> &credentials,
                               const QString &reason) {
    const auto kept = _kept.find(name);
    if (kept != _kept.end()) {
        kept->renewing = false;
        // An expiration that differs from triedFor makes the profile eligible for its next
        // renewal.
        if (credentials)
            kept->profile.expiration = credentials->Expiration;
    }
    if (credentials && kept != _kept.end())
        emit renewed(kept->profile.app.id(), kept->profile.awsRole.roleArn(), *credentials);
    else if (!credentials) {
        // Said on the Credentials screen when it shows the profile; any screen may be shown.
        qCInfo(lcGui).noquote() << "Keep fresh did not renew the profile" << name << "-" << reason;
        emit failed(name, reason);
    }
    refresh();
}
