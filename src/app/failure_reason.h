#pragma once

#include <QFuture>
#include <QString>
#include <exception>

// One line for the screen saying why an operation failed. Built only from what the error
// types carry (codes, statuses, hosts, the service's message), never from a request, so it
// quotes no secret.
QString failureReason(std::exception_ptr failure);

// The failure of a finished future, or an empty text when it holds a result.
template <typename T> QString failureReason(const QFuture<T> &finished) {
    try {
        finished.waitForFinished();
        return {};
    } catch (...) {
        return failureReason(std::current_exception());
    }
}
