/*
 * Checks a portal answer from status to bytes to JSON to object, throwing at the first step that
 * fails. The type of "data" is left to the callers, as some expect an array and one a string.
 */
#include "infrastructures/orvo/portal_answer.h"

#include "domains/errors.h"
#include "infrastructures/strict_utf8.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The body of a refusal may echo the request, so only the status is told.
HttpStatusError statusError(int status) {
    if (status == 401)
        return HttpStatusError(
            status,
            QStringLiteral("The portal did not accept the sign-in (HTTP status 401); log out and "
                           "sign in again"));
    return HttpStatusError(status,
                           QStringLiteral("The portal answered with HTTP status %1").arg(status));
}

} // namespace

QJsonValue portalData(const HttpResponse &response) {
    // The status comes first, so the body of a refusal is neither parsed nor quoted.
    if (response.status != 200)
        throw statusError(response.status);
    const std::optional<QString> text = decodeStrictUtf8(response.body);
    if (!text)
        throw FormatError(QStringLiteral("portal answer is not valid UTF-8"));
    QJsonParseError parseError;
    // The parser takes UTF-8 bytes, so the text is encoded again after the strict decoding has
    // proved it valid.
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        throw FormatError(
            QStringLiteral("portal answer is not JSON: %1").arg(parseError.errorString()));
    // "[1]" is valid JSON and gets this far, but has no members to look up.
    if (!document.isObject())
        throw TypeError(QStringLiteral("portal answer is not a JSON object"));
    return document.object().value(QLatin1StringView("data"));
}
