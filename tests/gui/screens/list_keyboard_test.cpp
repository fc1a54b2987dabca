#include "gui/screens/app_list/app_list_page_state.h"
#include "gui/screens/credentials/aws_assume_role_page_state.h"
#include "gui/screens/role_list/aws_role_list_page_state.h"
#include "screen_fixture.h"
#include "support/http_stand_in.h"
#include "support/portal_answers.h"
#include "support/screen_kinds.h"
#include "support/window_items.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QWheelEvent>

namespace {

const QString longRole = QStringLiteral("Role") + QString(200, u'x');

// Fourteen roles, more than the list shows at once; the last has a long name.
QByteArray rolesAnswer() {
    QStringList values;
    for (int i = 1; i <= 13; ++i)
        values.append(QStringLiteral("arn:aws:iam::123456789012:role/R%1,"
                                     "arn:aws:iam::123456789012:saml-provider/P")
                          .arg(i));
    values.append(QStringLiteral("arn:aws:iam::123456789012:role/%1,"
                                 "arn:aws:iam::123456789012:saml-provider/P")
                      .arg(longRole));
    return roleAttributeAnswer(values);
}

// 500 roles across 40 accounts, the accounts' roles apart from one another, as a large
// organisation's portal lists them.
QByteArray manyRolesAnswer() {
    QStringList values;
    for (int i = 0; i < 500; ++i)
        values.append(QStringLiteral("arn:aws:iam::%1:role/Role%2,arn:aws:iam::%1:saml-provider/P")
                          .arg(100000000000 + i % 40)
                          .arg(i));
    return roleAttributeAnswer(values);
}

} // namespace

// The lists in the real window (offscreen): the keyboard reaches every tile and row, Enter
// opens, and the wheel turns the grid from outside its column.
class ListKeyboardTest : public QObject {
    Q_OBJECT

    TestCa _ca;
    std::unique_ptr<ScreenFixture> _f;
    QQuickWindow *_window = nullptr;

    // The page of the top screen once its transition has ended.
    QQuickItem *settledPage() {
        QQuickItem *page = nullptr;
        [&] {
            QTRY_VERIFY_WITH_TIMEOUT(
                (page = settledPageOf(_window, _f->top())) && !_f->top()->isLoading(), 20'000);
        }();
        return page;
    }

    static QQuickItem *child(QQuickItem *page, const char *name) {
        return visibleChildNamed(page, name);
    }

    QString focused() const {
        const QQuickItem *item = _window->activeFocusItem();
        return item ? item->objectName() : QString();
    }
    bool focusIsIn(const QQuickItem *view) const {
        QQuickItem *item = _window->activeFocusItem();
        return item && (item == view || view->isAncestorOf(item));
    }
    // The current delegate shows that it has the keyboard.
    static bool showsFocus(const QQuickItem *view, const char *marker) {
        const auto *current = qvariant_cast<QQuickItem *>(view->property("currentItem"));
        if (!current)
            return false;
        for (QQuickItem *item : visualTree(const_cast<QQuickItem *>(current)))
            if (item->property(marker).toBool())
                return true;
        return false;
    }

    void key(Qt::Key key) { QTest::keyClick(_window, key); }
    void type(const char *text) {
        for (; *text; ++text)
            QTest::keyClick(_window, *text);
    }

    void click(QQuickItem *item) {
        QVERIFY(item);
        QTest::mouseClick(
            _window, Qt::LeftButton, {},
            item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }
    static QRectF sceneRect(const QQuickItem *item) {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }
    // The view's current delegate once the view has stopped scrolling to it.
    static QQuickItem *settledCurrent(QQuickItem *view) {
        [&] { QTRY_VERIFY(!view->property("moving").toBool()); }();
        QTest::qWait(300);
        return qvariant_cast<QQuickItem *>(view->property("currentItem"));
    }

    // The item lies wholly inside the part of the view that is drawn.
    static bool shownWhole(const QQuickItem *item, const QQuickItem *view) {
        return sceneRect(view).adjusted(-0.5, -0.5, 0.5, 0.5).contains(sceneRect(item));
    }

    QQuickItem *openAppList() {
        _f->navigator().reset(new AppListPageState(_f->context(), Authorization("t")));
        settle();
        return settledPage();
    }

private slots:
    void init() {
        _f = std::make_unique<ScreenFixture>(_ca);
        QVERIFY(_f->start());
        _window = _f->openWindow();
        QVERIFY(_window);
        QVERIFY(shownAndActive(_window));
    }
    void cleanup() {
        _f.reset();
        settle();
    }

    // The filter has the keyboard first; Down goes into the grid, arrows move over the tiles,
    // Up from the first row goes back to the filter, and Enter opens the tile it is on.
    void appSelection() {
        _f->portal.setAnswerFor("/app/v1/my-apps", 200, numberedConsoleAppsAnswer(7));
        QQuickItem *page = openAppList();
        QVERIFY(page);
        QTRY_COMPARE(focused(), QStringLiteral("appFilter"));
        auto *state = qobject_cast<AppListPageState *>(_f->top());
        type("console");
        QCOMPARE(state->filter(), QStringLiteral("console"));

        QQuickItem *grid = child(page, "appGrid");
        QVERIFY(!showsFocus(grid, "focused"));
        key(Qt::Key_Down);
        QVERIFY(focusIsIn(grid));
        QCOMPARE(grid->property("currentIndex").toInt(), 0);
        QVERIFY(showsFocus(grid, "focused"));
        key(Qt::Key_Right);
        key(Qt::Key_Down);
        const int columns = grid->property("columns").toInt();
        QVERIFY(columns > 1 && columns < 6);
        QCOMPARE(grid->property("currentIndex").toInt(), 1 + columns);
        key(Qt::Key_Up);
        QCOMPARE(grid->property("currentIndex").toInt(), 1);
        key(Qt::Key_Up);
        QCOMPARE(focused(), QStringLiteral("appFilter"));
        key(Qt::Key_Down);
        QCOMPARE(grid->property("currentIndex").toInt(), 1);

        key(Qt::Key_Return);
        QCOMPARE(_f->kinds(), (Kinds{Kind::AppListPage, Kind::AwsRoleListPage}));
        QTRY_COMPARE_WITH_TIMEOUT(_f->paths().last(),
                                  QStringLiteral("/app/v1/my-apps/0oa2/attributes"), 20'000);
    }

    // Down reaches the last row, which the list scrolls into view; a long ARN ends in an
    // ellipsis inside the row; a bad duration holds Enter until it is cleared.
    void roleSelection() {
        _f->portal.setAnswerFor("/app/v1/my-apps", 200, numberedConsoleAppsAnswer(1));
        _f->portal.setAnswerFor("/app/v1/my-apps/0oa1/attributes", 200, rolesAnswer());
        QVERIFY(openAppList());
        qobject_cast<AppListPageState *>(_f->top())->open(0);
        QQuickItem *page = settledPage();
        QVERIFY(page);
        QTRY_COMPARE(focused(), QStringLiteral("roleFilter"));

        QQuickItem *list = child(page, "roleList");
        key(Qt::Key_Down);
        QVERIFY(focusIsIn(list));
        QVERIFY(showsFocus(list, "highlighted"));
        for (int i = 0; i < 13; ++i)
            key(Qt::Key_Down);
        QCOMPARE(list->property("currentIndex").toInt(), 13);
        QQuickItem *last = qvariant_cast<QQuickItem *>(list->property("currentItem"));
        QVERIFY(last);
        QTRY_VERIFY(last->y() + last->height() <=
                    list->property("contentY").toReal() + list->height() + 0.5);
        for (QQuickItem *item : visualTree(last))
            if (item->property("text").toString().contains(longRole)) {
                QVERIFY(item->property("truncated").toBool());
                QVERIFY(item->mapToItem(list, QPointF(item->width(), 0)).x() <= list->width());
            }

        // Up from the top row climbs to the filter, then to the duration field.
        for (int i = 0; i < 14; ++i)
            key(Qt::Key_Up);
        QCOMPARE(focused(), QStringLiteral("roleFilter"));
        key(Qt::Key_Up);
        QCOMPARE(focused(), QStringLiteral("durationField"));
        type("100");
        auto *roles = qobject_cast<AwsRoleListPageState *>(_f->top());
        QCOMPARE(roles->durationField(), QStringLiteral("100"));
        QCOMPARE(child(page, "durationProblem")->property("text").toString(),
                 QStringLiteral("Out of range: 900 to 43200 seconds"));
        key(Qt::Key_Down);
        key(Qt::Key_Down);
        QVERIFY(focusIsIn(list));
        key(Qt::Key_Return);
        QCOMPARE(_f->kinds(), (Kinds{Kind::AppListPage, Kind::AwsRoleListPage}));

        key(Qt::Key_Up);
        key(Qt::Key_Up);
        QTest::keyClick(_window, Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_Backspace);
        QCOMPARE(roles->durationProblem(), QString());
        key(Qt::Key_Down);
        key(Qt::Key_Down);
        key(Qt::Key_Enter);
        QCOMPARE(_f->kinds(),
                 (Kinds{Kind::AppListPage, Kind::AwsRoleListPage, Kind::AwsAssumeRolePage}));
        QCOMPARE(qobject_cast<AwsAssumeRolePageState *>(_f->top())->awsRole().roleName(),
                 QStringLiteral("R1"));
    }

    void rememberRecentRoles() {
        for (const char *role : {"Old", "Dev", "Ops"})
            _f->context().recentRoles.remember(
                {.appId = "0oa1",
                 .appName = "Console 1",
                 .roleArn = QStringLiteral("arn:aws:iam::123456789012:role/%1").arg(role),
                 .principalArn = "arn:aws:iam::123456789012:saml-provider/P",
                 .durationSeconds = std::nullopt,
                 .profile = QString::fromLatin1(role).toLower(),
                 .keepFresh = false});
    }

    // Down from the filter goes into the grid; the recent roles are reached by Up from its
    // first row or by Tab from the filter; Delete removes the one with the keyboard; Enter
    // opens its credentials.
    void recentRoles() {
        rememberRecentRoles();
        _f->portal.setAnswerFor("/app/v1/my-apps", 200, numberedConsoleAppsAnswer(2));
        QQuickItem *page = openAppList();
        QVERIFY(page);
        QTRY_COMPARE(focused(), QStringLiteral("appFilter"));
        key(Qt::Key_Tab);
        QCOMPARE(focused(), QStringLiteral("recentRole"));
        key(Qt::Key_Up);
        QCOMPARE(focused(), QStringLiteral("appFilter"));
        key(Qt::Key_Down);
        QVERIFY(focusIsIn(child(page, "appGrid")));
        key(Qt::Key_Up);
        QCOMPARE(focused(), QStringLiteral("recentRole"));
        key(Qt::Key_Delete);
        auto *state = qobject_cast<AppListPageState *>(_f->top());
        QCOMPARE(state->recentRoles()->rowCount(), 2);
        QCOMPARE(_f->context().recentRoles.list().size(), 2);
        QCOMPARE(_f->context().recentRoles.list().last().profile, QStringLiteral("dev"));

        // The keyboard stays on the list, on the entry that took the removed one's place.
        QTRY_COMPARE(focused(), QStringLiteral("recentRole"));
        key(Qt::Key_Return);
        QCOMPARE(_f->kinds(), (Kinds{Kind::AppListPage, Kind::AwsAssumeRolePage}));
        QCOMPARE(qobject_cast<AwsAssumeRolePageState *>(_f->top())->file()->profileField(),
                 QStringLiteral("dev"));
    }

    // With a filter typed, the keys that walk the filtered tiles never reach a recent role:
    // Down then Enter opens the tile the filter left, and nothing is fetched for a profile.
    void filterKeepsRecentRolesOutOfReach() {
        rememberRecentRoles();
        _f->portal.setAnswerFor("/app/v1/my-apps", 200, numberedConsoleAppsAnswer(3));
        QQuickItem *page = openAppList();
        QVERIFY(page);
        QTRY_COMPARE(focused(), QStringLiteral("appFilter"));
        QVERIFY(child(page, "recentRoles"));
        type("2");
        QVERIFY(!child(page, "recentRoles"));
        key(Qt::Key_Down);
        QQuickItem *grid = child(page, "appGrid");
        QVERIFY(focusIsIn(grid));
        key(Qt::Key_Up);
        QCOMPARE(focused(), QStringLiteral("appFilter"));
        key(Qt::Key_Tab);
        QVERIFY(focused() != QStringLiteral("recentRole"));
        QTest::mouseClick(_window, Qt::LeftButton, {},
                          child(page, "appFilter")->mapToScene(QPointF(5, 5)).toPoint());
        QTRY_COMPARE(focused(), QStringLiteral("appFilter"));

        key(Qt::Key_Down);
        key(Qt::Key_Return);
        QCOMPARE(_f->kinds(), (Kinds{Kind::AppListPage, Kind::AwsRoleListPage}));
        QTRY_COMPARE_WITH_TIMEOUT(_f->paths().last(),
                                  QStringLiteral("/app/v1/my-apps/0oa2/attributes"), 20'000);
        for (const QString &path : _f->paths())
            QVERIFY2(!path.endsWith(u"/saml-assertion"), qPrintable(path));
    }

    // A name too long for its tile shows whole in a tooltip once the tile has the keyboard;
    // a name that fits gets none.
    void longNameInATooltip() {
        const QString longName = QStringLiteral("Payments production, Europe and the rest of the "
                                                "world, read-only console");
        _f->portal.setAnswerFor(
            "/app/v1/my-apps", 200,
            R"({"data":[{"id":"a1","name":"Short","app":{"id":"aws-console","url":"u","name":"m"}},)"
            R"({"id":"a2","name":")" +
                longName.toUtf8() + R"(","app":{"id":"aws-console","url":"u","name":"m"}}]})");
        QQuickItem *page = openAppList();
        QVERIFY(page);
        const auto shown = [&](const QString &text) {
            int count = 0;
            for (QQuickItem *item : visualTree(_window->contentItem()))
                count += item->isVisible() && item->property("text").toString() == text;
            return count;
        };
        QTRY_COMPARE(focused(), QStringLiteral("appFilter"));
        key(Qt::Key_Down);
        QTest::qWait(200);
        QCOMPARE(shown(QStringLiteral("Short")), 1);
        QCOMPARE(shown(longName), 1); // its label, elided
        key(Qt::Key_Right);
        QTRY_COMPARE(shown(longName), 2);
    }

    // A portal that never answers: nothing is said at first, then the wait names the portal's
    // host beside Cancel, which aborts the fetch and leaves Retry, which asks again.
    void frozenPortalSaysWhatItWaitsFor() {
        HttpStandIn frozen;
        frozen.setAnswer(HttpStandIn::Reply::silence());
        QVERIFY(frozen.start(_ca));
        _f->context().settings.portalUrl = frozen.baseUrl();
        _f->navigator().reset(new AppListPageState(_f->context(), Authorization("t")));
        settle();
        QQuickItem *page = nullptr;
        QTRY_VERIFY((page = settledPageOf(_window, _f->top())));
        QTRY_COMPARE(frozen.requests().size(), 1);
        QQuickItem *line = childNamed(page, "waitingLine");
        QVERIFY(line);
        QVERIFY(!line->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(line->isVisible(), 6'000);
        QCOMPARE(childNamed(page, "waitingText")->property("text").toString(),
                 QStringLiteral("Waiting for the portal at 127.0.0.1\u2026"));
        QVERIFY(_f->top()->isLoading());

        click(childNamed(page, "cancelButton"));
        QTRY_VERIFY(!_f->top()->isLoading());
        QVERIFY(!line->isVisible());
        QVERIFY(_f->top()->canRetry());
        QVERIFY(_f->top()->failure().contains(QStringLiteral("127.0.0.1")));
        QQuickItem *retry = child(page, "retryButton");
        QVERIFY(retry);
        click(retry);
        QVERIFY(_f->top()->isLoading());
        QTRY_COMPARE(frozen.requests().size(), 2);
    }

    // After Retry the keyboard is on the filter again.
    void retryGivesTheFilterTheKeyboard() {
        _f->portal.setAnswerFor("/app/v1/my-apps", 500, "{}");
        QQuickItem *page = openAppList();
        QVERIFY(page);
        QTRY_VERIFY(child(page, "retryButton"));
        _f->portal.setAnswerFor("/app/v1/my-apps", 200, numberedConsoleAppsAnswer(3));
        click(child(page, "retryButton"));
        QTRY_VERIFY_WITH_TIMEOUT(!_f->top()->isLoading(), 20'000);
        QTRY_COMPARE(focused(), QStringLiteral("appFilter"));
        QCOMPARE(_f->top()->failure(), QString());
    }

    // PageDown and PageUp move by a page, End and Home to the ends, in the role list and the
    // grid; at the end, the last row and the last tile are shown whole.
    void pageKeys() {
        _window->resize(1024, 600);
        _f->portal.setAnswerFor("/app/v1/my-apps", 200, numberedConsoleAppsAnswer(40));
        _f->portal.setAnswerFor("/app/v1/my-apps/0oa1/attributes", 200, rolesAnswer());
        QQuickItem *apps = openAppList();
        QVERIFY(apps);
        QTRY_COMPARE(focused(), QStringLiteral("appFilter"));
        QQuickItem *grid = child(apps, "appGrid");
        const int columns = grid->property("columns").toInt();
        const auto current = [](QQuickItem *view) {
            return view->property("currentIndex").toInt();
        };
        key(Qt::Key_Down);
        key(Qt::Key_PageDown);
        QVERIFY(current(grid) >= columns && current(grid) % columns == 0);
        key(Qt::Key_End);
        QCOMPARE(current(grid), 39);
        QVERIFY(shownWhole(settledCurrent(grid), grid));
        key(Qt::Key_PageUp);
        QVERIFY(current(grid) < 39 && current(grid) >= 39 - 4 * columns);
        key(Qt::Key_Home);
        QCOMPARE(current(grid), 0);

        qobject_cast<AppListPageState *>(_f->top())->open(0);
        QQuickItem *roles = settledPage();
        QVERIFY(roles);
        QTRY_COMPARE(focused(), QStringLiteral("roleFilter"));
        QQuickItem *list = child(roles, "roleList");
        key(Qt::Key_Down);
        key(Qt::Key_PageDown);
        const int page = current(list);
        QVERIFY2(page > 1 && page < 13, qPrintable(QString::number(page)));
        key(Qt::Key_End);
        QCOMPARE(current(list), 13);
        QVERIFY(shownWhole(settledCurrent(list), list));
        key(Qt::Key_PageUp);
        QCOMPARE(current(list), 13 - page);
        key(Qt::Key_Home);
        QCOMPARE(current(list), 0);
        QVERIFY(focusIsIn(list));
    }

    QQuickItem *openManyRoles() {
        _f->portal.setAnswerFor("/app/v1/my-apps", 200, numberedConsoleAppsAnswer(300));
        _f->portal.setAnswerFor("/app/v1/my-apps/0oa1/attributes", 200, manyRolesAnswer());
        if (!openAppList())
            return nullptr;
        qobject_cast<AppListPageState *>(_f->top())->open(0);
        return settledPage();
    }

    // The role the current row shows, once the list has settled.
    static QString currentArn(QQuickItem *list) {
        return settledCurrent(list)->property("arn").toString();
    }

    // Whatever the filter did a moment before, Enter opens the row shown as the current one,
    // typed at once or after the list has settled.
    void enterOpensTheHighlightedRow_data() {
        QTest::addColumn<bool>("settleFirst");
        QTest::newRow("at once") << false;
        QTest::newRow("after the list settles") << true;
    }
    void enterOpensTheHighlightedRow() {
        QFETCH(bool, settleFirst);
        QQuickItem *page = openManyRoles();
        QVERIFY(page);
        QTRY_COMPARE(focused(), QStringLiteral("roleFilter"));
        QQuickItem *list = child(page, "roleList");
        auto *roles = qobject_cast<AwsRoleListPageState *>(_f->top());
        // Into the list and down a few rows, back to the filter, then a filter that moves
        // every row.
        key(Qt::Key_Down);
        for (int i = 0; i < 5; ++i)
            key(Qt::Key_Down);
        for (int i = 0; i < 6; ++i)
            key(Qt::Key_Up);
        QCOMPARE(focused(), QStringLiteral("roleFilter"));
        type("role3");
        if (settleFirst)
            QTest::qWait(300);
        key(Qt::Key_Down);
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        QCOMPARE(_f->kinds(),
                 (Kinds{Kind::AppListPage, Kind::AwsRoleListPage, Kind::AwsAssumeRolePage}));
        const QString opened =
            qobject_cast<AwsAssumeRolePageState *>(_f->top())->awsRole().roleArn();
        QVERIFY2(opened.contains(u"role/Role3"), qPrintable(opened));
        QCOMPARE(roles->filter(), QStringLiteral("role3"));
        QCOMPARE(currentArn(list), opened);
    }

    // End and Home arrive at once in a long list and a large grid, as the other keys do: the
    // view stands on the row, not scrolling towards it.
    void endAndHomeArriveAtOnce() {
        QQuickItem *page = openManyRoles();
        QVERIFY(page);
        QTRY_COMPARE(focused(), QStringLiteral("roleFilter"));
        QQuickItem *list = child(page, "roleList");
        const auto arrived = [](QQuickItem *view, int index) {
            const auto *current = qvariant_cast<QQuickItem *>(view->property("currentItem"));
            const qreal top = view->property("contentY").toReal();
            return view->property("currentIndex").toInt() == index && current &&
                   !view->property("moving").toBool() && current->y() >= top - 0.5 &&
                   current->y() + current->height() <= top + view->height() + 0.5;
        };
        key(Qt::Key_Down);
        for (const auto &[pressed, index] :
             {std::pair{Qt::Key_End, 499}, std::pair{Qt::Key_Home, 0}, std::pair{Qt::Key_End, 499},
              std::pair{Qt::Key_PageUp, -1}}) {
            key(pressed);
            const int wanted = index >= 0 ? index : list->property("currentIndex").toInt();
            QTRY_VERIFY_WITH_TIMEOUT(arrived(list, wanted), 2'000);
        }

        _f->navigator().back();
        QQuickItem *apps = settledPage();
        QVERIFY(apps);
        QQuickItem *grid = child(apps, "appGrid");
        grid->forceActiveFocus();
        for (const auto &[pressed, index] :
             {std::pair{Qt::Key_End, 299}, std::pair{Qt::Key_Home, 0}}) {
            key(pressed);
            QTRY_VERIFY_WITH_TIMEOUT(arrived(grid, index), 2'000);
        }
    }

    // The grid has as many columns as tiles of at least 180 fit: more on a wider window, and
    // one on a narrow one, never a tile wider than the grid.
    void columnsFollowTheWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("narrow") << 300 << 1;
        QTest::newRow("1024") << 1024 << 5;
        QTest::newRow("1600") << 1600 << 7;
    }
    void columnsFollowTheWidth() {
        QFETCH(int, width);
        QFETCH(int, columns);
        _window->resize(width, 700);
        _f->portal.setAnswerFor("/app/v1/my-apps", 200, numberedConsoleAppsAnswer(9));
        QQuickItem *page = openAppList();
        QVERIFY(page);
        QQuickItem *grid = child(page, "appGrid");
        QTRY_COMPARE(grid->property("columns").toInt(), columns);
        const qreal tile = grid->property("cellWidth").toReal() - 20;
        QVERIFY(tile >= 180);
        QVERIFY(columns * grid->property("cellWidth").toReal() <= grid->width());
    }

    // Beside the 1,480-pixel column, the wheel still turns the grid.
    void wheelBesideTheGrid() {
        _f->portal.setAnswerFor("/app/v1/my-apps", 200, numberedConsoleAppsAnswer(40));
        _window->resize(1800, 700);
        QQuickItem *page = openAppList();
        QVERIFY(page);
        QQuickItem *grid = child(page, "appGrid");
        const QPointF beside(20, grid->mapToScene(QPointF(0, grid->height() / 2)).y());
        QVERIFY(grid->mapToScene(QPointF(0, 0)).x() > beside.x() + 50);
        const qreal before = grid->property("contentY").toReal();
        QWheelEvent wheel(beside, _window->mapToGlobal(beside.toPoint()), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(_window, &wheel);
        QTRY_VERIFY(grid->property("contentY").toReal() > before + 10);
    }
};

int main(int argc, char *argv[]) {
    QGuiApplication application(argc, argv);
    ListKeyboardTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "list_keyboard_test.moc"
