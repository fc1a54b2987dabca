#pragma once

#include "core/aws/assume_role_with_saml_response.h"
#include "core/net/http_exchange.h"

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

// AWS STS over the Query protocol. The client owns its requests: closing or destroying it
// aborts them, and their calls fail.
class StsClient {
public:
    using Clock = std::function<QDateTime()>;

    // Reads and sends nothing; network must outlive the client; caBundle adds trusted roots
    // to the system's; transferTimeoutMs bounds each request from start to end.
    StsClient(QNetworkAccessManager &network, QString region, QList<QSslCertificate> caBundle = {},
              Clock clock = &QDateTime::currentDateTimeUtc,
              int transferTimeoutMs = defaultTransferTimeoutMs);
    ~StsClient();
    StsClient(const StsClient &) = delete;
    StsClient &operator=(const StsClient &) = delete;

    // Completes exactly once; every failure, argument tests included, arrives through the
    // future. Signs with the keys found for this call, and sends unsigned when there are none
    // (a credentials file that cannot be read gives none) or when the service refuses the
    // signature or the keys. Credentials with a value missing or an expiration not after the
    // clock's now fail with UnusableCredentialsError.
    QFuture<AssumeRoleWithSamlResponse> AssumeRoleWithSAML(const QString &roleArn,
                                                           const QString &principalArn,
                                                           const QString &samlAssertion,
                                                           std::optional<qint64> durationSeconds);

    // Aborts the calls in flight, which fail; later calls fail at once. A second close does
    // nothing.
    void close();

private:
    QNetworkAccessManager &_network;
    QString _region;
    QList<QSslCertificate> _caBundle;
    Clock _clock;
    int _transferTimeoutMs;
    // The parent of the client's replies; gone once closed.
    std::unique_ptr<QObject> _requests = std::make_unique<QObject>();
};
