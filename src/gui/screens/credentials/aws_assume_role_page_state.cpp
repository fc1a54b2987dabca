/*
 * Drives the screen that gets AWS credentials for one role and lets the user write them to a
 * profile, copy them or open the AWS console with them. The constructor builds the fetcher, the
 * file writer and the console opener as children, connects their signals and then starts the
 * fetch. From there signals carry the work: an applied profile leads to rememberRole(), which also
 * hands it to the context's keptFresh, and renewals made there come back through receive(). Fetch
 * and console share one failure line and one wait notice.
 */
#include "gui/screens/credentials/aws_assume_role_page_state.h"

#include "gui/app_context.h"
#include "gui/screens/credentials/duration_field.h"
#include "gui/screens/role_list/role_labels.h"

AwsAssumeRolePageState::AwsAssumeRolePageState(AppContext &context, Authorization authorization,
                                               App app, AwsRole awsRole,
                                               std::optional<qint64> durationSeconds,
                                               std::optional<QString> applyToProfile)
    : ScreenState(Kind::AwsAssumeRolePage, context), _app(std::move(app)),
      _awsRole(std::move(awsRole)), _durationSeconds(durationSeconds),
      _shell(shellFromPath(qEnvironmentVariable("SHELL"))) {
    // What was remembered for this app and role gives the starting values below: keep-fresh and
    // the profile, or off and empty when nothing was.
    const std::optional<RecentRole> recent =
        context.recentRoles.find(_app.id(), _awsRole.roleArn());
    _credentials = new RoleCredentials(context, std::move(authorization), _app, _awsRole,
                                       _durationSeconds, recent && recent->keepFresh, this);
    // The file is read first of all the work, before any network request.
    _file = new ProfileWriter(context, *_credentials, recent ? recent->profile : QString(),
                              std::move(applyToProfile), this);
    // Retry is offered because retry() fetches again; the console's failures below come without
    // it.
    connect(_credentials, &RoleCredentials::failed, this,
            [this](const QString &reason) { setFailure(reason, true); });
    connect(_credentials, &RoleCredentials::renewing, this, [this] { setFailure({}); });
    connect(_credentials, &RoleCredentials::waitingForChanged, this,
            &AwsAssumeRolePageState::showWait);
    connect(_credentials, &RoleCredentials::isFetchingChanged, this, [this] {
        showLoading();
        showWait();
    });
    connect(_credentials, &RoleCredentials::keepFreshChanged, this,
            &AwsAssumeRolePageState::rememberKeepFresh);
    connect(_file, &ProfileWriter::applied, this, &AwsAssumeRolePageState::rememberRole);
    connect(&context.keptFresh, &KeptFreshProfiles::renewed, this,
            [this](const QString &appId, const QString &roleArn, const Credentials &renewed) {
                // keptFresh is shared through the context, so a renewal counts here only when both
                // app and role match.
                if (appId != _app.id() || roleArn != _awsRole.roleArn())
                    return;
                _credentials->receive(renewed);
                _file->read();
            });
    connect(&context.keptFresh, &KeptFreshProfiles::failed, this,
            [this](const QString &profile, const QString &reason) {
                // _appliedProfile stays empty until rememberRole() sets it, so this screen reports
                // failures only for a profile it has applied itself.
                if (profile == _appliedProfile)
                    setFailure(reason, true);
            });
    // A chosen duration never changes; without one, appLine() depends on the session length
    // granted with the credentials.
    if (!_durationSeconds)
        connect(_credentials, &RoleCredentials::credentialsChanged, this,
                &AwsAssumeRolePageState::appLineChanged);
    // Long enough to be read, short enough not to stand beside the next copy.
    _copiedTimer.setSingleShot(true);
    _copiedTimer.setInterval(2'000);
    connect(&_copiedTimer, &QTimer::timeout, this, [this] { setJustCopied(-1); });
    _console = new ConsoleOpener(context, _app, _awsRole, this);
    connect(_console, &ConsoleOpener::isOpeningChanged, this, [this] {
        // The browser wait takes over the one wait notice; when it ends, showWait() brings back
        // the notice of a fetch still running.
        if (_console->isOpening())
            beginWait(tr("Waiting for the browser to open the AWS console\u2026"),
                      WaitNotice::AtOnce);
        else
            showWait();
        emit isOpeningConsoleChanged();
    });
    connect(_console, &ConsoleOpener::failed, this,
            [this](const QString &reason) { setFailure(reason); });
    connect(_credentials, &RoleCredentials::credentialsChanged, this, [this] {
        // The exchange clears the request as it is read, so a later renewal does not open the
        // console again.
        if (std::exchange(_consoleOnArrival, false))
            openConsole();
    });
    // Comes last, so that the connections above are in place before the fetch can signal.
    _credentials->fetch();
}

void AwsAssumeRolePageState::openConsole() {
    const std::optional<Credentials> &credentials = _credentials->current();
    if (!credentials || _console->isOpening())
        return;
    if (credentials->Expiration <= context().clock()) {
        setFailure(tr("These credentials have expired: Renew to get new ones"));
        return;
    }
    setFailure({});
    _console->open(*credentials);
}

void AwsAssumeRolePageState::openConsoleOnArrival() {
    if (_credentials->hasCredentials())
        openConsole();
    else
        _consoleOnArrival = true;
}

void AwsAssumeRolePageState::retry() {
    if (_credentials->isFetching())
        return;
    setFailure({});
    _credentials->fetch();
}

void AwsAssumeRolePageState::cancelWait() {
    // Follows showWait(): while the console opens, its wait is the one on screen, so Cancel must
    // mean that one even if a fetch is running.
    if (_console->isOpening())
        _console->cancel();
    else
        _credentials->cancel();
}

// A sign-in the fetch waits for is said at once, above the body, with its Cancel; the portal
// and STS are said when they keep the screen waiting.
void AwsAssumeRolePageState::showWait() {
    if (_console->isOpening())
        return;
    // When a sign-in ends during a fetch, waitingFor() empties and this runs again, so the portal
    // notice starts its own 3 seconds and appears only if the fetch takes longer.
    if (!_credentials->waitingFor().isEmpty())
        beginWait(_credentials->waitingFor(), WaitNotice::AtOnce);
    else if (_credentials->isFetching())
        beginWait(tr("Waiting for the portal at %1 and AWS STS\u2026")
                      .arg(context().settings.portalUrl.host()));
    else
        endWait();
}

void AwsAssumeRolePageState::showLoading() {
    // Renewals run behind the credentials already shown.
    setLoading(_credentials->isFetching() && !_credentials->hasCredentials());
}

void AwsAssumeRolePageState::rememberKeepFresh() {
    // Comes before the saving, so the switch takes effect even if it cannot be remembered.
    keepAppliedProfileFresh();
    try {
        context().recentRoles.setKeepFresh(_app.id(), _awsRole.roleArn(),
                                           _credentials->keepFresh());
    } catch (const Error &error) {
        _file->setApplyOutcome(tr("Keep fresh is not remembered: %1").arg(error.message()), true);
    }
}

void AwsAssumeRolePageState::keepAppliedProfileFresh() {
    KeptFreshProfiles &keptFresh = context().keptFresh;
    const std::optional<Credentials> &credentials = _credentials->current();
    // Turning keep-fresh on before applying does nothing yet, as _appliedProfile is empty.
    // Applying to dev then calls this again through rememberRole(), and dev is kept. A missing
    // profile or missing credentials stop nothing; switching keep-fresh off does.
    if (!_credentials->keepFresh() || _appliedProfile.isEmpty() || !credentials) {
        if (!_credentials->keepFresh())
            keptFresh.stop(_app.id(), _awsRole.roleArn());
        return;
    }
    keptFresh.keep({.app = _app,
                    .awsRole = _awsRole,
                    .durationSeconds = _durationSeconds,
                    .name = _appliedProfile,
                    .expiration = credentials->Expiration,
                    .signIn = _credentials->authorization()});
}

void AwsAssumeRolePageState::rememberRole(const QString &profile) {
    // Set first, because keepAppliedProfileFresh() reads it.
    _appliedProfile = profile;
    keepAppliedProfileFresh();
    try {
        context().recentRoles.remember({.appId = _app.id(),
                                        .appName = _app.name(),
                                        .roleArn = _awsRole.roleArn(),
                                        .principalArn = _awsRole.principalArn(),
                                        .durationSeconds = _durationSeconds,
                                        .profile = profile,
                                        .keepFresh = _credentials->keepFresh()});
    } catch (const Error &error) {
        // Adds to the outcome instead of replacing it, since the profile itself has been applied.
        _file->setApplyOutcome(
            _file->applyOutcome() + tr("; not remembered: %1").arg(error.message()), true);
    }
}

QString AwsAssumeRolePageState::roleTitle() const {
    const QString account = _awsRole.accountId();
    if (account.isEmpty())
        return _awsRole.roleName();
    return tr("%1 · %2").arg(_awsRole.roleName(),
                             accountTitle(account, context().settings.accountNames));
}

QString AwsAssumeRolePageState::appLine() const {
    // A chosen duration wins over the granted one. Until either is known the line is the
    // application's name alone.
    const std::optional<qint64> seconds =
        _durationSeconds ? _durationSeconds : _credentials->grantedSeconds();
    if (!seconds)
        return _app.name();
    return tr("%1 · %2 session").arg(_app.name(), durationText(*seconds));
}

void AwsAssumeRolePageState::copy(Copyable what) {
    const std::optional<Credentials> &credentials = _credentials->current();
    if (!credentials)
        return;
    SecretClipboard &clipboard = context().clipboard;
    switch (what) {
    case Copyable::AccessKeyId:
        // The access key ID is only an identifier; the other choices carry the secret key or the
        // session token and go through copySecret().
        clipboard.copy(credentials->AccessKeyId);
        break;
    case Copyable::SecretAccessKey:
        clipboard.copySecret(credentials->SecretAccessKey);
        break;
    case Copyable::SessionToken:
        clipboard.copySecret(credentials->SessionToken);
        break;
    case Copyable::Environment:
        clipboard.copySecret(environmentExports(*credentials, _shell));
        break;
    case Copyable::Json:
        clipboard.copySecret(QString::fromUtf8(credentialProcessJson(*credentials)));
        break;
    }
    // Copying the same thing again emits nothing but restarts the timer: a second copy after 1.5
    // seconds keeps the mark until 3.5.
    setJustCopied(static_cast<int>(what));
    _copiedTimer.start();
}

void AwsAssumeRolePageState::setJustCopied(int copied) {
    if (_justCopied == copied)
        return;
    _justCopied = copied;
    emit justCopiedChanged();
}

QStringList AwsAssumeRolePageState::shellNames() {
    // In the order of Shell.
    return {QStringLiteral("bash, zsh"), QStringLiteral("fish"), QStringLiteral("PowerShell")};
}

void AwsAssumeRolePageState::setShellIndex(int index) {
    // Keeps the cast below within Shell: with three names, 0 to 2 pass, while -1 and 3 are
    // ignored.
    if (index < 0 || index >= shellNames().size() || index == shellIndex())
        return;
    _shell = static_cast<Shell>(index);
    emit shellIndexChanged();
}
