#pragma once

#include "gui/screen_state.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

// The real window and its items, for the window tests.

// Waits until the window is shown and active: shortcuts act only in the active window.
inline bool shownAndActive(QQuickWindow *window) {
    if (!QTest::qWaitForWindowExposed(window))
        return false;
    window->requestActivate();
    return QTest::qWaitForWindowActive(window);
}

// The item and everything drawn below it.
inline QList<QQuickItem *> visualTree(QQuickItem *root) {
    QList<QQuickItem *> items{root};
    for (QQuickItem *child : root->childItems())
        items.append(visualTree(child));
    return items;
}

// The first item below root with the object name; nullptr when there is none.
inline QQuickItem *childNamed(QQuickItem *root, const char *name) {
    if (!root)
        return nullptr;
    for (QQuickItem *item : visualTree(root))
        if (item->objectName() == QLatin1String(name))
            return item;
    return nullptr;
}

// The first visible item below root with the object name; nullptr when there is none.
inline QQuickItem *visibleChildNamed(QQuickItem *root, const char *name) {
    for (QQuickItem *item : visualTree(root))
        if (item->objectName() == QLatin1String(name) && item->isVisible())
            return item;
    return nullptr;
}

// The page that draws the screen, once its transition has ended; nullptr before.
inline QQuickItem *settledPageOf(QQuickWindow *window, const ScreenState *screen) {
    for (QQuickItem *item : visualTree(window->contentItem())) {
        const auto shown = item->property("screen").value<ScreenState *>();
        if (shown && shown == screen && item->isVisible() && item->opacity() == 1.0 &&
            item->x() == 0)
            return item;
    }
    return nullptr;
}
