/*
 * Turns the address the browser was redirected to into an authorization code, or throws a
 * SignInError with the reason there is none. redirectQuery decodes the query, which is then
 * checked in a fixed order: state, issuer, server error, code. The server's own words reach a
 * reason only after state and issuer have matched, and only through quotableServerText, which
 * drops a text that contains one of the secrets.
 */
#include "core/auth/callback_answer.h"

#include "core/auth/quotable_text.h"
#include "core/auth/redirect_query.h"
#include "core/auth/sign_in.h"

namespace {

using Parameters = QHash<QString, QString>;

// The error codes of RFC 6749 (4.1.2.1), said as words; others are quoted as they came.
const QStringList standardErrors = {
    QStringLiteral("access_denied"),           QStringLiteral("invalid_request"),
    QStringLiteral("unauthorized_client"),     QStringLiteral("unsupported_response_type"),
    QStringLiteral("invalid_scope"),           QStringLiteral("server_error"),
    QStringLiteral("temporarily_unavailable"),
};

QString refusal(const Parameters &parameters, const QStringList &secrets) {
    const std::optional<QString> error =
        quotableServerText(parameters.value(QStringLiteral("error")), secrets);
    // Without a quotable error code the description is left out as well.
    if (!error)
        return QStringLiteral("The sign-in was refused or cancelled in the browser");
    // access_denied is shown as "access denied", while a code outside the list keeps its
    // underscores.
    QString reason =
        standardErrors.contains(*error)
            ? QStringLiteral("The portal refused the sign-in: %1")
                  .arg(QString(*error).replace(u'_', u' '))
            : QStringLiteral("The sign-in was refused or cancelled in the browser: %1").arg(*error);
    if (const std::optional<QString> description =
            quotableServerText(parameters.value(QStringLiteral("error_description")), secrets))
        reason += QStringLiteral(" (%1)").arg(*description);
    return reason;
}

} // namespace

QString codeFromCallback(const QString &redirect, const CallbackExpectation &expected) {
    const std::optional<Parameters> parameters = redirectQuery(redirect);
    if (!parameters)
        throw SignInError(QStringLiteral("The browser's answer could not be read"));
    // Tells an absent parameter (nullopt) from one that is present but empty.
    const auto value = [&](const char *name) -> std::optional<QString> {
        const auto found = parameters->constFind(QString::fromLatin1(name));
        return found == parameters->cend() ? std::nullopt : std::optional<QString>(*found);
    };
    // A missing state gives nullopt, which equals no string, so it is refused just like a wrong
    // one.
    if (value("state") != expected.state)
        throw SignInError(QStringLiteral("The browser's answer does not belong to this sign-in"));
    if (!expected.issuer.isEmpty()) {
        const std::optional<QString> issuer = value("iss");
        if (!issuer)
            throw SignInError(QStringLiteral("The sign-in answer names no issuer; %1 was expected")
                                  .arg(expected.issuer));
        if (*issuer != expected.issuer)
            throw SignInError(QStringLiteral("The sign-in answer comes from another issuer than %1")
                                  .arg(expected.issuer));
    }
    // Presence alone counts: "error=" without a value is still a refusal, worded without a code.
    if (value("error"))
        throw SignInError(refusal(*parameters, expected.secrets));
    const std::optional<QString> code = value("code");
    if (!code)
        throw SignInError(QStringLiteral("The browser's answer holds no sign-in code"));
    return *code;
}
