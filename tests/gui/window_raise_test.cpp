/*
 * Checks how bringToFront changes a window's state: minimising is undone, any other state is kept,
 * and a hidden window is shown.
 */
#include "gui/window_raise.h"

#include <QGuiApplication>
#include <QTest>
#include <QWindow>

// Raising the window after a sign-in in the browser leaves it as the user left it.
class WindowRaiseTest : public QObject {
    Q_OBJECT

private slots:
    void keepsItsState_data() {
        QTest::addColumn<Qt::WindowStates>("before");
        QTest::addColumn<Qt::WindowStates>("after");
        QTest::newRow("maximised")
            << Qt::WindowStates(Qt::WindowMaximized) << Qt::WindowStates(Qt::WindowMaximized);
        QTest::newRow("full screen")
            << Qt::WindowStates(Qt::WindowFullScreen) << Qt::WindowStates(Qt::WindowFullScreen);
        QTest::newRow("at its own size and place")
            << Qt::WindowStates(Qt::WindowNoState) << Qt::WindowStates(Qt::WindowNoState);
        // Only the minimised flag may go: Minimized | Maximized has to come back as Maximized, not
        // as a normal window.
        QTest::newRow("minimised after being maximised")
            << Qt::WindowStates(Qt::WindowMinimized | Qt::WindowMaximized)
            << Qt::WindowStates(Qt::WindowMaximized);
        QTest::newRow("minimised")
            << Qt::WindowStates(Qt::WindowMinimized) << Qt::WindowStates(Qt::WindowNoState);
    }
    void keepsItsState() {
        QFETCH(Qt::WindowStates, before);
        QFETCH(Qt::WindowStates, after);
        QWindow window;
        const QRect place(40, 30, 700, 500);
        window.setGeometry(place);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.setWindowStates(before);
        // The window system applies a state in its own time, so bringToFront must wait until the
        // starting state is really there.
        QTRY_COMPARE(window.windowStates(), before);

        bringToFront(&window);
        QTRY_COMPARE(window.windowStates(), after);
        QVERIFY(window.isVisible());
        // Only a normal window has to be back at its own rectangle; a maximised or full-screen one
        // takes its size from the screen.
        if (after == Qt::WindowNoState)
            QCOMPARE(window.geometry(), place);
    }

    void showsAHiddenWindow() {
        QWindow window;
        window.setGeometry(40, 30, 700, 500);
        // show() is never called here, so bringToFront alone has to make the window visible.
        bringToFront(&window);
        QVERIFY(window.isVisible());
        QCOMPARE(window.windowStates(), Qt::WindowStates(Qt::WindowNoState));
    }
};

QTEST_MAIN(WindowRaiseTest)
#include "window_raise_test.moc"
