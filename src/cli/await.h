#pragma once

#include <QEventLoop>
#include <QFuture>
#include <QFutureWatcher>

// A command does one thing after another: it waits for each result with the event loop
// running, then takes it; a failure carried by the future is thrown here.
template <typename T> T await(QFuture<T> future) {
    if (!future.isFinished()) {
        QEventLoop loop;
        QFutureWatcher<T> watcher;
        QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(future);
        loop.exec();
    }
    if constexpr (std::is_void_v<T>)
        future.waitForFinished();
    else
        return future.result();
}
