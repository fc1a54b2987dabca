/*
 * Turns a cause into an error with three parts: the host, a short reason and a full sentence. Each
 * case supplies its two texts, and one helper puts the host into the sentence.
 */
#include "core/net/unreachable_cause.h"

namespace {

// The reason must be Latin-1 and is kept as it is; only message has a %1 for the host.
UnreachableError said(const QString &host, const char *reason, const QString &message) {
    return UnreachableError(host, QString::fromLatin1(reason), message.arg(host));
}

} // namespace

UnreachableError unreachableError(const QString &host, UnreachableCause cause) {
    switch (cause) {
    case UnreachableCause::NameNotFound:
        return said(host, "the name does not resolve", QStringLiteral("%1 was not found"));
    case UnreachableCause::Refused:
        return said(host, "connection refused", QStringLiteral("%1 refused the connection"));
    case UnreachableCause::CertificateRefused:
        return said(host, "its certificate was refused",
                    QStringLiteral("the certificate of %1 was refused"));
    case UnreachableCause::ProxyFailed:
        return said(host, "the proxy failed", QStringLiteral("the proxy to %1 failed"));
    case UnreachableCause::NetworkUnreachable:
        return said(host, "the network is unreachable",
                    QStringLiteral("the network to %1 is unreachable"));
    // Leaves the switch for the return below it, which also serves a value outside the enum.
    // Without a default label, a compiler that checks enum switches can point out a new cause that
    // has no text.
    case UnreachableCause::NoAnswer:
        break;
    }
    return said(host, "no answer in time", QStringLiteral("%1 did not answer in time"));
}
