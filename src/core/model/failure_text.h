#pragma once

#include "core/model/errors.h"

#include <QString>
#include <exception>

// What the failed operation was talking to when it failed.
enum class FailedAt { Portal, Sts, SignIn, CredentialsFile };

// The one line the window and the commands show for a failure. Built only from what the error
// types carry (codes, statuses, hosts, the service's message), never from a request, so it
// quotes no secret.
QString failureText(const Error &error, FailedAt where);
// The same for any failure a future carried; one that is no Error says only that it happened.
QString failureText(std::exception_ptr failure, FailedAt where);
// STS answered, but with no credentials in its answer.
QString noCredentialsText();
