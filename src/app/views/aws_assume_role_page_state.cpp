#include "views/aws_assume_role_page_state.h"

#include "app_context.h"

#include <QClipboard>
#include <QGuiApplication>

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
                                               std::optional<qint64> durationSeconds)
    : ScreenState(QStringLiteral("AwsAssumeRolePage"), context),
      _authorization(std::move(authorization)), _app(std::move(app)), _awsRole(std::move(awsRole)),
      _durationSeconds(durationSeconds) {
    // The file is read first of all the work, before any network request.
    readCredential();
    _orvoClient.emplace(context.network, _authorization, context.settings.portalUrl,
                        context.settings.caCertificates);
    changePending(+1);
    _orvoClient->getMyAppSamlAssertion(_app)
        .then(this, [this](const SamlAssertion &assertion) { assumeRole(assertion); })
        .onFailed(this, [] {})
        .then(this, [this] { changePending(-1); });
}

AwsAssumeRolePageState::~AwsAssumeRolePageState() = default;

void AwsAssumeRolePageState::readCredential() {
    _credentialsFile.read()
        .then(this, [this](const QString &text) { setFileText(text); })
        .onFailed(this, [this](const Error &error) {
            setFileText({});
            setApplyOutcome(error.message());
        });
}

void AwsAssumeRolePageState::assumeRole(const SamlAssertion &assertion) {
    changePending(+1);
    _stsClient = std::make_unique<StsClient>(context().network, context().settings.stsRegion,
                                             context().settings.caCertificates);
    _stsClient
        ->AssumeRoleWithSAML(_awsRole.roleArn(), _awsRole.principalArn(), assertion.data(),
                             _durationSeconds)
        .then(this,
              [this](const AssumeRoleWithSamlResponse &response) {
                  if (response.credentials) {
                      _credentials = response.credentials;
                      emit credentialsChanged();
                  }
              })
        .onFailed(this, [] {})
        .then(this, [this] {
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
    _credentialsFile.apply(profile, *_credentials)
        .then(this,
              [this, profile](const ApplyOutcome &outcome) {
                  setFileText(outcome.text);
                  setApplyOutcome(
                      QStringLiteral("Saved profile [%1] to %2").arg(profile, outcome.path));
              })
        .onFailed(this, [this](const Error &error) {
            setApplyOutcome(QStringLiteral("Not saved: %1").arg(error.message()));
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
