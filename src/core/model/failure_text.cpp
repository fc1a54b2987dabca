/*
 * Chooses the sentence for a failure from two things: the dynamic type of the error and what the
 * operation was talking to. The exception_ptr overload unpacks the failure and hands it to the
 * Error overload, which tries the types that need their own wording and otherwise shows the
 * error's message unchanged. The helper class holds the wordings that depend on the place.
 */
#include "core/model/failure_text.h"

#include <QCoreApplication>

namespace {

// Exists for its translation context: tr() here files every text under FailureText, also when the
// free functions below call it.
class FailureText {
    Q_DECLARE_TR_FUNCTIONS(FailureText)

public:
    // For a network failure that names no separate host and reason; the whole message stands in
    // for %1.
    static QString unreachable(const QString &reason, FailedAt where) {
        switch (where) {
        case FailedAt::Portal:
            return tr("The request to the portal failed: %1").arg(reason);
        case FailedAt::Sts:
            return tr("The request to AWS STS failed: %1").arg(reason);
        case FailedAt::SignIn:
            return tr("Sign-in failed: %1").arg(reason);
        case FailedAt::CredentialsFile:
            break;
        }
        // A credentials file involves no server, so the reason stands alone.
        return reason;
    }

    static QString unreachable(const UnreachableError &error, FailedAt where) {
        switch (where) {
        case FailedAt::Portal:
            return tr("could not reach the portal at %1: %2").arg(error.host(), error.reason());
        case FailedAt::Sts:
            return tr("could not reach AWS STS at %1: %2").arg(error.host(), error.reason());
        case FailedAt::SignIn:
            return tr("could not reach the sign-in server at %1: %2")
                .arg(error.host(), error.reason());
        case FailedAt::CredentialsFile:
            break;
        }
        // The message is already a sentence that names the host.
        return error.message();
    }

    static QString unreadable(const QString &reason, FailedAt where) {
        switch (where) {
        case FailedAt::Portal:
            return tr("The answer from the portal could not be read: %1").arg(reason);
        case FailedAt::Sts:
            return tr("The answer from AWS STS could not be read: %1").arg(reason);
        case FailedAt::SignIn:
            return tr("The answer from the sign-in server could not be read: %1").arg(reason);
        case FailedAt::CredentialsFile:
            break;
        }
        // The file's own errors say which file and line, never its values.
        return reason;
    }
};

} // namespace

QString failureText(const Error &error, FailedAt where) {
    // An STS refusal is worded the same whatever where says.
    if (const auto *refusal = dynamic_cast<const StsServiceError *>(&error)) {
        // Host and status have defaults in the error, so one without a host gets the shorter line
        // instead of an empty name and HTTP 0.
        if (refusal->host().isEmpty())
            return FailureText::tr("AWS STS refused: %1: %2")
                .arg(refusal->code(), refusal->message());
        return FailureText::tr("AWS STS at %1 refused: HTTP %2 %3: %4")
            .arg(refusal->host())
            .arg(refusal->httpStatus())
            .arg(refusal->code(), refusal->message());
    }
    // UnreachableError derives from NetworkError, so it must be tested first, or its host and
    // reason would never be used.
    if (const auto *unreachable = dynamic_cast<const UnreachableError *>(&error))
        return FailureText::unreachable(*unreachable, where);
    if (dynamic_cast<const NetworkError *>(&error))
        return FailureText::unreachable(error.message(), where);
    if (dynamic_cast<const TypeError *>(&error) || dynamic_cast<const FormatError *>(&error))
        return FailureText::unreadable(error.message(), where);
    // Statuses, files, arguments and sign-in failures carry their whole line.
    return error.message();
}

QString failureText(std::exception_ptr failure, FailedAt where) {
    try {
        // The pointer must not be null; rethrowing is the way to get at the type it holds.
        std::rethrow_exception(failure);
    } catch (const Error &error) {
        // Caught by reference, the error keeps its derived type, which the casts in the other
        // overload rely on.
        return failureText(error, where);
    } catch (...) {
        return FailureText::tr("Something went wrong");
    }
}

QString noCredentialsText() {
    return FailureText::tr("AWS STS answered without credentials");
}
