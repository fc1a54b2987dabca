#pragma once

#include "domains/failure_text.h"

// One line for a screen that talks to the portal saying why an operation failed.
inline QString failureReason(std::exception_ptr failure) {
    return failureText(std::move(failure), FailedAt::Portal);
}
