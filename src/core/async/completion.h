#pragma once

#include "core/model/errors.h"

#include <QFuture>
#include <QPromise>
#include <exception>
#include <memory>

// The one way an operation fulfils the future it returned: exactly once, with a value or a
// failure. Held by a shared pointer in whatever callbacks may finish it; if the last holder
// goes away unfinished (a reply deleted, a session dropped), the future fails with the
// abandonment error given at construction, so the caller's handler still runs once.
template <typename T> class Completion {
public:
    Completion() : Completion(Error(QStringLiteral("the operation was abandoned"))) {}
    // The error keeps its own kind: it is stored as thrown, not as an Error.
    template <typename AbandonedError>
    explicit Completion(const AbandonedError &abandoned)
        : _abandoned(std::make_exception_ptr(abandoned)) {
        _promise.start();
    }
    ~Completion() {
        if (!_done)
            fail(_abandoned);
    }
    Completion(const Completion &) = delete;
    Completion &operator=(const Completion &) = delete;

    template <typename AbandonedError>
    static std::shared_ptr<Completion> make(const AbandonedError &abandoned) {
        return std::make_shared<Completion>(abandoned);
    }

    QFuture<T> future() { return _promise.future(); }

    template <typename... Value> void succeed(Value &&...value) {
        if (_done)
            return;
        _done = true;
        if constexpr (!std::is_void_v<T>)
            _promise.addResult(std::forward<Value>(value)...);
        _promise.finish();
    }
    void fail(const QException &error) {
        if (_done)
            return;
        _done = true;
        _promise.setException(error);
        _promise.finish();
    }
    void fail(std::exception_ptr error) {
        if (_done)
            return;
        _done = true;
        _promise.setException(error);
        _promise.finish();
    }

private:
    QPromise<T> _promise;
    std::exception_ptr _abandoned;
    bool _done = false;
};

// A future that has already failed with the error.
template <typename T> QFuture<T> failedFuture(const QException &error) {
    Completion<T> completion;
    completion.fail(error);
    return completion.future();
}
