#pragma once

#include "gui/screen_state.h"

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <functional>

// The one screen stack. It owns the screens' states; the QML StackView mirrors it through
// the signals. A state leaves memory with its screen, and with it every continuation bound
// to it, so late completions of a screen's work change nothing.
class Navigator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The screen stack is made by the application")
    Q_PROPERTY(int depth READ depth NOTIFY depthChanged)

public:
    using ScreenFactory = std::function<ScreenState *()>;

    explicit Navigator(ScreenFactory makeHome);

    // Puts the first home screen on the empty stack.
    void start();
    void push(ScreenState *screen);
    // The new screen takes the place of the top one.
    void replaceTop(ScreenState *screen);
    // The new screen becomes the only one.
    void reset(ScreenState *screen);
    void back();
    // Back to a new home screen with fresh state, dropping every screen that held a sign-in.
    void logout();

    bool contains(const ScreenState *screen) const;
    bool hasScreenBelow(const ScreenState *screen) const;
    int depth() const { return static_cast<int>(_screens.size()); }
    QList<ScreenState *> screens() const { return _screens; }

signals:
    void pushed(ScreenState *screen);
    void replacedTop(ScreenState *screen);
    void wasReset(ScreenState *screen);
    void popped();
    void depthChanged();

private:
    void adopt(ScreenState *screen);
    void drop(ScreenState *screen);
    void changed();

    ScreenFactory _makeHome;
    QList<ScreenState *> _screens;
};
