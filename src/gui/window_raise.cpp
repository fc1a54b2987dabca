#include "gui/window_raise.h"

#include <QWindow>

void bringToFront(QWindow *window) {
    // show() would also restore a maximised or full-screen window to its normal size.
    const Qt::WindowStates states = window->windowStates();
    if (states & Qt::WindowMinimized)
        window->setWindowStates(states & ~Qt::WindowMinimized);
    if (!window->isVisible())
        window->setVisible(true);
    window->raise();
    window->requestActivate();
}
