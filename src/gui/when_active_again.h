#pragma once

#include <QGuiApplication>
#include <QObject>
#include <utility>

// Calls action, for as long as owner lives, each time the window comes back to the foreground:
// timers stand still while the machine sleeps, so whatever counts down to a time looks at the
// clock again then. Nothing happens without a QGuiApplication (the logic tests have none).
template <typename Action> void whenActiveAgain(QObject *owner, Action action) {
    auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!application)
        return;
    QObject::connect(application, &QGuiApplication::applicationStateChanged, owner,
                     [action = std::move(action)](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive)
                             action();
                     });
}
