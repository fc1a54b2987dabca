/*
 * Builds the two URLs of the console sign-in and checks the answer to the first. getSigninToken
 * puts the credentials as JSON into the query of a GET and hands the response to signinToken,
 * which returns the token or throws the error that the future then fails with. loginUrl puts such
 * a token into a second URL, which is built but not requested here. Both URLs come from
 * federationUrl on the same base, so they lead to the same host.
 */
#include "core/aws/federation_client.h"

#include "core/model/errors.h"
#include "core/text/strict_utf8.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

constexpr qint64 shortestSession = 900;
constexpr qint64 longestSession = 43'200;
// Enough for any message AWS writes; more would only be an echo.
constexpr qsizetype longestMessage = 200;

// Each value percent-encoded whole, so that no "+", "&" or "=" in it changes the query.
QUrl federationUrl(QUrl base, const QList<std::pair<QString, QString>> &parameters) {
    QByteArray query;
    for (const auto &[name, value] : parameters) {
        if (!query.isEmpty())
            query += '&';
        // Names go in unencoded, so they must be plain words, as the callers' literals are. A
        // value such as "a+b&c" becomes "a%2Bb%26c".
        query += name.toLatin1() + '=' + QUrl::toPercentEncoding(value);
    }
    // Extends the path the base already has: "/x" becomes "/x/federation". The base is a copy, so
    // the client's own stays as it was.
    base.setPath(base.path() + QStringLiteral("/federation"));
    // The query is already percent-encoded; StrictMode takes it without the repairs of tolerant
    // parsing.
    base.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return base;
}

// True for an empty text as well, which is why signinToken rules that out first.
bool isPrintableAscii(const QString &text) {
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0x20 && c.unicode() <= 0x7e; });
}

// AWS's own words about a refusal, when it gave some: a JSON message or one short plain line.
// Nothing that repeats the keys sent.
QString refusalMessage(const HttpResponse &response, const Credentials &credentials) {
    const std::optional<QString> text = decodeStrictUtf8(response.body);
    if (!text)
        return {};
    QString message = text->trimmed();
    const QJsonDocument document = QJsonDocument::fromJson(response.body);
    // Whether the body is JSON is judged by the body itself, not by its content type. An object
    // without a message gives an empty text, so the error then carries the status alone. Any other
    // body counts only as text/plain, which keeps an HTML page out of the error.
    if (document.isObject()) {
        const QJsonObject object = document.object();
        // The second spelling steps in when the first is absent or not a string: {"message": 5,
        // "Message": "Denied"} gives "Denied".
        message = object.value(QLatin1String("message"))
                      .toString(object.value(QLatin1String("Message")).toString());
    } else if (!response.contentType.startsWith("text/plain")) {
        return {};
    }
    // An unsuitable message is dropped whole, never shortened: 200 characters pass, 201 give none.
    if (message.isEmpty() || message.size() > longestMessage || message.contains(u'\n') ||
        message.contains(credentials.SecretAccessKey) || message.contains(credentials.SessionToken))
        return {};
    return message;
}

QString signinToken(const HttpResponse &response, const QString &host,
                    const Credentials &credentials) {
    if (response.status != 200) {
        const QString message = refusalMessage(response, credentials);
        // The message is filled in last, since a later arg() would take a "%1" inside it for a
        // place to fill.
        throw HttpStatusError(
            response.status,
            QStringLiteral("The AWS federation endpoint at %1 answered with HTTP status %2%3")
                .arg(host)
                .arg(response.status)
                .arg(message.isEmpty() ? QString() : QStringLiteral(": ") + message));
    }
    const QJsonDocument document = QJsonDocument::fromJson(response.body);
    // Text that does not parse gives a null document, so this one test refuses both broken JSON
    // and valid JSON of another shape, such as an array.
    if (!document.isObject())
        throw FormatError(
            QStringLiteral("The answer from the AWS federation endpoint at %1 is not JSON")
                .arg(host));
    // toString() gives an empty text for an absent key and for a value that is no string, so the
    // next test covers both along with an empty token.
    const QString token = document.object().value(QLatin1String("SigninToken")).toString();
    if (token.isEmpty())
        throw FormatError(
            QStringLiteral("The answer from the AWS federation endpoint at %1 has no SigninToken")
                .arg(host));
    if (!isPrintableAscii(token))
        throw FormatError(QStringLiteral("The SigninToken from the AWS federation endpoint at %1 "
                                         "holds characters other than printable ASCII")
                              .arg(host));
    return token;
}

} // namespace

FederationClient::FederationClient(QNetworkAccessManager &network, QUrl base,
                                   QList<QSslCertificate> caCertificates)
    : _network(network), _base(std::move(base)), _caCertificates(std::move(caCertificates)) {}

QFuture<QString> FederationClient::getSigninToken(const Credentials &credentials,
                                                  qint64 sessionSeconds) {
    const QJsonObject session{{QStringLiteral("sessionId"), credentials.AccessKeyId},
                              {QStringLiteral("sessionKey"), credentials.SecretAccessKey},
                              {QStringLiteral("sessionToken"), credentials.SessionToken}};
    const QUrl url = federationUrl(
        _base, {{QStringLiteral("Action"), QStringLiteral("getSigninToken")},
                {QStringLiteral("SessionDuration"), QString::number(sessionSeconds)},
                {QStringLiteral("Session"),
                 QString::fromUtf8(QJsonDocument(session).toJson(QJsonDocument::Compact))}});
    QNetworkRequest request(url);
    trustAlso(request, _caCertificates);
    const QString host = url.host();
    // onFailed stands before then, so it rewords only failures of the exchange; what signinToken
    // throws passes on unchanged. Because the handler throws again instead of returning a
    // response, the then step is skipped after a network failure. That step works on its own
    // copies of host and credentials, as the locals and the caller's reference may be gone when it
    // runs.
    return exchange(_network, *_requests, request, "GET")
        .onFailed([](const NetworkError &error) -> HttpResponse {
            throw NetworkError(
                QStringLiteral("The request to the AWS federation endpoint failed: %1")
                    .arg(error.message()));
        })
        .then([host, credentials](const HttpResponse &response) {
            return signinToken(response, host, credentials);
        });
}

QUrl FederationClient::loginUrl(const QString &issuer, const QUrl &destination,
                                const QString &token) const {
    // The destination is encoded twice, once as a URL and once as a query value: its "%20" is sent
    // as "%2520", and decoding the query once gives back "%20".
    return federationUrl(_base,
                         {{QStringLiteral("Action"), QStringLiteral("login")},
                          {QStringLiteral("Issuer"), issuer},
                          {QStringLiteral("Destination"), destination.toString(QUrl::FullyEncoded)},
                          {QStringLiteral("SigninToken"), token}});
}

qint64 FederationClient::sessionSecondsFor(const Credentials &credentials, const QDateTime &now) {
    // Credentials with 600 seconds left still give 900, as do expired ones, whose difference is
    // negative; 50'000 seconds left give 43'200.
    return std::clamp(now.secsTo(credentials.Expiration), shortestSession, longestSession);
}
