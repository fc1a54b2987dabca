/*
 * Fetches the role's credentials, counts down to their expiry and renews them. fetch() checks the
 * authorization first and detours through signInAgain(), which calls fetch() again once signed in;
 * receive() stores the result, announces it and starts the countdown. From then on
 * refreshCountdown() rearms its own timer and starts a renewal when one is due. Sign-ins and
 * fetches carry attempt numbers, so that cancelled ones are ignored when they answer, and share
 * _pendingCount, which decides when isFetchingChanged goes out.
 */
#include "gui/screens/credentials/role_credentials.h"

#include "core/async/when_finished.h"
#include "core/model/failure_text.h"
#include "gui/app_context.h"
#include "gui/when_active_again.h"

#include <cmath>

QString expirationText(const QDateTime &expiration) {
    if (!expiration.isValid())
        return {};
    QString text = expiration.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    if (expiration.timeSpec() == Qt::UTC)
        text += u'Z';
    return text;
}

RoleCredentials::RoleCredentials(AppContext &context, Authorization authorization, App app,
                                 AwsRole awsRole, std::optional<qint64> durationSeconds,
                                 bool keepFresh, QObject *parent)
    : QObject(parent), _context(context), _authorization(std::move(authorization)),
      _app(std::move(app)), _awsRole(std::move(awsRole)), _durationSeconds(durationSeconds),
      _keepFresh(keepFresh) {
    _ticker.setSingleShot(true);
    connect(&_ticker, &QTimer::timeout, this, &RoleCredentials::refreshCountdown);
    whenActiveAgain(this, [this] { refreshCountdown(); });
}

void RoleCredentials::fetch() {
    if (!_authorization.isUsableAt(_context.clock())) {
        signInAgain();
        return;
    }
    _road.emplace(_context.network(), _context.settings, _authorization, _context.renewSignIn);
    changePending(+1);
    whenFinished(this, _road->credentials(_app, _awsRole, _durationSeconds),
                 [this, attempt = ++_fetchAttempt](const QFuture<Credentials> &fetched) {
                     // A cancelled fetch leaves the count alone, since cancel() has already
                     // lowered it; lowering it here again would count it twice.
                     if (attempt != _fetchAttempt)
                         return;
                     try {
                         receive(fetched.result());
                     } catch (const RoadError &error) {
                         emit failed(error.message());
                     }
                     changePending(-1);
                 });
}

void RoleCredentials::signInAgain() {
    changePending(+1);
    const QString expired = tr("The portal's sign-in has expired: sign in again in the browser");
    setWaitingFor(expired);
    _signIn = _context.makeSignIn();
    _signIn->onWait([this, expired](SignInWait wait) {
        setWaitingFor(wait == SignInWait::OtherSignIn ? otherSignInWaitText() : expired);
    });
    whenFinished(this, _signIn->login(),
                 [this, attempt = ++_signInAttempt](const QFuture<Authorization> &signedIn) {
                     if (attempt != _signInAttempt)
                         return;
                     setWaitingFor({});
                     try {
                         _authorization = signedIn.result();
                         // fetch() raises the count before the line below lowers it, so it goes 1,
                         // 2, 1 and isFetchingChanged stays quiet between sign-in and fetch.
                         fetch();
                     } catch (...) {
                         emit failed(failureText(std::current_exception(), FailedAt::SignIn));
                     }
                     changePending(-1);
                 });
}

void RoleCredentials::cancel() {
    // The waiting text doubles as the mark of a running sign-in, so it tells which of the two
    // stages to stop.
    if (!_waitingFor.isEmpty()) {
        cancelSignIn();
        return;
    }
    if (!_road || !isFetching())
        return;
    // Raised before the road goes, so whatever the aborted requests report is dropped.
    ++_fetchAttempt;
    // The road aborts its requests as it goes.
    _road.reset();
    changePending(-1);
    emit failed(tr("Cancelled: no credentials were fetched"));
}

void RoleCredentials::cancelSignIn() {
    if (_waitingFor.isEmpty())
        return;
    ++_signInAttempt;
    // As when the screen goes: the sign-in's session and hand-over end with it.
    _signIn.reset();
    setWaitingFor({});
    changePending(-1);
    emit failed(tr("The sign-in was cancelled"));
}

void RoleCredentials::receive(const Credentials &credentials) {
    _credentials = credentials;
    // Stored before credentialsChanged, because grantedSeconds() measures from it and slots may
    // ask at once.
    _receivedAt = _context.clock();
    emit credentialsChanged();
    refreshCountdown();
}

std::optional<qint64> RoleCredentials::grantedSeconds() const {
    if (!_credentials || !_credentials->Expiration.isValid())
        return std::nullopt;
    // Rounded to whole minutes to absorb the time the answer took: 3,598,700 ms left is 59.98 min,
    // which becomes 60 min and so 3600 s.
    const double minutes =
        static_cast<double>(_receivedAt.msecsTo(_credentials->Expiration)) / 60'000;
    return std::llround(minutes) * 60;
}

void RoleCredentials::renew() {
    if (isFetching())
        return;
    // Must precede fetch(): ProfileWriter queues its rewrite on this signal and releases it when
    // the credentials arrive.
    emit renewing();
    fetch();
}

void RoleCredentials::refreshCountdown() {
    if (!_credentials)
        return;
    const QDateTime now = _context.clock();
    const ExpiryCountdown countdown = expiryCountdown(now, _credentials->Expiration);
    const bool changed =
        countdown.text != _countdown.text || countdown.warning != _countdown.warning;
    _countdown = countdown;
    if (changed)
        emit countdownChanged();
    // The wait is at most a minute, so the cast cannot overflow; 0 means the text will not change
    // again.
    if (countdown.changesInMs > 0)
        _ticker.start(static_cast<int>(countdown.changesInMs));
    else
        _ticker.stop();
    // An applied profile of the role is renewed by the window, whichever screen it shows.
    if (_context.keptFresh.keeps(_app.id(), _awsRole.roleArn())) {
        _context.keptFresh.refresh();
        return;
    }
    // Each expiration gets one automatic renewal: should it fail, later ticks see the same
    // expiration and do not try again. Credentials with a different expiration arm this anew.
    if (_keepFresh && !isFetching() && _keptFreshExpiration != _credentials->Expiration &&
        now.secsTo(_credentials->Expiration) <= expiryWarningSeconds) {
        _keptFreshExpiration = _credentials->Expiration;
        renew();
    }
}

void RoleCredentials::changePending(int delta) {
    _pendingCount += delta;
    // Signals at the edges: on going from 0 to 1 and on reaching 0, not on 1 to 2 or 2 to 1.
    if (_pendingCount == 0 || (delta > 0 && _pendingCount == 1))
        emit isFetchingChanged();
}

QString RoleCredentials::accessKeyId() const {
    return _credentials ? _credentials->AccessKeyId : QString();
}

QString RoleCredentials::secretAccessKey() const {
    return _credentials ? _credentials->SecretAccessKey : QString();
}

QString RoleCredentials::sessionToken() const {
    return _credentials ? _credentials->SessionToken : QString();
}

QString RoleCredentials::expiration() const {
    if (!_credentials)
        return {};
    return _credentials->ExpirationText.isEmpty() ? expirationText(_credentials->Expiration)
                                                  : _credentials->ExpirationText;
}

QString RoleCredentials::localExpiration() const {
    if (!_credentials)
        return {};
    return _credentials->Expiration.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss t"));
}

void RoleCredentials::setKeepFresh(bool keepFresh) {
    if (_keepFresh == keepFresh)
        return;
    _keepFresh = keepFresh;
    emit keepFreshChanged();
    // Refreshed at once, so that switching it on within the last five minutes can renew now and
    // not at the next tick.
    refreshCountdown();
}

void RoleCredentials::setWaitingFor(const QString &text) {
    if (_waitingFor == text)
        return;
    _waitingFor = text;
    emit waitingForChanged();
}
