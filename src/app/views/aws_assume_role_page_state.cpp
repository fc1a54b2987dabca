#include "views/aws_assume_role_page_state.h"

#include "app_context.h"
#include "failure_reason.h"
#include "when_finished.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

const QString noAssertionReason =
    QStringLiteral("The portal gave no SAML assertion for this application");
const QString noCredentialsReason = QStringLiteral("AWS answered without credentials");

// The file's own errors say which file and line; they never quote its values.
QString fileFailureReason(std::exception_ptr failure) {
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
      _durationSeconds(durationSeconds) {
    Q_UNUSED(applyToProfile);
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
            setFileText({});
            setApplyOutcome(fileFailureReason(std::current_exception()));
        }
    });
}

void AwsAssumeRolePageState::fetchCredentials() {
    _orvoClient.emplace(_authorization, context().settings.portalUrl,
                        context().settings.caCertificates);
    changePending(+1);
    whenFinished(this, _orvoClient->getMyAppSamlAssertion(_app),
                 [this](const QFuture<std::optional<SamlAssertion>> &fetched) {
                     try {
                         if (const std::optional<SamlAssertion> assertion = fetched.result())
                             assumeRole(*assertion);
                         else
                             setFailure(noAssertionReason, true);
                     } catch (...) {
                         setFailure(failureReason(std::current_exception()), true);
                     }
                     changePending(-1);
                 });
}

void AwsAssumeRolePageState::retry() {
    if (isLoading())
        return;
    setFailure({});
    fetchCredentials();
}

void AwsAssumeRolePageState::assumeRole(const SamlAssertion &assertion) {
    changePending(+1);
    _stsClient = std::make_unique<StsClient>(context().settings.stsRegion,
                                             context().settings.caCertificates);
    whenFinished(this,
                 _stsClient->AssumeRoleWithSAML(_awsRole.roleArn(), _awsRole.principalArn(),
                                                assertion.data(), _durationSeconds),
                 [this](const QFuture<AssumeRoleWithSamlResponse> &assumed) {
                     try {
                         if (const std::optional<Credentials> credentials =
                                 assumed.result().credentials) {
                             _credentials = credentials;
                             emit credentialsChanged();
                         } else {
                             setFailure(noCredentialsReason, true);
                         }
                     } catch (...) {
                         setFailure(failureReason(std::current_exception()), true);
                     }
                     _stsClient->close();
                     changePending(-1);
                 });
}

void AwsAssumeRolePageState::changePending(int delta) {
    _pendingCount += delta;
    setLoading(_pendingCount > 0);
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
    return _credentials ? expirationText(_credentials->Expiration) : QString();
}

void AwsAssumeRolePageState::setProfileField(const QString &text) {
    if (_profileField == text)
        return;
    _profileField = text;
    emit profileFieldChanged();
}

void AwsAssumeRolePageState::copy(Field field) const {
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

void AwsAssumeRolePageState::apply() {
    if (!_credentials)
        return;
    const QString profile = _profileField;
    whenFinished(this, _credentialsFile.apply(profile, *_credentials),
                 [this, profile](const QFuture<ApplyOutcome> &applied) {
                     try {
                         const ApplyOutcome &outcome = applied.result();
                         setFileText(outcome.text);
                         setApplyOutcome(
                             QStringLiteral("Saved profile [%1] to %2").arg(profile, outcome.path));
                     } catch (...) {
                         setApplyOutcome(QStringLiteral("Not saved: %1")
                                             .arg(fileFailureReason(std::current_exception())));
                     }
                 });
}

void AwsAssumeRolePageState::setFileText(const QString &text) {
    _fileText = text;
    emit fileTextChanged();
}

void AwsAssumeRolePageState::setApplyOutcome(const QString &text) {
    _applyOutcome = text;
    emit applyOutcomeChanged();
}
