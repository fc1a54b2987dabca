/*
 * Checks a portal answer in a fixed order and hands out its "data" member. The status comes first,
 * so the body of a refusal is never parsed; then the encoding, the JSON syntax and the top-level
 * type, each with its own error.
 */
#include "core/portal/portal_answer.h"

#include "core/model/errors.h"
#include "core/text/strict_utf8.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The body of a refusal may echo the request, so only the status is told.
HttpStatusError statusError(int status, const QString &host) {
    // A 401 gets its own text because the user can act on it by signing in again.
    if (status == 401)
        return HttpStatusError(status,
                               QStringLiteral("The portal at %1 did not accept the sign-in (HTTP "
                                              "status 401); log out and sign in again")
                                   .arg(host));
    return HttpStatusError(
        status,
        QStringLiteral("The portal at %1 answered with HTTP status %2").arg(host).arg(status));
}

} // namespace

QJsonValue portalData(const HttpResponse &response, const QString &host) {
    // Other success codes fail too: a 204 is reported as an HTTP status error.
    if (response.status != 200)
        throw statusError(response.status, host);
    const std::optional<QString> text = decodeStrictUtf8(response.body);
    if (!text)
        throw FormatError(QStringLiteral("the answer from %1 is not valid UTF-8").arg(host));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        throw FormatError(QStringLiteral("the answer from %1 is not JSON: %2")
                              .arg(host, parseError.errorString()));
    if (!document.isObject())
        throw TypeError(QStringLiteral("the answer from %1 is not a JSON object").arg(host));
    // The value's type is left to the caller: a missing member gives undefined, not an exception.
    return document.object().value(QLatin1StringView("data"));
}
