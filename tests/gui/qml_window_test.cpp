#include "gui/quillmere_app.h"
#include "gui/screens/app_list/app_list_page_state.h"
#include "gui/screens/welcome/welcome_page_state.h"
#include "support/fake_sign_in.h"
#include "support/http_stand_in.h"
#include "support/portal_answers.h"
#include "support/private_home.h"
#include "support/screen_kinds.h"
#include "support/test_ca.h"
#include "support/window_items.h"
#include "window_test_runs.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

constexpr QRgb titleBarColour = 0xFFD3BBFF;
constexpr QRgb surfaceColour = 0xFFFFFBFF;

bool near(QRgb a, QRgb b, int tolerance = 2) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

QString hex(QRgb colour) {
    return QStringLiteral("0x%1").arg(colour, 8, 16, QLatin1Char('0')).toUpper();
}

} // namespace

// The real window under an X server (Xvfb): the offscreen platform would drop the Material
// backgrounds these checks look at.
class QmlWindowTest : public QObject {
    Q_OBJECT

    TestCa _ca;
    HttpStandIn _portal;
    FakeSignIns _signIns;
    std::unique_ptr<QuillmereApp> _app;
    std::unique_ptr<QQmlApplicationEngine> _engine;
    QQuickWindow *_window = nullptr;
    // "dark" when the system asks Material for its dark theme.
    QString _variant;

    Navigator &navigator() { return _app->context().navigator; }

    // The page the stack shows once its transition has ended.
    QQuickItem *settledPage() {
        QQuickItem *page = nullptr;
        [&] {
            QTRY_VERIFY_WITH_TIMEOUT(
                (page = settledPageOf(_window, navigator().screens().constLast())), 20'000);
        }();
        QTest::qWait(100);
        return page;
    }

    QQuickItem *child(QQuickItem *page, const char *name) { return childNamed(page, name); }

    QPointF centreOf(const QQuickItem *item) {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    }

    QImage screenshot(const QString &name) {
        const QImage image = _window->grabWindow();
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
        QDir().mkpath(dir);
        const QString path =
            dir + u'/' + name + (_variant.isEmpty() ? "" : "-" + _variant) + ".png";
        if (image.save(path))
            qInfo("screenshot: %s", qPrintable(path));
        return image;
    }

    void click(QQuickItem *item) {
        QTest::mouseClick(_window, Qt::LeftButton, {}, centreOf(item).toPoint());
    }

private slots:
    void initTestCase() {
        _variant = qEnvironmentVariable("QT_QUICK_CONTROLS_MATERIAL_THEME").toLower();
        if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
            _variant = QStringLiteral("scaled");
        QVERIFY(_ca.isValid());
        QVERIFY(_portal.start(_ca));
        _portal.setAnswer(404, "{}");
        _portal.setAnswerFor("/app/v1/my-apps", 200, numberedConsoleAppsAnswer(6));
        Settings settings;
        settings.signIn.serverUrl = QUrl(QStringLiteral("https://sso.example.com"));
        settings.portalUrl = _portal.baseUrl();
        settings.caCertificates = _ca.caCertificates();
        _app = std::make_unique<QuillmereApp>(_signIns.factory(), settings);
        _engine = std::make_unique<QQmlApplicationEngine>();
        _window = _app->load(*_engine);
        QVERIFY(_window);
        QCOMPARE(_window->title(), QStringLiteral("Quillmere"));
        QVERIFY(shownAndActive(_window));
    }

    void cleanupTestCase() {
        _engine.reset();
        _app.reset();
    }

    // The title bar in the scheme's inverse primary and the picture at the centre of the body
    // below the line about Quillmere, light also when the system asks for dark.
    void welcomeScreen() {
        QQuickItem *page = settledPage();
        QVERIFY(page);
        QQuickItem *titleBar = child(page, "titleBar");
        QQuickItem *picture = child(page, "picture");
        QVERIFY(titleBar && picture);
        QCOMPARE(picture->property("status").toInt(), 1); // Image.Ready
        QVERIFY(!child(page, "backButton"));              // made only with a screen below
        const QImage shot = screenshot(QStringLiteral("welcome"));
        QVERIFY(!shot.isNull());
        const qreal scale = shot.width() / qreal(_window->width());

        // Beyond the title text, along the whole height of the bar.
        const QRectF bar =
            titleBar->mapRectToScene(QRectF(0, 0, titleBar->width(), titleBar->height()));
        for (const qreal fx : {0.6, 0.8, 0.98})
            for (const qreal fy : {0.1, 0.5, 0.9}) {
                const QPoint at((bar.left() + fx * bar.width()) * scale,
                                (bar.top() + fy * bar.height()) * scale);
                QVERIFY2(shot.pixel(at) == titleBarColour,
                         qPrintable(QStringLiteral("title bar pixel at %1,%2 is %3")
                                        .arg(at.x())
                                        .arg(at.y())
                                        .arg(hex(shot.pixel(at)))));
            }
        // The surface below stays light.
        const QPoint bodyCorner((bar.left() + 4) * scale, (bar.bottom() + 8) * scale);
        QVERIFY2(near(shot.pixel(bodyCorner), surfaceColour),
                 qPrintable(hex(shot.pixel(bodyCorner))));

        // Centred in the space below the title bar and the line that says what Quillmere does...
        QQuickItem *purpose = child(page, "purpose");
        QVERIFY(purpose && !purpose->property("text").toString().isEmpty());
        const qreal top = purpose->mapRectToScene(QRectF(0, 0, 0, purpose->height())).bottom();
        QVERIFY(top > bar.bottom());
        const QRectF body(bar.left(), top, bar.width(), _window->height() - top);
        const QPointF centre = centreOf(picture);
        QVERIFY2(std::abs(centre.x() - body.center().x()) <= 1 &&
                     std::abs(centre.y() - body.center().y()) <= 1,
                 qPrintable(QStringLiteral("picture centre %1,%2, body centre %3,%4")
                                .arg(centre.x())
                                .arg(centre.y())
                                .arg(body.center().x())
                                .arg(body.center().y())));
        // ...at its own size, and drawn there: opaque pixels of the asset appear where they
        // belong around the body's centre.
        const QImage asset(QStringLiteral(QUILLMERE_SOURCE_DIR "/assets/eraser.png"));
        QVERIFY(!asset.isNull());
        QCOMPARE(QSizeF(picture->width(), picture->height()), QSizeF(asset.size()));
        const QPointF origin = body.center() - QPointF(asset.width() / 2.0, asset.height() / 2.0);
        int compared = 0;
        for (int y = 0; y < asset.height(); y += 7)
            for (int x = 0; x < asset.width(); x += 7) {
                const QRgb expected = asset.pixel(x, y);
                if (qAlpha(expected) != 255)
                    continue;
                const QPoint at(std::floor((origin.x() + x + 0.5) * scale),
                                std::floor((origin.y() + y + 0.5) * scale));
                QVERIFY2(near(shot.pixel(at), expected, 24),
                         qPrintable(QStringLiteral("picture pixel %1,%2: %3, asset %4")
                                        .arg(x)
                                        .arg(y)
                                        .arg(hex(shot.pixel(at)), hex(expected))));
                ++compared;
            }
        QVERIFY(compared > 10);
    }

    // The back control only on a screen with another below; the account menu answers while
    // its screen loads, names where the user signed in, and its Logout works.
    void backControlAndAccountMenu() {
        _portal.setHolding(true);
        qobject_cast<WelcomePageState *>(navigator().screens().constLast())->login();
        _signIns.complete(_signIns.calls.size() - 1, Authorization(QStringLiteral("t")));
        QTRY_COMPARE(navigator().screens().constLast()->kind(), Kind::AppListPage);
        QQuickItem *appList = settledPage();
        QVERIFY(appList);
        QVERIFY(navigator().screens().constLast()->isLoading());
        QVERIFY(!child(appList, "backButton")); // made only with a screen below
        QVERIFY(!child(appList, "actionButton")->isVisible());
        QQuickItem *account = child(appList, "accountButton");
        QVERIFY(account->isVisible() && account->isEnabled());
        const QImage loading = screenshot(QStringLiteral("app-selection-loading"));
        const QQuickItem *bar = child(appList, "titleBar");
        QCOMPARE(loading.pixel(bar->mapToScene(QPointF(bar->width() / 2, 8)).toPoint() *
                               (loading.width() / _window->width())),
                 titleBarColour);

        click(account);
        QQuickItem *signedInAs = nullptr;
        QTRY_VERIFY((signedInAs = visibleChildNamed(_window->contentItem(), "signedInAs")));
        QCOMPARE(signedInAs->property("text").toString(),
                 QStringLiteral("Signed in at sso.example.com"));
        QQuickItem *logout = visibleChildNamed(_window->contentItem(), "logoutItem");
        QVERIFY(logout);
        // The whole menu inside the window, below the title bar.
        QQuickItem *menu = signedInAs;
        while (menu && !QByteArray(menu->metaObject()->className()).contains("PopupItem"))
            menu = menu->parentItem();
        QVERIFY(menu);
        const QRectF drawn = menu->mapRectToScene(QRectF(0, 0, menu->width(), menu->height()));
        QVERIFY(QRectF(0, 0, _window->width(), _window->height()).contains(drawn));
        QVERIFY(drawn.top() >= bar->height() - 0.5);
        QTest::qWait(300);
        screenshot(QStringLiteral("account-menu"));
        click(logout);
        QTRY_COMPARE(navigator().screens().constLast()->kind(), Kind::WelcomePage);
        QCOMPARE(navigator().depth(), 1);
        QVERIFY(!child(settledPage(), "backButton")); // made only with a screen below
        // Made only after a sign-in.
        QVERIFY(!child(settledPage(), "accountButton"));
        _portal.setHolding(false);
        _portal.releaseHeld();

        // Signed in with the list loaded, one App opens Role selection, which has a back control.
        qobject_cast<WelcomePageState *>(navigator().screens().constLast())->login();
        _signIns.complete(_signIns.calls.size() - 1, Authorization(QStringLiteral("t")));
        QTRY_COMPARE(navigator().screens().constLast()->kind(), Kind::AppListPage);
        QTRY_VERIFY_WITH_TIMEOUT(!navigator().screens().constLast()->isLoading(), 20'000);
        qobject_cast<AppListPageState *>(navigator().screens().constLast())->open(0);
        QQuickItem *roles = settledPage();
        QVERIFY(roles);
        QCOMPARE(navigator().depth(), 2);
        QQuickItem *back = child(roles, "backButton");
        QVERIFY(back->isVisible());
        screenshot(QStringLiteral("role-selection"));

        click(back);
        QTRY_COMPARE(navigator().depth(), 1);
        QVERIFY(!child(settledPage(), "backButton")); // made only with a screen below
        QCOMPARE(navigator().screens().constLast()->kind(), Kind::AppListPage);
    }

    // Six applications: tiles of 3 to 2 with gaps of 20, as many in a row as the width allows,
    // in the portal's order from the left end of each row.
    void appGrid() {
        QQuickItem *page = settledPage();
        QVERIFY(page);
        QQuickItem *grid = child(page, "appGrid");
        QVERIFY(grid);
        QList<QQuickItem *> tiles;
        QTRY_VERIFY([&] {
            tiles.clear();
            for (QQuickItem *item : visualTree(grid))
                if (item->objectName() == QLatin1String("appTile") && item->isVisible())
                    tiles.append(item);
            return tiles.size() == 6;
        }());
        std::sort(tiles.begin(), tiles.end(), [](QQuickItem *a, QQuickItem *b) {
            return a->property("name").toString() < b->property("name").toString();
        });
        const int columns = grid->property("columns").toInt();
        const qreal cellWidth = grid->property("cellWidth").toReal();
        const qreal cellHeight = grid->property("cellHeight").toReal();
        QVERIFY2(columns >= 4 && columns < 6, qPrintable(QString::number(columns)));
        const QPointF first = tiles[0]->mapToScene(QPointF(0, 0));
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(tiles[i]->width(), cellWidth - 20);
            QCOMPARE(tiles[i]->height(), cellHeight - 20);
            QVERIFY(std::abs(tiles[i]->width() / tiles[i]->height() - 1.5) < 0.02);
            const QPointF at = tiles[i]->mapToScene(QPointF(0, 0)) - first;
            QCOMPARE(at, QPointF((i % columns) * cellWidth, (i / columns) * cellHeight));
        }
        screenshot(QStringLiteral("app-grid"));
    }

    // The frame by keyboard alone: Tab reaches Login with a visible focus, Enter presses it and
    // Cancel; a failure shows its reason; Escape and Alt+Left go back only where a back control
    // is shown.
    void frameByKeyboard() {
        navigator().screens().constLast()->logout();
        QQuickItem *welcome = settledPage();
        QVERIFY(welcome);
        auto *welcomeState = qobject_cast<WelcomePageState *>(navigator().screens().constLast());
        QQuickItem *login = child(welcome, "actionButton");
        // Login has the keyboard from the start, with its ring.
        QTRY_COMPARE(_window->activeFocusItem(), login);
        QVERIFY(login->property("visualFocus").toBool());
        screenshot(QStringLiteral("welcome-login-focused"));

        const qsizetype calls = _signIns.calls.size();
        QTest::keyClick(_window, Qt::Key_Return);
        QCOMPARE(_signIns.calls.size(), calls + 1);
        QVERIFY(welcomeState->isWaiting());
        QTRY_VERIFY(child(welcome, "waitingLine")->isVisible());
        screenshot(QStringLiteral("welcome-waiting"));
        QQuickItem *cancel = child(welcome, "cancelButton");
        QTest::keyClick(_window, Qt::Key_Backtab);
        QTRY_COMPARE(_window->activeFocusItem(), cancel);
        QTest::keyClick(_window, Qt::Key_Enter);
        QVERIFY(!welcomeState->isWaiting());
        QTRY_VERIFY(!child(welcome, "waitingLine")->isVisible());

        login->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(_window, Qt::Key_Return);
        _signIns.fail(_signIns.calls.size() - 1,
                      QStringLiteral("No browser could be opened for the sign-in"));
        QTRY_VERIFY(child(welcome, "failureLine")->isVisible());
        QCOMPARE(child(welcome, "failureText")->property("text").toString(),
                 QStringLiteral("No browser could be opened for the sign-in"));
        QVERIFY(!child(welcome, "retryButton")->isVisible());
        screenshot(QStringLiteral("welcome-failure"));
        // Nothing to go back to from the Welcome screen.
        QTest::keyClick(_window, Qt::Key_Escape);
        QCOMPARE(navigator().screens().constLast(), welcomeState);

        QTest::keyClick(_window, Qt::Key_Return);
        _signIns.complete(_signIns.calls.size() - 1, Authorization(QStringLiteral("t")));
        QTRY_COMPARE(navigator().screens().constLast()->kind(), Kind::AppListPage);
        QTRY_VERIFY_WITH_TIMEOUT(!navigator().screens().constLast()->isLoading(), 20'000);
        settledPage();
        QTest::keyClick(_window, Qt::Key_Escape);
        QTest::keyClick(_window, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(navigator().depth(), 1);

        for (const auto &[key, modifiers] : {std::pair{Qt::Key_Escape, Qt::NoModifier},
                                             std::pair{Qt::Key_Left, Qt::AltModifier}}) {
            qobject_cast<AppListPageState *>(navigator().screens().constLast())->open(0);
            QVERIFY(settledPage());
            QCOMPARE(navigator().depth(), 2);
            QTest::keyClick(_window, key, modifiers);
            QTRY_COMPARE(navigator().depth(), 1);
            QVERIFY(settledPage());
        }
    }

    // Run on a display scaled by two: the whole window, its action button included, starts
    // inside the screen.
    void windowInsideTheScreen() {
        QQuickItem *page = settledPage();
        QVERIFY(page);
        const QRect available = _window->screen()->availableGeometry();
        QVERIFY2(available.contains(_window->geometry()),
                 qPrintable(QStringLiteral("window %1,%2 %3x%4 in %5x%6")
                                .arg(_window->x())
                                .arg(_window->y())
                                .arg(_window->width())
                                .arg(_window->height())
                                .arg(available.width())
                                .arg(available.height())));
        QQuickItem *action = child(page, "actionButton");
        const QRectF button =
            action->mapRectToScene(QRectF(0, 0, action->width(), action->height()));
        QVERIFY(QRectF(0, 0, _window->width(), _window->height()).contains(button));
        screenshot(QStringLiteral("welcome-scaled"));
    }
};

// Runs the checks twice: once as is, once with the system asking Material for its dark
// theme, which must change nothing; and where the window opens on a display scaled by two.
int main(int argc, char *argv[]) {
    if (isWindowTestChild()) {
        QGuiApplication application(argc, argv);
        QmlWindowTest test;
        return QTest::qExec(&test, argc, argv);
    }
    const QString theme = QStringLiteral("QT_QUICK_CONTROLS_MATERIAL_THEME");
    const QString scale = QStringLiteral("QT_SCALE_FACTOR");
    // The scaled run checks only where the window opens: its grid has less room.
    return runWindowTests(
        argc, argv,
        {{{{theme, {}}, {scale, {}}}, {}},
         {{{theme, QStringLiteral("Dark")}, {scale, {}}}, {}},
         {{{theme, {}}, {scale, QStringLiteral("2")}}, {QStringLiteral("windowInsideTheScreen")}}});
}
#include "qml_window_test.moc"
