#pragma once

#include "infrastructures/http_exchange.h"
#include "infrastructures/sts/assume_role_with_saml_response.h"

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

// AWS STS over the Query protocol; one client per role assumption, closed when its call ends.
class StsClient {
public:
    using Clock = std::function<QDateTime()>;

    // Reads and sends nothing; caBundle adds trusted roots to the system's; transferTimeoutMs
    // bounds each request from start to end.
    explicit StsClient(QString region, QList<QSslCertificate> caBundle = {},
                       Clock clock = &QDateTime::currentDateTimeUtc,
                       int transferTimeoutMs = defaultTransferTimeoutMs);
    ~StsClient();
    StsClient(const StsClient &) = delete;
    StsClient &operator=(const StsClient &) = delete;

    // Completes exactly once; every failure, argument tests included, arrives through the
    // future. Signs with the keys found for this call, and sends unsigned when there are none
    // or when the service refuses the signature or the keys.
    QFuture<AssumeRoleWithSamlResponse> AssumeRoleWithSAML(const QString &roleArn,
                                                           const QString &principalArn,
                                                           const QString &samlAssertion,
                                                           std::optional<qint64> durationSeconds);

    // Ends the connections at once, failing a call still in flight; a second close does nothing.
    void close();

private:
    QString _region;
    QList<QSslCertificate> _caBundle;
    Clock _clock;
    int _transferTimeoutMs;
    std::unique_ptr<QNetworkAccessManager> _http;
};
