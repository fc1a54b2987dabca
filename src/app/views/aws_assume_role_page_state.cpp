/*
 * Gets temporary AWS credentials for one role, shows and copies them, and writes them to a profile
 * in the credentials file. The work runs through fetchCredentials(), assumeRole() and
 * receiveCredentials(), with a detour through signInAgain() when the authorization is no longer
 * usable. _pendingCount spans these overlapping steps, and retry() and renew() do nothing while a
 * fetch is running. _pendingApply holds a file write that must wait for new credentials;
 * receiveCredentials() carries it out. A one-second ticker updates the countdown and, with keep
 * fresh on, starts renewals.
 */
#include "views/aws_assume_role_page_state.h"

#include "app_context.h"
#include "failure_reason.h"
#include "views/secret_masking.h"
#include "when_finished.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

const QString noCredentialsReason = QStringLiteral("AWS answered without credentials");
const QString waitingForLockText =
    QStringLiteral("Waiting for another program to finish writing the credentials file\u2026");

// The file's own errors say which file and line; they never quote its values.
QString fileFailureReason(std::exception_ptr failure) {
    // Rethrows to sort the failure by type: an Error shows its own message, anything else gets the
    // general wording. The pointer must not be null.
    try {
        std::rethrow_exception(failure);
    } catch (const Error &error) {
        return error.message();
    } catch (...) {
        return failureReason(std::current_exception());
    }
}

} // namespace

QString expirationText(const QDateTime &expiration) {
    // An invalid date gives an empty string. Noon UTC on 1 May 2024 gives
    // "2024-05-01T12:00:00.000Z"; the Z is added by hand because the format has no zone, and times
    // with another spec get no suffix.
    if (!expiration.isValid())
        return {};
    QString text = expiration.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    if (expiration.timeSpec() == Qt::UTC)
        text += u'Z';
    return text;
}

AwsAssumeRolePageState::AwsAssumeRolePageState(AppContext &context, Authorization authorization,
                                               App app, AwsRole awsRole,
                                               std::optional<qint64> durationSeconds,
                                               std::optional<QString> applyToProfile)
    : ScreenState(QStringLiteral("AwsAssumeRolePage"), context),
      _authorization(std::move(authorization)), _app(std::move(app)), _awsRole(std::move(awsRole)),
      _durationSeconds(durationSeconds), _shell(shellFromPath(qEnvironmentVariable("SHELL"))) {
    // Looks up by the members, as the parameters were moved from in the initializer list.
    if (const std::optional<RecentRole> recent =
            context.recentRoles.find(_app.id(), _awsRole.roleArn())) {
        _profileField = recent->profile;
        _keepFresh = recent->keepFresh;
    }
    // An explicit profile wins over the remembered one, while keepFresh keeps its remembered
    // value. The write itself waits in _pendingApply, since there are no credentials yet.
    if (applyToProfile) {
        _profileField = *applyToProfile;
        _pendingApply =
            PendingApply{*applyToProfile, QStringLiteral(", as remembered for this role")};
    }
    _ticker.setInterval(1000);
    connect(&_ticker, &QTimer::timeout, this, &AwsAssumeRolePageState::refreshCountdown);
    // The file is read first of all the work, before any network request.
    readCredential();
    fetchCredentials();
}

AwsAssumeRolePageState::~AwsAssumeRolePageState() = default;

void AwsAssumeRolePageState::readCredential() {
    whenFinished(this, _credentialsFile.read(), [this](const QFuture<QString> &read) {
        try {
            setFileText(read.result());
        } catch (...) {
            // A failed read empties the shown text and puts the reason in the outcome line,
            // leaving the credentials fetch unaffected.
            setFileText({});
            setApplyOutcome(fileFailureReason(std::current_exception()));
        }
    });
}

void AwsAssumeRolePageState::fetchCredentials() {
    // Checked before the portal is asked. signInAgain() comes back here once it has a new
    // authorization.
    if (!_authorization.isUsableAt(context().clock())) {
        signInAgain();
        return;
    }
    // A new client is made for each fetch, so one that follows a new sign-in uses the new
    // _authorization.
    _orvoClient.emplace(context().network, _authorization, context().settings.portalUrl,
                        context().settings.caCertificates);
    _orvoClient->renewRefusedWith(context().renewSignIn);
    changePending(+1);
    whenFinished(this, _orvoClient->getMyAppSamlAssertion(_app),
                 [this](const QFuture<SamlAssertion> &fetched) {
                     try {
                         // result() rethrows what the request failed with, so the catch below
                         // covers the portal's errors.
                         assumeRole(fetched.result());
                     } catch (...) {
                         setFailure(failureReason(std::current_exception()), true);
                     }
                     changePending(-1);
                 });
}

// Signs in anew and then resumes the fetch. The login is held in _signIn so that it lives on after
// this method returns.
void AwsAssumeRolePageState::signInAgain() {
    changePending(+1);
    const QString expired =
        QStringLiteral("The portal's sign-in has expired: sign in again in the browser");
    setWaitingFor(expired);
    _signIn = context().makeSignIn();
    // Registered before login(), so that a wait reported during that call is not missed.
    _signIn->onWait([this, expired](SignInWait wait) {
        setWaitingFor(wait == SignInWait::OtherSignIn ? otherSignInWaitText() : expired);
    });
    whenFinished(this, _signIn->login(), [this](const QFuture<Authorization> &signedIn) {
        // Cleared before fetchCredentials(), which may start another sign-in and set a new waiting
        // text.
        setWaitingFor({});
        try {
            _authorization = signedIn.result();
            fetchCredentials();
        } catch (...) {
            setFailure(failureReason(std::current_exception()), true);
        }
        changePending(-1);
    });
}

void AwsAssumeRolePageState::assumeRole(const SamlAssertion &assertion) {
    changePending(+1);
    // Kept in a member because the request is still running when this method returns.
    _stsClient = std::make_unique<StsClient>(context().network, context().settings.stsRegion,
                                             context().settings.caCertificates);
    whenFinished(this,
                 _stsClient->AssumeRoleWithSAML(_awsRole.roleArn(), _awsRole.principalArn(),
                                                assertion.data(), _durationSeconds),
                 [this](const QFuture<AssumeRoleWithSamlResponse> &assumed) {
                     try {
                         // An answer without credentials is a failure of its own, although the
                         // request succeeded.
                         if (const std::optional<Credentials> credentials =
                                 assumed.result().credentials)
                             receiveCredentials(*credentials);
                         else
                             setFailure(noCredentialsReason, true);
                     } catch (...) {
                         setFailure(failureReason(std::current_exception()), true);
                     }
                     changePending(-1);
                 });
}

void AwsAssumeRolePageState::receiveCredentials(const Credentials &credentials) {
    _credentials = credentials;
    emit credentialsChanged();
    // Called directly so that the countdown does not wait a second for the first tick.
    refreshCountdown();
    _ticker.start();
    // The exchange empties _pendingApply before writing, so one request leads to one write and
    // later credentials are not saved unasked.
    if (const std::optional<PendingApply> pending = std::exchange(_pendingApply, std::nullopt))
        applyTo(pending->profile, pending->outcomeNote);
}

// Leaves _pendingApply alone: a write requested before the failure still happens once credentials
// arrive.
void AwsAssumeRolePageState::retry() {
    if (isFetching())
        return;
    setFailure({});
    fetchCredentials();
}

void AwsAssumeRolePageState::renew() {
    if (isFetching())
        return;
    // The new credentials go to the profile last saved from this screen. If nothing has been saved
    // yet, no new write is requested. The time in the note is when the renewal starts, not when
    // the file is written.
    if (_appliedProfile)
        _pendingApply = PendingApply{
            *_appliedProfile,
            QStringLiteral(", renewed at %1")
                .arg(context().clock().toLocalTime().toString(QStringLiteral("HH:mm")))};
    setFailure({});
    fetchCredentials();
}

void AwsAssumeRolePageState::refreshCountdown() {
    if (!_credentials)
        return;
    const QDateTime now = context().clock();
    const ExpiryCountdown countdown = expiryCountdown(now, _credentials->Expiration);
    // The ticker calls this every second, but the view is told only when the text or the warning
    // differs.
    if (countdown.text != _countdown.text || countdown.warning != _countdown.warning) {
        _countdown = countdown;
        emit countdownChanged();
    }
    // Renews once per expiration: it is recorded before renew(), so a failed attempt is not
    // repeated on each tick, and credentials with another expiration allow the next renewal.
    // Credentials already expired also qualify, as secsTo() is then negative.
    if (_keepFresh && !isFetching() && _keptFreshExpiration != _credentials->Expiration &&
        now.secsTo(_credentials->Expiration) <= expiryWarningSeconds) {
        _keptFreshExpiration = _credentials->Expiration;
        renew();
    }
}

void AwsAssumeRolePageState::changePending(int delta) {
    _pendingCount += delta;
    // Signals the start and the end, not the steps between. During a normal fetch the count goes
    // 0, 1, 2, 1, 0, because assumeRole() adds its own before the portal step takes its one away;
    // the signal comes at the first 1 and the last 0. Callers must therefore start the next step
    // before calling with -1.
    if (_pendingCount == 0 || (delta > 0 && _pendingCount == 1))
        emit isFetchingChanged();
    // Renewals run behind the credentials already shown.
    setLoading(_pendingCount > 0 && !_credentials);
}

QString AwsAssumeRolePageState::accessKeyId() const {
    return _credentials ? _credentials->AccessKeyId : QString();
}

QString AwsAssumeRolePageState::secretAccessKey() const {
    return _credentials ? _credentials->SecretAccessKey : QString();
}

QString AwsAssumeRolePageState::sessionToken() const {
    return _credentials ? _credentials->SessionToken : QString();
}

QString AwsAssumeRolePageState::expiration() const {
    if (!_credentials)
        return {};
    // Prefers the expiration text held with the credentials and formats the date only if that is
    // empty.
    return _credentials->ExpirationText.isEmpty() ? expirationText(_credentials->Expiration)
                                                  : _credentials->ExpirationText;
}

QString AwsAssumeRolePageState::localExpiration() const {
    if (!_credentials)
        return {};
    // The final t in the format adds the time zone, to tell it from the text of expiration().
    return _credentials->Expiration.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss t"));
}

QString AwsAssumeRolePageState::fileText() const {
    // _fileText keeps the unmasked text and masking happens on reading, so switching needs no new
    // read of the file.
    return _showSecrets ? _fileText : maskSecrets(_fileText);
}

void AwsAssumeRolePageState::setShowSecrets(bool show) {
    if (_showSecrets == show)
        return;
    _showSecrets = show;
    emit fileTextChanged();
}

void AwsAssumeRolePageState::setProfileField(const QString &text) {
    if (_profileField == text)
        return;
    _profileField = text;
    emit profileFieldChanged();
}

void AwsAssumeRolePageState::setKeepFresh(bool keepFresh) {
    if (_keepFresh == keepFresh)
        return;
    _keepFresh = keepFresh;
    emit keepFreshChanged();
    // The choice takes effect on this screen even if storing it fails; the failure only changes
    // the outcome line.
    try {
        context().recentRoles.setKeepFresh(_app.id(), _awsRole.roleArn(), keepFresh);
    } catch (const Error &error) {
        setApplyOutcome(QStringLiteral("Keep fresh is not remembered: %1").arg(error.message()));
    }
    // Switching keep fresh on close to the expiration starts the renewal now instead of at the
    // next tick.
    refreshCountdown();
}

void AwsAssumeRolePageState::copy(Field field) const {
    // Without credentials the clipboard keeps what it had.
    if (!_credentials)
        return;
    QString value;
    switch (field) {
    case Field::AccessKeyId:
        value = accessKeyId();
        break;
    case Field::SecretAccessKey:
        value = secretAccessKey();
        break;
    case Field::SessionToken:
        value = sessionToken();
        break;
    }
    QGuiApplication::clipboard()->setText(value);
}

QStringList AwsAssumeRolePageState::shellNames() {
    // In the order of Shell.
    return {QStringLiteral("bash, zsh"), QStringLiteral("fish"), QStringLiteral("PowerShell")};
}

void AwsAssumeRolePageState::setShellIndex(int index) {
    // The index is cast to Shell below, so it must be within the names: with three names, 0 to 2
    // are accepted.
    if (index < 0 || index >= shellNames().size() || index == shellIndex())
        return;
    _shell = static_cast<Shell>(index);
    emit shellIndexChanged();
}

void AwsAssumeRolePageState::copyAsEnvironment() const {
    if (_credentials)
        QGuiApplication::clipboard()->setText(
            environmentExports(*_credentials, _shell, context().settings.stsRegion));
}

void AwsAssumeRolePageState::copyAsJson() const {
    if (_credentials)
        QGuiApplication::clipboard()->setText(
            QString::fromUtf8(credentialProcessJson(*_credentials)));
}

void AwsAssumeRolePageState::apply() {
    applyTo(_profileField, {});
}

void AwsAssumeRolePageState::applyTo(const QString &profile, const QString &outcomeNote) {
    if (!_credentials)
        return;
    // Called at most once, from the file's worker thread, while another program writes.
    const auto onWaitingForLock = [this] {
        // Queued to this object's thread, because setApplyOutcome() signals the view and must not
        // run on the file's worker thread.
        QMetaObject::invokeMethod(
            this, [this] { setApplyOutcome(waitingForLockText); }, Qt::QueuedConnection);
    };
    // The callback holds copies of the profile and note, so editing the profile field during the
    // write does not change what is reported or remembered.
    whenFinished(this, _credentialsFile.apply(profile, *_credentials, onWaitingForLock),
                 [this, profile, outcomeNote](const QFuture<ApplyOutcome> &applied) {
                     try {
                         const ApplyOutcome &outcome = applied.result();
                         setFileText(outcome.text);
                         // Set only after a successful write, so renew() does not pick a profile
                         // that could not be saved.
                         _appliedProfile = profile;
                         setApplyOutcome(
                             QStringLiteral("Saved profile [%1] to %2").arg(profile, outcome.path) +
                             outcomeNote);
                         // Comes after setApplyOutcome(), as rememberRole() may add to that line.
                         // It catches an Error itself, so a role that could not be remembered is
                         // not reported as "Not saved".
                         rememberRole(profile);
                     } catch (...) {
                         setApplyOutcome(QStringLiteral("Not saved: %1")
                                             .arg(fileFailureReason(std::current_exception())));
                     }
                 });
}

void AwsAssumeRolePageState::rememberRole(const QString &profile) {
    try {
        context().recentRoles.remember({.appId = _app.id(),
                                        .appName = _app.name(),
                                        .roleArn = _awsRole.roleArn(),
                                        .principalArn = _awsRole.principalArn(),
                                        .durationSeconds = _durationSeconds,
                                        .profile = profile,
                                        .keepFresh = _keepFresh});
    } catch (const Error &error) {
        // Appends to the line instead of replacing it, since the credentials were saved all the
        // same.
        setApplyOutcome(_applyOutcome +
                        QStringLiteral("; not remembered: %1").arg(error.message()));
    }
}

void AwsAssumeRolePageState::setFileText(const QString &text) {
    _fileText = text;
    emit fileTextChanged();
}

void AwsAssumeRolePageState::setWaitingFor(const QString &text) {
    if (_waitingFor == text)
        return;
    _waitingFor = text;
    emit waitingForChanged();
}

void AwsAssumeRolePageState::setApplyOutcome(const QString &text) {
    _applyOutcome = text;
    emit applyOutcomeChanged();
}
