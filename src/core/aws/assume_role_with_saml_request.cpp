/*
 * Checks the arguments of an AssumeRoleWithSAML call and writes them as a form body. The two
 * functions do not call each other: formBody checks nothing, so checkArguments has to run first if
 * the body is to stay within the bounds.
 */
#include "core/aws/assume_role_with_saml_request.h"

#include "core/model/errors.h"
#include "core/net/form_encoding.h"

#include <QList>
#include <algorithm>

namespace {

// Both bounds are inclusive: with 20 and 2048, lengths 19 and 2049 fail. The message names the
// argument but never quotes its value, which may be the assertion.
void checkLength(const QString &name, const QString &value, qsizetype minimum, qsizetype maximum) {
    if (value.size() < minimum || value.size() > maximum)
        throw InvalidArgumentError(
            name, QStringLiteral("\"%1\" is either longer than %2 or shorter than %3")
                      .arg(name, QString::number(maximum), QString::number(minimum)));
}

} // namespace

void checkArguments(const AssumeRoleWithSamlArguments &arguments) {
    checkLength(QStringLiteral("principalArn"), arguments.principalArn, 20, 2048);
    checkLength(QStringLiteral("roleArn"), arguments.roleArn, 20, 2048);
    checkLength(QStringLiteral("sAMLAssertion"), arguments.samlAssertion, 4, 100000);
    // An absent duration passes, and formBody then leaves the parameter out.
    if (const auto duration = arguments.durationSeconds;
        duration && (*duration < 900 || *duration > 43200))
        throw RangeError(
            QStringLiteral("durationSeconds: %1 is not in the inclusive range 900 to 43200")
                .arg(*duration));
}

QByteArray formBody(const AssumeRoleWithSamlArguments &arguments) {
    QList<std::pair<QString, QString>> parameters{
        {QStringLiteral("Action"), QStringLiteral("AssumeRoleWithSAML")},
        {QStringLiteral("Version"), QStringLiteral("2011-06-15")},
        {QStringLiteral("PrincipalArn"), arguments.principalArn},
        {QStringLiteral("RoleArn"), arguments.roleArn},
        {QStringLiteral("SAMLAssertion"), arguments.samlAssertion},
    };
    if (arguments.durationSeconds)
        parameters.append(
            {QStringLiteral("DurationSeconds"), QString::number(*arguments.durationSeconds)});

    QList<QByteArray> pairs;
    for (const auto &[name, value] : parameters)
        pairs.append(formEncode(name) + '=' + formEncode(value));
    // Sorting the encoded pairs makes the order independent of the list above: Action,
    // DurationSeconds, PrincipalArn, RoleArn, SAMLAssertion, Version.
    std::sort(pairs.begin(), pairs.end());
    return pairs.join('&');
}
