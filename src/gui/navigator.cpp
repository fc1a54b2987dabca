/*
 * Keeps the stack of screen states and announces each move. A move first alters the list, then
 * runs changed(), which updates every screen's hasScreenBelow and emits depthChanged, and last
 * emits its own signal, so listeners find the stack already in its new form. Once start() has
 * filled the stack, it never becomes empty again.
 */
#include "gui/navigator.h"

#include "gui/screen_state.h"

Navigator::Navigator(ScreenFactory makeHome) : _makeHome(std::move(makeHome)) {}

void Navigator::start() {
    if (_screens.isEmpty())
        push(_makeHome());
}

void Navigator::push(ScreenState *screen) {
    adopt(screen);
    _screens.append(screen);
    changed();
    emit pushed(screen);
}

void Navigator::replaceTop(ScreenState *screen) {
    if (_screens.isEmpty())
        return push(screen);
    adopt(screen);
    drop(_screens.takeLast());
    _screens.append(screen);
    changed();
    emit replacedTop(screen);
}

void Navigator::reset(ScreenState *screen) {
    adopt(screen);
    const QList<ScreenState *> old = std::exchange(_screens, {screen});
    for (ScreenState *dropped : old)
        drop(dropped);
    changed();
    emit wasReset(screen);
}

void Navigator::back() {
    if (_screens.size() < 2)
        return;
    drop(_screens.takeLast());
    changed();
    emit popped();
}

void Navigator::logout() {
    reset(_makeHome());
}

bool Navigator::contains(const ScreenState *screen) const {
    return std::find(_screens.cbegin(), _screens.cend(), screen) != _screens.cend();
}

bool Navigator::hasScreenBelow(const ScreenState *screen) const {
    const auto found = std::find(_screens.cbegin(), _screens.cend(), screen);
    // Also false for a screen that is not on the stack.
    return found != _screens.cend() && found != _screens.cbegin();
}

void Navigator::adopt(ScreenState *screen) {
    // As their parent, the navigator deletes the screens still on the stack when it is destroyed.
    screen->setParent(this);
}

// Deferred: the call that asked for the navigation may be running inside the dropped state.
void Navigator::drop(ScreenState *screen) {
    screen->deleteLater();
}

void Navigator::changed() {
    for (ScreenState *screen : std::as_const(_screens))
        screen->setHasScreenBelow(hasScreenBelow(screen));
    emit depthChanged();
}
