#pragma once

#include <QString>
#include <exception>

// One line for the screen saying why an operation failed. Built only from what the error
// types carry (codes, statuses, hosts, the service's message), never from a request, so it
// quotes no secret.
QString failureReason(std::exception_ptr failure);
