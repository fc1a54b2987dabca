#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <utility>

// Hands the finished future to the handler, on the receiver's thread, unless the receiver has
// gone by then: the watcher is the receiver's child and dies with it, taking the handler along.
// Screens bind their work this way so that leaving a screen simply drops its pending results.
// The handler reads the value with future.result() inside a try, where failures arrive as the
// exceptions the operation set.
template <typename T, typename Handler>
void whenFinished(QObject *receiver, QFuture<T> future, Handler handler) {
    auto *watcher = new QFutureWatcher<T>(receiver);
    QObject::connect(watcher, &QFutureWatcherBase::finished, receiver,
                     [watcher, handler = std::move(handler)]() mutable {
                         watcher->deleteLater();
                         handler(watcher->future());
                     });
    watcher->setFuture(std::move(future));
}
