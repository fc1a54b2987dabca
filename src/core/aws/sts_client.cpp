/*
 * Makes an AssumeRoleWithSAML call by HTTP POST and delivers its outcome through a future. The
 * public method checks the arguments and gathers endpoint, body and keys; prepare builds the
 * requests, and send posts one and handles the answer when it arrives. With keys at hand the first
 * request is signed, and a refusal that blames the signature leads to one more send without it.
 * Errors met on the way are stored in the future, not thrown at the caller. Once close has run,
 * new calls fail at once.
 */
#include "core/aws/sts_client.h"

#include "core/async/completion.h"
#include "core/aws/assume_role_with_saml_request.h"
#include "core/aws/signing_key_lookup.h"
#include "core/aws/sigv4_signer.h"
#include "core/aws/sts_answer_reader.h"
#include "core/aws/sts_endpoint.h"
#include "core/diagnostics/log_categories.h"
#include "core/model/errors.h"
#include "core/net/http_exchange.h"

#include <QNetworkAccessManager>
#include <QPointer>

namespace {

// Completes the caller's future exactly once, failing it if the call is dropped unfinished.
using PendingCall = Completion<AssumeRoleWithSamlResponse>;

// Answers that blame the signature or the keys, not the assertion: unsigned may still work.
bool refusesSignature(const QString &code) {
    // Codes are compared exactly. Any other code is taken as the verdict on the call itself and is
    // not followed by a retry.
    return code == QLatin1String("InvalidClientTokenId") || code == QLatin1String("ExpiredToken") ||
           code == QLatin1String("SignatureDoesNotMatch") ||
           code == QLatin1String("IncompleteSignature");
}

// A file at fault is worth a line on every run; a file without keys is the usual case.
void logNote(KeyLookupNote note, const QString &line) {
    if (note == KeyLookupNote::FileFault)
        qCWarning(lcSts).noquote() << line;
    else
        qCDebug(lcSts).noquote() << line;
}

// An SDK handed credentials it cannot use would only ask again and again.
const AssumeRoleWithSamlResponse &checkedUsable(const AssumeRoleWithSamlResponse &response,
                                                const QDateTime &now) {
    // An answer without credentials is passed on as it is; only those that are present have to be
    // usable.
    if (const std::optional<Credentials> &credentials = response.credentials) {
        for (const QString *value :
             {&credentials->AccessKeyId, &credentials->SecretAccessKey, &credentials->SessionToken})
            if (value->trimmed().isEmpty())
                throw UnusableCredentialsError();
        // An expiry equal to now already counts as expired. The time is taken when the answer is
        // handled, not when the request was sent.
        if (credentials->Expiration <= now)
            throw UnusableCredentialsError();
    }
    return response;
}

QByteArray hostHeader(const QUrl &url) {
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    // QUrl returns an IPv6 address without its brackets; they are put back, so that ::1 with port
    // 8080 reads [::1]:8080.
    if (host.contains(':'))
        host = '[' + host + ']';
    const int defaultPort = url.scheme() == QLatin1String("http") ? 80 : 443;
    if (url.port() != -1 && url.port() != defaultPort)
        host += ':' + QByteArray::number(url.port());
    return host;
}

// The two requests differ only in Authorization and the session token, so the retry repeats the
// same call.
struct PreparedRequests {
    QNetworkRequest first;
    std::optional<QNetworkRequest> unsignedRetry; // only when the first is signed
};

PreparedRequests prepare(const StsEndpoint &endpoint, const QByteArray &body,
                         const std::optional<SigningKeys> &keys, const QDateTime &now,
                         const QList<QSslCertificate> &caCertificates, int transferTimeoutMs) {
    const SigningScope scope{sigv4::amzDate(now), endpoint.signingRegion.toUtf8(),
                             QByteArrayLiteral("sts")};
    // The query stays empty because the arguments travel in the body. The content hash must remain
    // the last header: payloadHash is read from there below, which saves hashing the body twice.
    SignableRequest signable{QByteArrayLiteral("POST"),
                             endpoint.url.path(QUrl::FullyEncoded).toLatin1(),
                             {},
                             {{"content-type", "application/x-www-form-urlencoded"},
                              {"X-Amz-Date", scope.amzDate},
                              {"Host", hostHeader(endpoint.url)},
                              {"x-amz-content-sha256", sigv4::hexSha256(body)}},
                             {}};
    signable.payloadHash = signable.headers.last().second;

    QNetworkRequest request(endpoint.url);
    request.setTransferTimeout(transferTimeoutMs);
    trustAlso(request, caCertificates);
    // Every header that will be signed is also set on the request; one that was signed but not
    // sent would make the signature fail.
    for (const auto &[name, value] : signable.headers)
        request.setRawHeader(name, value);
    if (!keys)
        return {request, std::nullopt};

    // Copied before anything of the signature is added, so request stays the unsigned one for the
    // retry.
    QNetworkRequest signedRequest = request;
    // The token has to join the signable headers before the signature is computed, so that it is
    // covered by it.
    if (!keys->sessionToken.isEmpty()) {
        signable.headers.append({"X-Amz-Security-Token", keys->sessionToken.toUtf8()});
        signedRequest.setRawHeader(signable.headers.last().first, signable.headers.last().second);
    }
    signedRequest.setRawHeader("Authorization", sigv4::authorization(signable, *keys, scope));
    return {signedRequest, request};
}

bool isSuccess(int status) {
    return status >= 200 && status < 300;
}

// The answer, its failures told with the host and the HTTP status that the body lacks.
AssumeRoleWithSamlResponse readAnswer(const HttpResponse &response, const QString &host) {
    // An ErrorResponse keeps its type and code whatever the status. For a body that is no STS
    // answer the status decides: a proxy's HTML page sent with 502 gives HttpStatusError, the same
    // page with 200 gives FormatError.
    try {
        return readAssumeRoleWithSamlAnswer(response.body);
    } catch (const StsServiceError &refusal) {
        throw StsServiceError(refusal.type(), refusal.code(), refusal.message(), host,
                              response.status);
    } catch (const Error &unreadable) {
        if (!isSuccess(response.status))
            throw HttpStatusError(
                response.status,
                QStringLiteral("AWS STS at %1 refused: HTTP %2").arg(host).arg(response.status));
        throw FormatError(QStringLiteral("HTTP %1 from %2: %3")
                              .arg(response.status)
                              .arg(host, unreadable.message()));
    }
}

// Posts one request and settles call when the answer comes. The first send gets a null
// earlierRefusal; a retry gets the signed refusal there and no unsignedRetry, so the function
// calls itself at most once.
void send(const std::shared_ptr<PendingCall> &call, QNetworkAccessManager &network,
          const StsClient::Clock &clock, QPointer<QObject> requests, const QNetworkRequest &request,
          const QByteArray &body, std::optional<QNetworkRequest> unsignedRetry,
          std::exception_ptr earlierRefusal) {
    qCDebug(lcSts).noquote() << "AssumeRoleWithSAML at"
                             << request.url().toString(QUrl::RemoveUserInfo)
                             << (request.hasRawHeader("Authorization") ? "signed" : "unsigned");
    // send has returned by the time the answer arrives, so the handler holds copies of its
    // arguments. Only network is held by reference and must outlive the exchange. Taking the
    // QFuture instead of its value lets the handler run for a failed exchange too; result() then
    // rethrows the failure into the catch blocks below.
    exchange(network, *requests, request, QByteArrayLiteral("POST"), body)
        .then([=, &network](QFuture<HttpResponse> answer) {
            try {
                call->succeed(
                    checkedUsable(readAnswer(answer.result(), request.url().host()), clock()));
            } catch (const StsServiceError &refusal) {
                // requests is a QPointer and turns null once the object behind it is destroyed, so
                // a refusal that arrives after close is reported and not retried.
                if (unsignedRetry && requests && refusesSignature(refusal.code())) {
                    qCDebug(lcSts).noquote() << "the signature was refused with" << refusal.code()
                                             << "- sending again unsigned";
                    send(call, network, clock, requests, *unsignedRetry, body, std::nullopt,
                         std::current_exception());
                } else {
                    call->fail(std::current_exception());
                }
            } catch (const UnusableCredentialsError &) {
                // Told as it is, on the retry too: an answer did arrive, so the earlier refusal no
                // longer explains the outcome.
                call->fail(std::current_exception());
            } catch (...) {
                // When the unsigned retry breaks down entirely, the signed refusal says more.
                call->fail(earlierRefusal ? earlierRefusal : std::current_exception());
            }
        });
}

} // namespace

StsClient::StsClient(QNetworkAccessManager &network, QString region,
                     QList<QSslCertificate> caBundle, Clock clock, int transferTimeoutMs)
    : _network(network), _region(std::move(region)), _caBundle(std::move(caBundle)),
      _clock(std::move(clock)), _transferTimeoutMs(transferTimeoutMs) {}

StsClient::~StsClient() = default;

QFuture<AssumeRoleWithSamlResponse>
StsClient::AssumeRoleWithSAML(const QString &roleArn, const QString &principalArn,
                              const QString &samlAssertion, std::optional<qint64> durationSeconds) {
    // This error is what the future receives if the last holder of call goes away without settling
    // it.
    const auto call = PendingCall::make(NetworkError(QStringLiteral("STS call ended unanswered")));
    QFuture<AssumeRoleWithSamlResponse> future = call->future();
    try {
        if (!_requests)
            throw NetworkError(QStringLiteral("the STS client is closed"));
        const AssumeRoleWithSamlArguments arguments{roleArn, principalArn, samlAssertion,
                                                    durationSeconds};
        // Bad arguments fail here, before the environment or a file is read.
        checkArguments(arguments);
        // One snapshot serves the endpoint, the keys and the CA bundle, so they cannot disagree if
        // a variable changes meanwhile.
        const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const StsEndpoint endpoint = resolveStsEndpoint(_region, environment);
        const QByteArray body = formBody(arguments);
        const std::optional<SigningKeys> keys = lookUpSigningKeys(environment, logNote);
        const auto requests =
            prepare(endpoint, body, keys, _clock(),
                    _caBundle + loadCaBundle(environment.value(QStringLiteral("AWS_CA_BUNDLE"))),
                    _transferTimeoutMs);
        send(call, _network, _clock, _requests.get(), requests.first, body, requests.unsignedRetry,
             nullptr);
    } catch (...) {
        call->fail(std::current_exception());
    }
    return future;
}

// Leaves _requests null, which is what the check at the start of a new call and the one before a
// retry look for.
void StsClient::close() {
    _requests.reset();
}
