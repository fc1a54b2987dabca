#pragma once

#include <QString>
#include <QStringList>

// What the browser's redirect must show to belong to a sign-in.
struct CallbackExpectation {
    QString state;
    // Checked against the redirect's `iss` (RFC 9207) only when set.
    QString issuer;
    // Never quoted in a reason, whatever the server echoes.
    QStringList secrets;
};

// The authorization code of the redirect to the callback, or SignInError saying why there is
// none: another sign-in's answer, another issuer, the server's refusal, or no readable code.
QString codeFromCallback(const QString &redirect, const CallbackExpectation &expected);
