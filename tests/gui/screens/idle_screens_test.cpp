#include "gui/screens/app_list/app_list_page_state.h"
#include "gui/screens/credentials/aws_assume_role_page_state.h"
#include "gui/screens/role_list/aws_role_list_page_state.h"
#include "gui/screens/welcome/welcome_page_state.h"
#include "screen_fixture.h"
#include "support/http_stand_in.h"
#include "support/portal_answers.h"
#include "support/window_items.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>

namespace {

// 500 roles across 40 accounts, as a large organisation's portal lists them.
QByteArray manyRolesAnswer() {
    // Role i goes to account 100000000000 + i % 40, so roles 1 and 41 share account 100000000001
    // and neighbouring entries belong to different accounts.
    QStringList values;
    for (int i = 0; i < 500; ++i)
        values.append(QStringLiteral("arn:aws:iam::%1:role/Role%2,arn:aws:iam::%1:saml-provider/P")
                          .arg(100000000000 + i % 40)
                          .arg(i));
    return roleAttributeAnswer(values);
}

QByteArray stsAnswer() {
    return "<AssumeRoleWithSAMLResponse xmlns=\"https://sts.amazonaws.com/doc/2011-06-15/\">"
           "<AssumeRoleWithSAMLResult><Credentials><AccessKeyId>ASIAIDLETEST</AccessKeyId>"
           "<SecretAccessKey>secret</SecretAccessKey><SessionToken>token</SessionToken>"
           "<Expiration>2030-01-01T12:00:00Z</Expiration></Credentials>"
           "</AssumeRoleWithSAMLResult></AssumeRoleWithSAMLResponse>";
}

// Walks the QObject parents upwards, starting with the object itself, so an owner holds itself. A
// null owner matches nothing, which is why runningBelow without outside leaves nothing out.
bool holds(const QObject *owner, const QObject *object) {
    for (; object; object = object->parent())
        if (object == owner)
            return true;
    return false;
}

// What runs below root, hidden items too: timers, animations, busy indicators, anything with
// a running "running". outside, when given, is left out with everything it holds.
QStringList runningBelow(QQuickItem *root, const QObject *outside = nullptr) {
    // The visual tree and the QObject tree overlap: findChildren is recursive and reaches objects
    // that a later item in the loop yields again. Without this set one animation would be listed
    // several times.
    QSet<QObject *> seen;
    QStringList found;
    for (QQuickItem *item : visualTree(root)) {
        QList<QObject *> objects = item->findChildren<QObject *>();
        objects.prepend(item);
        for (QObject *object : objects) {
            if (seen.contains(object) || holds(outside, object))
                continue;
            seen.insert(object);
            // An object without such a property gives an invalid QVariant, which reads as false,
            // so no list of timer or animation types is needed.
            if (!object->property("running").toBool())
                continue;
            QString name = QString::fromLatin1(object->metaObject()->className());
            // Most QML animations and timers have no name of their own; the nearest named object,
            // beginning with the object itself, tells in a failed comparison where it sits.
            for (const QObject *up = object; up; up = up->parent())
                if (!up->objectName().isEmpty()) {
                    name += QStringLiteral(" in ") + up->objectName();
                    break;
                }
            found.append(name);
        }
    }
    return found;
}

} // namespace

// An untouched window redraws only for what changes: every screen of the road, in the real
// window (offscreen), runs no animation or timer once it has shown its answers, hidden
// screens below it included, but for the blink of the cursor in the field with the keyboard,
// which ends by itself.
class IdleScreensTest : public QObject {
    Q_OBJECT

    TestCa _ca;
    QTemporaryDir _files;
    HttpStandIn _sts;
    std::unique_ptr<ScreenFixture> _f;
    // Borrowed from the current fixture and taken anew in init().
    QQuickWindow *_window = nullptr;

    // The top screen's page once its transition has ended and its answers have come.
    bool shown() {
        return QTest::qWaitFor(
            [this] { return settledPageOf(_window, _f->top()) && !_f->top()->isLoading(); },
            20'000);
    }
    // Depends on where the focus is at the moment of the call, so the tests first wait for the
    // expected field to have it.
    QStringList runningBesideTheKeyboard() const {
        return runningBelow(_window->contentItem(), _window->activeFocusItem());
    }

private slots:
    void initTestCase() {
        QVERIFY(_files.isValid());
        QVERIFY(_sts.start(_ca));
        _sts.setAnswer(200, stsAnswer(), "text/xml");
        qputenv("AWS_ENDPOINT_URL_STS", _sts.baseUrl().toString().toUtf8());
        qputenv("AWS_SHARED_CREDENTIALS_FILE", _files.filePath("credentials").toUtf8());
        qputenv("HOME", _files.path().toUtf8());
        for (const char *name : {"AWS_ACCESS_KEY_ID", "AWS_SECRET_ACCESS_KEY", "AWS_PROFILE"})
            qunsetenv(name);
    }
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

    void untouchedScreensRunNothing() {
        _f->portal.setAnswerFor("/app/v1/my-apps", 200, numberedConsoleAppsAnswer(300));
        _f->portal.setAnswerFor("/app/v1/my-apps/0oa1/attributes", 200, manyRolesAnswer());
        _f->portal.setAnswerFor("/app/v1/my-apps/0oa1/saml-assertion", 200,
                                R"({"data":"PHNhbWxwOlJlc3BvbnNlLz4="})");

        _f->navigator().reset(new WelcomePageState(_f->context()));
        settle();
        QVERIFY(shown());
        // Retried, so an animation that is about to end may do so; one that never ends keeps the
        // list filled until the time runs out. No field is exempted on this screen.
        QTRY_COMPARE(runningBelow(_window->contentItem()), QStringList());

        _f->navigator().reset(new AppListPageState(_f->context(), Authorization("t")));
        settle();
        QVERIFY(shown());
        QTRY_COMPARE(_window->activeFocusItem()->objectName(), QStringLiteral("appFilter"));
        QTRY_COMPARE(runningBesideTheKeyboard(), QStringList());

        qobject_cast<AppListPageState *>(_f->top())->open(0);
        QVERIFY(shown());
        QTRY_COMPARE(_window->activeFocusItem()->objectName(), QStringLiteral("roleFilter"));
        QTRY_COMPARE(runningBesideTheKeyboard(), QStringList());

        qobject_cast<AwsRoleListPageState *>(_f->top())->open(0);
        QVERIFY(shown());
        auto *credentials = qobject_cast<AwsAssumeRolePageState *>(_f->top())->credentials();
        // The credentials are awaited as well as the page, so that the scan below sees the screen
        // with them filled in.
        QTRY_VERIFY_WITH_TIMEOUT(credentials->hasCredentials(), 20'000);
        QTRY_COMPARE(_window->activeFocusItem()->objectName(), QStringLiteral("profileField"));
        QTRY_COMPARE(runningBesideTheKeyboard(), QStringList());
    }

    // The cursor blinks after a key, then stands still, shown; the one that loses the keyboard
    // stops at once.
    void cursorBlinksOnlyAWhile() {
        QQmlComponent component(_f->engine.get());
        component.setData("import QtQuick\nimport Quillmere\n"
                          "Column {\n"
                          "    TextInput { width: 100; height: 20; focus: true\n"
                          "        cursorDelegate: QuietCursor { blinkForMs: 600 } }\n"
                          "    TextInput { width: 100; height: 20\n"
                          "        cursorDelegate: QuietCursor { blinkForMs: 600 } }\n"
                          "}\n",
                          QUrl());
        std::unique_ptr<QObject> made(component.create());
        auto *column = qobject_cast<QQuickItem *>(made.get());
        QVERIFY2(column, qPrintable(component.errorString()));
        // Only the visual parent is set; the unique_ptr still owns the column and deletes it when
        // the test returns, before cleanup() drops the fixture.
        column->setParentItem(_window->contentItem());
        column->setZ(10);
        QQuickItem *first = column->childItems().at(0);
        QQuickItem *second = column->childItems().at(1);
        first->forceActiveFocus();
        QTRY_VERIFY(first->hasActiveFocus());
        QQuickItem *cursor = nullptr;
        // The cursor is made by the field from its delegate, so it is looked up again on each try
        // until it is there and visible.
        QTRY_VERIFY((cursor = first->findChild<QQuickItem *>()) && cursor->isVisible());

        // Opacity 0 proves that a blink is under way; the empty list then marks its end, at which
        // the cursor must already be back at 1. The key starts the next blink, so the second round
        // shows that a rested cursor can blink again.
        for (int round = 0; round < 2; ++round) {
            QTRY_COMPARE(cursor->opacity(), 0.0);
            QTRY_COMPARE(runningBelow(first), QStringList());
            QCOMPARE(cursor->opacity(), 1.0);
            QTest::keyClick(_window, Qt::Key_X);
            QVERIFY(!runningBelow(first).isEmpty());
        }

        second->forceActiveFocus();
        QTRY_VERIFY(second->hasActiveFocus());
        // The last key of the loop set the first cursor blinking anew. Compared once, without
        // retries, because a retry would also pass for a blink that simply ran out its 600 ms.
        QCOMPARE(runningBelow(first), QStringList());
        QVERIFY(!runningBelow(second).isEmpty());
    }
};

int main(int argc, char *argv[]) {
    QGuiApplication application(argc, argv);
    IdleScreensTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "idle_screens_test.moc"
