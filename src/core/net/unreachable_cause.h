#pragma once

#include "core/model/errors.h"

// Why no HTTP answer came from a host, however the connection was tried.
enum class UnreachableCause {
    NameNotFound,
    Refused,
    NoAnswer,
    CertificateRefused,
    ProxyFailed,
    NetworkUnreachable
};

// The error for the cause, with its few words and its sentence naming the host.
UnreachableError unreachableError(const QString &host, UnreachableCause cause);
