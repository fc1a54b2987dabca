/*
 * Shows the welcome, applications, roles and credentials screens in a window at small sizes and
 * fails when two controls overlap or the window's edge cuts one. Local servers answer for the
 * portal and for STS, so the screens fill with fixed data: ten applications, thirty roles and a
 * very long session token. The test resizes the window, puts one screen after another in place
 * with show(), and has overlaps() measure the visual tree through clippedRect(). Findings gather
 * in one list that is checked at the end, so a run reports the trouble of several screens
 * together. The environment is set once, before the first fixture is built.
 */
#include "gui/screens/app_list/app_list_page_state.h"
#include "gui/screens/credentials/aws_assume_role_page_state.h"
#include "gui/screens/role_list/aws_role_list_page_state.h"
#include "gui/screens/welcome/welcome_page_state.h"
#include "screen_fixture.h"
#include "support/portal_answers.h"
#include "support/window_items.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

using namespace Qt::StringLiterals;

namespace {

// The id has to match the paths answered in init() and the appId of the roles remembered there.
const App consoleApp("0oa1", "AWS Development", std::nullopt, u"aws-console"_s);
const AwsRole developer("arn:aws:iam::123456789012:role/Developer",
                        "arn:aws:iam::123456789012:saml-provider/P");

// Thirty roles over three accounts: i % 3 adds 0, 1 or 2 to the account number, so role 4 lands in
// 123456789013 and each account gets ten. The account number fills both places marked %1, the
// role's and the provider's.
QByteArray attributesAnswer() {
    QJsonArray roles;
    for (int i = 0; i < 30; ++i)
        roles.append(u"arn:aws:iam::%1:role/Role%2,arn:aws:iam::%1:saml-provider/P"_s
                         .arg(123456789012 + i % 3)
                         .arg(i));
    // The role attribute carries an array, the session name a plain string, so the answer holds
    // both shapes of value.
    const QJsonArray list{
        QJsonObject{{"name", "https://aws.amazon.com/SAML/Attributes/Role"}, {"value", roles}},
        QJsonObject{{"name", "https://aws.amazon.com/SAML/Attributes/RoleSessionName"},
                    {"value", "maria.fernanda.delacruz-oyelaran@payments.example.com"}}};
    return QJsonDocument(QJsonObject{{"data", list}}).toJson(QJsonDocument::Compact);
}

// The 600 equal letters make the session token one long word with no place to break, which is the
// hard case for the layout.
QByteArray stsAnswer() {
    return "<AssumeRoleWithSAMLResponse xmlns=\"https://sts.amazonaws.com/doc/2011-06-15/\">"
           "<AssumeRoleWithSAMLResult><Credentials><AccessKeyId>ASIAAPARTTEST</AccessKeyId>"
           "<SecretAccessKey>wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY</SecretAccessKey>"
           "<SessionToken>FwoGZXIvYXdzE" +
           QByteArray(600, 'x') +
           "</SessionToken><Expiration>2030-01-01T12:00:00Z</Expiration></Credentials>"
           "</AssumeRoleWithSAMLResult></AssumeRoleWithSAMLResponse>";
}

// Scene coordinates make rectangles of items under different parents comparable, which the
// intersections below rely on.
QRectF sceneRect(const QQuickItem *item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// What a user can press or type into.
bool isControl(const QQuickItem *item) {
    // Matched by class name, subclasses included, because these Qt Quick types have no public
    // headers. A multi-line QQuickTextEdit is none of the three and does not count.
    return item->inherits("QQuickAbstractButton") || item->inherits("QQuickTextInput") ||
           item->inherits("QQuickComboBox");
}

// The part of the item that its views let through: cut by every clipping item above it;
// empty when it or an item above it is hidden.
QRectF clippedRect(const QQuickItem *item) {
    // Starts whole and shrinks on the way up to the root. An item 100 wide at x 250 under a
    // clipping view that ends at 300 comes out 50 wide.
    QRectF shown = sceneRect(item);
    for (const QQuickItem *at = item; at && !shown.isEmpty(); at = at->parentItem()) {
        // opacity() is the item's own value and not its parents', so a transparent ancestor is
        // found only by looking at each one.
        if (!at->isVisible() || at->opacity() == 0)
            return {};
        // An item's clip cuts its children and not the item itself, hence the exception for the
        // starting item.
        if (at != item && at->clip())
            shown &= sceneRect(at);
    }
    return shown;
}

// An item without an object name is told by its class, and 30 characters of its text are enough to
// find it. Both go in through one arg() call, so a percent sign in the text is not taken for a
// place to fill.
QString describe(const QQuickItem *item) {
    const QString text = item->property("text").toString().left(30);
    return u"%1 '%2'"_s.arg(item->objectName().isEmpty()
                                ? QString::fromLatin1(item->metaObject()->className())
                                : item->objectName(),
                            text);
}

} // namespace

// At the small sizes the window is used at, and on a display scaled by two (the same run
// under QT_SCALE_FACTOR=2), no control a user can press or type into covers another on any
// screen: the drawn parts of every two visible controls, cut to the views that clip them,
// stay apart.
class ControlsApartTest : public QObject {
    Q_OBJECT

    TestCa _ca;
    // Lives as long as the class, so the second size applies its profile to the credentials file
    // the first one left.
    QTemporaryDir _files;
    HttpStandIn _sts;
    std::unique_ptr<ScreenFixture> _f;
    // Set anew by init() for each row, from the fixture of that row.
    QQuickWindow *_window = nullptr;

    // Puts the screen in place by the given Navigator method, push unless told otherwise, and
    // returns once it can be measured.
    void show(ScreenState *screen, void (Navigator::*place)(ScreenState *) = &Navigator::push) {
        (_f->navigator().*place)(screen);
        settle();
        // Both conditions matter: a page still on its way in has passing positions, and one still
        // loading lacks the controls its data brings.
        QTRY_VERIFY_WITH_TIMEOUT(settledPageOf(_window, _f->top()) && !_f->top()->isLoading(),
                                 20'000);
        // Late layout passes: a tile's name, the file text.
        QTest::qWait(200);
    }

    // Every two controls of the shown screen whose drawn parts meet, and every control that
    // the window's edge cuts where no view of its own scrolls it into sight, as lines.
    QStringList overlaps() const {
        // Starts at 0,0 because the rectangles compared with it are in scene coordinates.
        const QRectF window(QPointF(0, 0), _window->size());
        QList<std::pair<QQuickItem *, QRectF>> controls;
        QStringList found;
        for (QQuickItem *item : visualTree(_window->contentItem())) {
            if (!isControl(item))
                continue;
            // A control scrolled fully out of its view comes out empty here and is neither cut nor
            // covering.
            const QRectF clipped = clippedRect(item);
            if (clipped.isEmpty())
                continue;
            // Half a pixel is forgiven on each side: in a window 1024 wide, a right edge at 1024.3
            // passes and one at 1024.8 is reported.
            if (!window.adjusted(-0.5, -0.5, 0.5, 0.5).contains(clipped))
                found.append(u"%1 is cut by the window's edge"_s.arg(describe(item)));
            // Kept without the part beyond the window, so that two controls meeting out there are
            // not reported as an overlap too.
            controls.append({item, clipped & window});
        }
        // The inner loop starts after i, so a pair is looked at once and no control is compared
        // with itself.
        for (qsizetype i = 0; i < controls.size(); ++i)
            for (qsizetype j = i + 1; j < controls.size(); ++j) {
                const auto &[a, aRect] = controls[i];
                const auto &[b, bRect] = controls[j];
                // A control inside another, such as the text input of an editable combo box, lies
                // over it by design.
                if (a->isAncestorOf(b) || b->isAncestorOf(a))
                    continue;
                const QRectF both = aRect & bRect;
                // Rounding at a shared edge is not a cover.
                if (both.width() > 0.5 && both.height() > 0.5)
                    found.append(u"%1 and %2 share %3x%4 at %5,%6"_s.arg(describe(a), describe(b))
                                     .arg(both.width())
                                     .arg(both.height())
                                     .arg(both.x())
                                     .arg(both.y()));
            }
        return found;
    }

private slots:
    void initTestCase() {
        QVERIFY(_ca.isValid());
        QVERIFY(_files.isValid());
        QVERIFY(_sts.start(_ca));
        _sts.setAnswer(200, stsAnswer(), "text/xml");
        // The endpoint, the credentials file and the home folder all lead to this test's own
        // server and folder, before any fixture exists to read them.
        qputenv("AWS_ENDPOINT_URL_STS", _sts.baseUrl().toString().toUtf8());
        qputenv("AWS_SHARED_CREDENTIALS_FILE", _files.filePath(u"credentials"_s).toUtf8());
        qputenv("HOME", _files.path().toUtf8());
        // A key or profile set on the machine that runs the test would otherwise reach the
        // program.
        for (const char *name : {"AWS_ACCESS_KEY_ID", "AWS_SECRET_ACCESS_KEY", "AWS_PROFILE"})
            qunsetenv(name);
    }

    // A new fixture per row, so the second size does not start with the screens, or the failing
    // portal answer, that the first one ended with.
    void init() {
        _f = std::make_unique<ScreenFixture>(_ca);
        QVERIFY(_f->start());
        _f->context().settings.signIn.serverUrl = QUrl(u"https://sso.example.com"_s);
        _f->portal.setAnswerFor(
            "/app/v1/my-apps", 200,
            consoleAppsAnswer({"AWS Development",
                               "Payments production, Europe and the rest of the world, read-only",
                               "Billing", "Data lake analytics (shared)", "Sandbox", "Security",
                               "Logging archive", "Networking hub", "Identity", "Backups"}));
        _f->portal.setAnswerFor("/app/v1/my-apps/0oa1/attributes", 200, attributesAnswer());
        _f->portal.setAnswerFor("/app/v1/my-apps/0oa1/saml-assertion", 200,
                                R"({"data":"PHNhbWxwOlJlc3BvbnNlLz4="})");
        // Remembered before any screen is built from the context, under consoleApp's id and with
        // the profiles "developer" and "operator".
        for (const QString &role : {u"Developer"_s, u"Operator"_s})
            _f->context().recentRoles.remember(
                {.appId = "0oa1",
                 .appName = "AWS Development",
                 .roleArn = "arn:aws:iam::123456789012:role/" + role,
                 .principalArn = "arn:aws:iam::123456789012:saml-provider/P",
                 .durationSeconds = std::nullopt,
                 .profile = role.toLower(),
                 .keepFresh = false});
        _window = _f->openWindow();
        QVERIFY(_window);
        QVERIFY(QTest::qWaitForWindowExposed(_window));
    }
    void cleanup() {
        _f.reset();
        settle();
    }

    // Sizes in the display's own pixels: on a display scaled by two the window has half as
    // many of its own.
    void everyScreenKeepsItsControlsApart_data() {
        QTest::addColumn<QSize>("pixels");
        QTest::newRow("1024 x 600") << QSize(1024, 600);
        QTest::newRow("1280 x 800") << QSize(1280, 800);
    }
    void everyScreenKeepsItsControlsApart() {
        QFETCH(QSize, pixels);
        // At a ratio of 2 the row 1024 x 600 becomes a window of 512 x 300 in its own units.
        const QSize size = pixels / _window->devicePixelRatio();
        _window->resize(size);
        // The window system may apply a resize later, so the size is waited for before anything is
        // measured.
        QTRY_COMPARE(_window->size(), size);
        const Authorization signedIn(u"token"_s);
        QStringList problems;
        const auto check = [&](const QString &screen) {
            for (const QString &overlap : overlaps())
                problems.append(screen + u": "_s + overlap);
        };

        // Welcome replaces the whole stack; the screens after it are pushed on top of one another.
        show(new WelcomePageState(_f->context()), &Navigator::reset);
        check(u"Welcome"_s);
        show(new AppListPageState(_f->context(), signedIn));
        check(u"applications"_s);
        show(new AwsRoleListPageState(_f->context(), signedIn, consoleApp));
        check(u"roles"_s);
        auto *credentials =
            new AwsAssumeRolePageState(_f->context(), signedIn, consoleApp, developer, 3600);
        show(credentials);
        // Apply has nothing to write until the credentials are there, so this wait comes first.
        QTRY_VERIFY_WITH_TIMEOUT(credentials->credentials()->hasCredentials(), 20'000);
        credentials->file()->setProfileField(u"developer"_s);
        credentials->file()->apply();
        // The screen is measured with its outcome line in place, since that line takes room from
        // the controls.
        QTRY_VERIFY_WITH_TIMEOUT(!credentials->file()->applyOutcome().isEmpty(), 20'000);
        QTest::qWait(200);
        check(u"credentials"_s);
        // What Tab reaches is scrolled into sight, wholly.
        _window->requestActivate();
        // Without an active window there is no focus item for Tab to move.
        QVERIFY(QTest::qWaitForWindowActive(_window));
        const QRectF window(QPointF(0, 0), _window->size());
        for (int presses = 0; presses < 20; ++presses) {
            QTest::keyClick(_window, Qt::Key_Tab);
            QTest::qWait(20);
            const QQuickItem *focused = _window->activeFocusItem();
            // Two ways to fail: a view above the item clips part of it, or the item reaches past
            // the window by more than half a pixel.
            if (focused && (clippedRect(focused) != sceneRect(focused) ||
                            !window.adjusted(-0.5, -0.5, 0.5, 0.5).contains(sceneRect(focused))))
                problems.append(u"credentials: %1, reached by Tab, is not wholly in sight"_s.arg(
                    describe(focused)));
        }

        // A failure's line and its Retry.
        _f->portal.setAnswerFor("/app/v1/my-apps", 500, "{}");
        // The portal's answer was changed before this state is built, so its first load already
        // meets the 500.
        show(new AppListPageState(_f->context(), signedIn));
        QVERIFY(!_f->top()->failure().isEmpty());
        check(u"applications that failed"_s);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u"\n")));
    }
};

// The class is declared in a .cpp file, so moc's output for it has to be included below.
QTEST_MAIN(ControlsApartTest)
#include "controls_apart_test.moc"
