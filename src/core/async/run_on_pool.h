#pragma once

#include "core/async/completion.h"

#include <QFuture>
#include <QThreadPool>
#include <memory>

// Runs work on the pool; its value or its failure completes the future. A QtConcurrent future
// would let a caller that waits on it run the work on its own thread, out of turn.
template <typename T, typename Work> QFuture<T> runOnPool(QThreadPool &pool, Work work) {
    auto completion = std::make_shared<Completion<T>>();
    QFuture<T> future = completion->future();
    pool.start([completion, work = std::move(work)] {
        try {
            completion->succeed(work());
        } catch (const QException &error) {
            completion->fail(error);
        } catch (...) {
            completion->fail(std::current_exception());
        }
    });
    return future;
}
