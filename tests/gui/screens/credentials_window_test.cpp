#include "gui/quillmere_app.h"
#include "gui/screens/credentials/aws_assume_role_page_state.h"
#include "gui/theme/theme.h"
#include "support/fake_sign_in.h"
#include "support/http_stand_in.h"
#include "support/test_ca.h"
#include "support/test_files.h"
#include "support/window_items.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <thread>

namespace {

const QByteArray secretKey = "wJalrXUtnFEMI/K7MDENG/bPxRfiCYSECRETKEY";
const QByteArray sessionToken = "FwoGZXIvYXdzE" + QByteArray(600, 'x') + "TOKENEND";

QByteArray stsAnswer() {
    return "<AssumeRoleWithSAMLResponse xmlns=\"https://sts.amazonaws.com/doc/2011-06-15/\">"
           "<AssumeRoleWithSAMLResult><Credentials><AccessKeyId>ASIAWINDOWTEST</AccessKeyId>"
           "<SecretAccessKey>" +
           secretKey + "</SecretAccessKey><SessionToken>" + sessionToken +
           "</SessionToken><Expiration>2030-01-01T12:00:00.123456Z</Expiration></Credentials>"
           "</AssumeRoleWithSAMLResult></AssumeRoleWithSAMLResponse>";
}

const QString lockWaitText =
    QStringLiteral("Waiting for another program to finish writing the credentials file\u2026");

// Another process holding the lock beside the credentials file until release(), taking it as
// our writers do: a lock file that its last holder removed while this one waited on it is
// taken again at its name, or an earlier test's late write would leave this holding nothing.
class LockHolder {
public:
    explicit LockHolder(const QString &credentialsPath)
        : _release(_folder.filePath(QStringLiteral("release"))) {
        _process.start(
            QStringLiteral("sh"),
            {QStringLiteral("-c"),
             QStringLiteral("while :; do exec 9>>\"$1\"; flock --exclusive 9;"
                            " locked=$(stat -Lc %d:%i /proc/$$/fd/9);"
                            " [ \"$locked\" = \"$(stat -c %d:%i \"$1\" 2>/dev/null)\" ] && break;"
                            " done; echo held; while [ ! -e \"$0\" ]; do sleep 0.02; done"),
             _release, credentialsPath + QStringLiteral(".lock")});
    }
    ~LockHolder() {
        release();
        _process.waitForFinished();
    }

    bool waitUntilHeld() {
        return _process.waitForReadyRead(10'000) && _process.readAllStandardOutput() == "held\n";
    }
    bool isHolding() const { return _process.state() == QProcess::Running; }
    // Touches only the file system, so any thread may call it.
    void release() const { QFile(_release).open(QIODevice::WriteOnly); }

private:
    QTemporaryDir _folder;
    QString _release;
    QProcess _process;
};

} // namespace

// The Credentials screen in a window, against stand-ins for the portal and STS: what the
// keyboard reaches, what the pointer opens, and what the window's title says.
class CredentialsWindowTest : public QObject {
    Q_OBJECT

    TestCa _ca;
    QTemporaryDir _files;
    HttpStandIn _portal;
    HttpStandIn _sts;
    FakeSignIns _signIns;
    std::unique_ptr<QuillmereApp> _app;
    std::unique_ptr<QQmlApplicationEngine> _engine;
    QQuickWindow *_window = nullptr;
    QStringList _qmlWarnings;
    Settings _settings;

    QString credentialsPath() const { return _files.filePath(QStringLiteral("credentials")); }

    // Opens the screen and waits for its credentials to be drawn.
    AwsAssumeRolePageState *open(void (Navigator::*place)(ScreenState *) = &Navigator::reset,
                                 std::optional<qint64> durationSeconds = std::nullopt,
                                 std::optional<QString> applyToProfile = std::nullopt) {
        auto *state = new AwsAssumeRolePageState(
            _app->context(), Authorization("token"),
            App("0oa1", "Console", std::nullopt, QStringLiteral("aws-console")),
            AwsRole("arn:aws:iam::123456789012:role/Dev",
                    "arn:aws:iam::123456789012:saml-provider/P"),
            durationSeconds, std::move(applyToProfile));
        (_app->context().navigator.*place)(state);
        if (!QTest::qWaitFor([this] { return named("accessKeyRow") && !pageMoving(); }, 20'000) ||
            !QTest::qWaitFor([state] { return state->credentials()->hasCredentials(); }, 20'000))
            qWarning("the screen never showed credentials");
        return state;
    }

    QQuickItem *named(const char *name) const {
        return visibleChildNamed(_window->contentItem(), name);
    }

    bool pageMoving() const {
        for (QQuickItem *item : visualTree(_window->contentItem()))
            if (item->property("screen").isValid() && item->isVisible() && item->x() != 0)
                return true;
        return false;
    }

    // A tooltip popup shown anywhere in the window.
    bool tooltipShown() const {
        for (QQuickItem *item : visualTree(_window->contentItem()))
            if (QByteArray(item->metaObject()->className()).contains("PopupItem") &&
                item->isVisible() && item->opacity() > 0)
                return true;
        return false;
    }

    // The clipboard's text and whether it is marked as a secret.
    static std::pair<QString, bool> clipboard() {
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        return {data ? data->text() : QString(),
                data && data->data("x-kde-passwordManagerHint") == "secret"};
    }

    QPoint centreOf(const QQuickItem *item) const {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }

    QRectF sceneRect(const QQuickItem *item) const {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }

    // What is wrong with the credential rows as drawn now; empty when nothing: each row
    // below the one above and as high as the others, within the page's margins, its texts
    // and buttons inside it, the last row above the divider, the long token elided.
    QStringList rowProblems() const {
        QStringList problems;
        qreal above = 0;
        qreal rowHeight = 0;
        for (const char *name :
             {"accessKeyRow", "secretKeyRow", "sessionTokenRow", "expirationRow"}) {
            const QQuickItem *row = named(name);
            if (!row) {
                problems.append(QStringLiteral("%1 is not shown").arg(name));
                continue;
            }
            const QRectF box = sceneRect(row);
            if (box.right() > _window->width() - box.left() + 0.5)
                problems.append(QStringLiteral("%1 reaches into the right margin").arg(name));
            if (box.top() < above - 0.5)
                problems.append(QStringLiteral("%1 starts %2 px inside the row above")
                                    .arg(name)
                                    .arg(above - box.top()));
            above = box.bottom();
            // One height for all, so that the rows keep even steps and none is pressed.
            if (rowHeight == 0)
                rowHeight = box.height();
            if (box.height() < row->implicitHeight() - 0.5 || qAbs(box.height() - rowHeight) > 0.5)
                problems.append(QStringLiteral("%1 is %2 px high, not %3")
                                    .arg(name)
                                    .arg(box.height())
                                    .arg(qMax(rowHeight, row->implicitHeight())));
            for (QQuickItem *item : visualTree(const_cast<QQuickItem *>(row))) {
                if (!item->isVisible() ||
                    !(item->inherits("QQuickText") || item->inherits("QQuickAbstractButton")))
                    continue;
                const QRectF drawn = sceneRect(item);
                if (!box.adjusted(-0.5, -0.5, 0.5, 0.5).contains(drawn))
                    problems.append(QStringLiteral("in %1, \"%2\" at y %3..%4 leaves the row at y "
                                                   "%5..%6")
                                        .arg(name, item->property("text").toString().left(20))
                                        .arg(drawn.top())
                                        .arg(drawn.bottom())
                                        .arg(box.top())
                                        .arg(box.bottom()));
                if (drawn.right() > _window->width() + 0.5)
                    problems.append(QStringLiteral("in %1, \"%2\" is cut at the window's edge")
                                        .arg(name, item->property("text").toString().left(20)));
            }
        }
        if (const QQuickItem *divider = named("rowsDivider"); !divider)
            problems.append(QStringLiteral("the divider is not shown"));
        else if (sceneRect(divider).top() < above - 0.5)
            problems.append(QStringLiteral("the last row reaches into the divider"));
        const QQuickItem *token = childNamed(named("sessionTokenRow"), "value");
        if (!token || !token->property("truncated").toBool())
            problems.append(QStringLiteral("the session token is not elided"));
        return problems;
    }

private slots:
    void initTestCase() {
        QVERIFY(_ca.isValid());
        QVERIFY(_files.isValid());
        QVERIFY(_portal.start(_ca));
        _portal.setAnswer(404, "{}");
        _portal.setAnswerFor("/app/v1/my-apps/0oa1/saml-assertion", 200,
                             R"({"data":"PHNhbWxwOlJlc3BvbnNlLz4="})");
        QVERIFY(_sts.start(_ca));
        _sts.setAnswer(200, stsAnswer(), "text/xml");
        qputenv("AWS_ENDPOINT_URL_STS", _sts.baseUrl().toString().toUtf8());
        qputenv("AWS_SHARED_CREDENTIALS_FILE", credentialsPath().toUtf8());
        qputenv("HOME", _files.path().toUtf8());
        for (const char *name : {"AWS_ACCESS_KEY_ID", "AWS_SECRET_ACCESS_KEY", "AWS_PROFILE"})
            qunsetenv(name);

        _settings.portalUrl = _portal.baseUrl();
        _settings.caCertificates = _ca.caCertificates();
        _settings.stsRegion = QStringLiteral("us-east-1");
        _settings.accountNames.insert(QStringLiteral("123456789012"),
                                      QStringLiteral("Payments production"));
        // Copied secrets go quickly here.
        _settings.clipboardClearSeconds = 1;
        _app = std::make_unique<QuillmereApp>(_signIns.factory(), _settings);
        _app->context().recentRoles = RecentRoles(_files.filePath(QStringLiteral("recent.json")));
        _engine = std::make_unique<QQmlApplicationEngine>();
        connect(_engine.get(), &QQmlEngine::warnings, this, [this](const QList<QQmlError> &list) {
            for (const QQmlError &error : list)
                _qmlWarnings.append(error.toString());
        });
        _window = _app->load(*_engine);
        QVERIFY(_window);
        QVERIFY(QTest::qWaitForWindowExposed(_window));
    }
    void cleanupTestCase() {
        _engine.reset();
        _app.reset();
        QCOMPARE(_qmlWarnings, QStringList());
    }

    // Enter in the Profile field applies; Ctrl+C on a focused row copies its value; the file
    // on screen never shows a secret until asked.
    void keyboard() {
        AwsAssumeRolePageState *state = open();
        QQuickItem *profile = named("profileField");
        QVERIFY(profile);
        QTRY_VERIFY(profile->hasActiveFocus());
        for (const char key : {'k', 'b', 'd'})
            QTest::keyClick(_window, key);
        QTest::keyClick(_window, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(readFile(credentialsPath()).contains("[kbd]"), 20'000);
        QTRY_VERIFY(state->file()->applyOutcome().startsWith("Saved profile [kbd]"));

        const QString shown = named("fileText")->property("text").toString();
        QVERIFY2(shown.contains("ASIAWINDOWTEST"), qPrintable(shown));
        QVERIFY(!shown.contains(QString::fromUtf8(secretKey)));
        QVERIFY(!shown.contains(QString::fromUtf8(sessionToken.left(30))));

        // Back from the field to the Copy buttons, each secret's Show before its Copy:
        // session token, secret key, access key; Ctrl+C, Space and Enter each copy the value
        // of the focused one.
        for (const auto &[name, value] :
             {std::pair{"copySessionToken", sessionToken}, std::pair{"copySecretKey", secretKey},
              std::pair{"copyAccessKey", QByteArray("ASIAWINDOWTEST")}}) {
            QTest::keyClick(_window, Qt::Key_Backtab);
            QVERIFY2(named(name)->hasActiveFocus(), name);
            const auto backToShow = qScopeGuard([&] {
                if (value != "ASIAWINDOWTEST") {
                    QTest::keyClick(_window, Qt::Key_Backtab);
                    QVERIFY(named((QByteArray(name) + "Show").constData())->hasActiveFocus());
                }
            });
            for (const auto &[key, modifiers] : {std::pair{Qt::Key_C, Qt::ControlModifier},
                                                 std::pair{Qt::Key_Space, Qt::NoModifier},
                                                 std::pair{Qt::Key_Return, Qt::NoModifier}}) {
                QGuiApplication::clipboard()->setText(QStringLiteral("before"));
                QTest::keyClick(_window, key, modifiers);
                QTRY_COMPARE(QGuiApplication::clipboard()->text(), QString::fromUtf8(value));
            }
        }
    }

    // A pointer left resting where the screen appears opens no tooltip; one that moves does.
    void tooltipWaitsForThePointer() {
        open();
        const QPoint over = centreOf(named("accessKeyRow"));
        _app->context().navigator.reset(new AwsAssumeRolePageState(
            _app->context(), Authorization("token"),
            App("0oa2", "Other", std::nullopt, QStringLiteral("aws-console")),
            AwsRole("arn:aws:iam::1:role/R", "arn:aws:iam::1:saml-provider/P"), std::nullopt));
        QTest::mouseMove(_window, over);
        open();
        QTest::qWait(1'200);
        QVERIFY(!tooltipShown());
        QTest::mouseMove(_window, over + QPoint(4, 1));
        QTest::mouseMove(_window, over + QPoint(8, 2));
        QTRY_VERIFY_WITH_TIMEOUT(tooltipShown(), 5'000);
    }

    // Leaving the screen while another program holds the file's lock and an apply waits for it:
    // the window keeps drawing and the screen goes at once, before the lock is let go; the apply
    // then lands in the file all the same.
    void leavingWhileTheFileIsLocked() {
        open();
        QPointer<AwsAssumeRolePageState> state = open(&Navigator::push);
        QVERIFY(state->hasScreenBelow());
        LockHolder holder(credentialsPath());
        QVERIFY(holder.waitUntilHeld());
        state->file()->setProfileField(QStringLiteral("locked"));
        state->file()->apply();
        QTRY_COMPARE(state->file()->applyOutcome(), lockWaitText);

        const int depth = _app->context().navigator.depth();
        QSignalSpy frames(_window, &QQuickWindow::frameSwapped);
        // The first Escape empties the filled Profile field, the second leaves.
        QTest::keyClick(_window, Qt::Key_Escape);
        QTest::keyClick(_window, Qt::Key_Escape);
        QTRY_VERIFY(state.isNull());
        QCOMPARE(_app->context().navigator.depth(), depth - 1);
        QTRY_VERIFY(frames.size() > 2 && !pageMoving());
        QVERIFY(holder.isHolding());
        QVERIFY(!readFile(credentialsPath()).contains("[locked]"));

        // Had leaving waited for the apply, the screen could only have gone once the apply gave
        // up on the lock, and nothing would be written now.
        holder.release();
        QTRY_VERIFY_WITH_TIMEOUT(readFile(credentialsPath()).contains("[locked]"), 10'000);
    }

    // Leaving the program while an apply waits for the lock: the root goes only once the
    // file is written whole.
    void exitWaitsForTheWrite() {
        LockHolder holder(credentialsPath());
        QVERIFY(holder.waitUntilHeld());
        auto app = std::make_unique<QuillmereApp>(_signIns.factory(), _settings);
        app->context().recentRoles = RecentRoles(_files.filePath(QStringLiteral("exit.json")));
        auto *state = new AwsAssumeRolePageState(
            app->context(), Authorization("token"),
            App("0oa1", "Console", std::nullopt, QStringLiteral("aws-console")),
            AwsRole("arn:aws:iam::123456789012:role/Dev",
                    "arn:aws:iam::123456789012:saml-provider/P"),
            std::nullopt, QStringLiteral("atexit"));
        app->context().navigator.reset(state);
        QTRY_COMPARE_WITH_TIMEOUT(state->file()->applyOutcome(), lockWaitText, 20'000);

        std::thread releaser([&holder] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            holder.release();
        });
        app.reset();
        const QByteArray afterExit = readFile(credentialsPath());
        releaser.join();
        QVERIFY2(afterExit.contains("[atexit]"), afterExit.constData());
    }

    // Minimised, the window's title tells the time left.
    void titleWhileMinimised() {
        open();
        QCOMPARE(_window->title(), QStringLiteral("Quillmere"));
        _window->setVisibility(QWindow::Minimized);
        QTRY_VERIFY2(_window->title().startsWith("expires in"), qPrintable(_window->title()));
        QVERIFY(_window->title().endsWith("Quillmere"));
        _window->setVisibility(QWindow::Windowed);
        QTRY_COMPARE(_window->title(), QStringLiteral("Quillmere"));
    }

    // After a one-press recent role the screen names whose keys it wrote: role and account
    // in the title, application and duration on the first line.
    void saysWhoseKeys() {
        AwsAssumeRolePageState *state = open(&Navigator::reset, 900, QStringLiteral("recent"));
        QTRY_VERIFY_WITH_TIMEOUT(state->file()->applyOutcome().startsWith("Saved profile [recent]"),
                                 20'000);
        QQuickItem *page = settledPageOf(_window, state);
        QVERIFY(page);
        QCOMPARE(page->property("title").toString(),
                 QStringLiteral("Dev · Payments production · 123456789012"));
        QCOMPARE(named("appLine")->property("text").toString(),
                 QStringLiteral("Console · 15 min session"));
    }

    // Secrets leave the clipboard after the set time and at exit, marked as secrets while
    // there; what the user copied since stays.
    void clipboardForgetsSecrets() {
        AwsAssumeRolePageState *state = open();
        QQuickItem *copySecret = named("copySecretKey");
        QVERIFY(copySecret);
        QTest::mouseClick(_window, Qt::LeftButton, {}, centreOf(copySecret));
        QCOMPARE(clipboard(), std::pair(QString::fromUtf8(secretKey), true));
        QCOMPARE(copySecret->property("text").toString(), QStringLiteral("Copied"));
        QTRY_COMPARE_WITH_TIMEOUT(clipboard(), std::pair(QString(), false), 5'000);
        QTRY_COMPARE_WITH_TIMEOUT(copySecret->property("text").toString(), QStringLiteral("Copy"),
                                  5'000);

        // The access key ID is no secret: it stays.
        QTest::mouseClick(_window, Qt::LeftButton, {}, centreOf(named("copyAccessKey")));
        QCOMPARE(clipboard(), std::pair(QStringLiteral("ASIAWINDOWTEST"), false));
        QTest::qWait(1'500);
        QCOMPARE(clipboard(), std::pair(QStringLiteral("ASIAWINDOWTEST"), false));

        state->copy(AwsAssumeRolePageState::Copyable::SessionToken);
        QGuiApplication::clipboard()->setText(QStringLiteral("the user's own"));
        QTest::qWait(1'500);
        QCOMPARE(clipboard(), std::pair(QStringLiteral("the user's own"), false));

        // Leaving the program takes a secret off the clipboard before its time.
        auto app = std::make_unique<QuillmereApp>(_signIns.factory(), Settings());
        app->context().clipboard.copySecret(QStringLiteral("at exit"));
        QCOMPARE(clipboard(), std::pair(QStringLiteral("at exit"), true));
        app.reset();
        QCOMPARE(clipboard(), std::pair(QString(), false));
    }

    // Apply waits for credentials, refuses expired ones with a reason in the failure colour
    // and nothing written, and hands the keyboard to Renew.
    void applyNeedsLiveCredentials() {
        const QByteArray before = readFile(credentialsPath());
        auto *empty = new AwsAssumeRolePageState(
            _app->context(), Authorization("token"),
            App("0oa-none", "Nothing", std::nullopt, QStringLiteral("aws-console")),
            AwsRole("arn:aws:iam::123456789012:role/Dev",
                    "arn:aws:iam::123456789012:saml-provider/P"),
            std::nullopt);
        _app->context().navigator.reset(empty);
        QTRY_VERIFY_WITH_TIMEOUT(!empty->failure().isEmpty(), 20'000);
        QTRY_VERIFY(named("applyButton") && !pageMoving());
        QVERIFY(!named("applyButton")->isEnabled());
        named("profileField")->forceActiveFocus();
        for (const char key : {'n', 'o'})
            QTest::keyClick(_window, key);
        QTest::keyClick(_window, Qt::Key_Return);
        QTest::qWait(300);
        QCOMPARE(empty->file()->applyOutcome(), QString());

        AwsAssumeRolePageState *state = open();
        QVERIFY(named("applyButton")->isEnabled());
        _app->context().clock = [] { return QDateTime(QDate(2030, 1, 1), QTime(13, 0), Qt::UTC); };
        QTRY_VERIFY(named("profileField")->hasActiveFocus());
        for (const char key : {'o', 'l', 'd'})
            QTest::keyClick(_window, key);
        QTest::keyClick(_window, Qt::Key_Return);
        _app->context().clock = [] { return QDateTime::currentDateTimeUtc(); };
        QQuickItem *outcome = named("applyOutcome");
        QCOMPARE(outcome->property("text").toString(),
                 QStringLiteral("These credentials have expired: Renew to get new ones"));
        QCOMPARE(outcome->property("color").value<QColor>(), Theme(nullptr).error());
        QTRY_VERIFY(named("renewButton")->hasActiveFocus());
        QTest::qWait(300);
        QCOMPARE(readFile(credentialsPath()), before);
        QVERIFY(state->file()->applyFailed());
    }

    // A refused apply takes the old "Saved" away and says why in the failure colour.
    void refusalReplacesTheOldOutcome() {
        AwsAssumeRolePageState *state = open();
        state->file()->setProfileField(QStringLiteral("fine"));
        state->file()->apply();
        QQuickItem *outcome = named("applyOutcome");
        QTRY_VERIFY_WITH_TIMEOUT(
            outcome->property("text").toString().startsWith("Saved profile [fine]"), 20'000);
        QCOMPARE(outcome->property("color").value<QColor>(), Theme(nullptr).onSurface());
        state->file()->setProfileField(QStringLiteral("bad\nname"));
        state->file()->apply();
        QTRY_VERIFY_WITH_TIMEOUT(outcome->property("text").toString().startsWith("Not saved: "),
                                 20'000);
        QVERIFY(!outcome->property("text").toString().contains("Saved profile"));
        QCOMPARE(outcome->property("color").value<QColor>(), Theme(nullptr).error());
    }

    // Escape in a filled Profile field empties it and keeps the screen and its keys; in the
    // empty field it goes back.
    void escapeInTheProfileField() {
        open();
        QPointer<AwsAssumeRolePageState> state = open(&Navigator::push);
        QQuickItem *profile = named("profileField");
        QTRY_VERIFY(profile->hasActiveFocus());
        for (const char key : {'d', 'e', 'v'})
            QTest::keyClick(_window, key);
        QTest::keyClick(_window, Qt::Key_Escape);
        QTest::qWait(300);
        QVERIFY(!state.isNull());
        QCOMPARE(_app->context().navigator.screens().constLast(), state.data());
        QCOMPARE(state->file()->profileField(), QString());
        QCOMPARE(profile->property("text").toString(), QString());
        QVERIFY(state->credentials()->hasCredentials());
        QVERIFY(profile->hasActiveFocus());
        QTest::keyClick(_window, Qt::Key_Escape);
        QTRY_VERIFY(state.isNull());
    }

    // At the sizes the window is used at, no credential row covers another or leaves its
    // texts and buttons outside itself, and the last one stays clear of the divider; a long
    // line beside Apply widens nothing.
    void rowsStandApart_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1280 x 800") << QSize(1280, 800);
        QTest::newRow("1024 x 600") << QSize(1024, 600);
    }
    void rowsStandApart() {
        QFETCH(QSize, size);
        const QSize before = _window->size();
        const auto restore = qScopeGuard([&] { _window->resize(before); });
        _window->resize(size);
        AwsAssumeRolePageState *state = open();
        QTRY_COMPARE(_window->size(), size);
        // The saved line beside Apply names the whole path of the file. Last of the tests: the
        // role now remembers this profile.
        state->file()->setProfileField(QStringLiteral("wide"));
        state->file()->apply();
        QTRY_VERIFY_WITH_TIMEOUT(state->file()->applyOutcome().startsWith("Saved profile [wide]"),
                                 20'000);
        // The whole token, elided.
        QTest::mouseClick(_window, Qt::LeftButton, {}, centreOf(named("copySessionTokenShow")));
        QTRY_VERIFY2(rowProblems().isEmpty(), qPrintable(rowProblems().join(u"; ")));
    }

    // The secret key and the session token show masked, each with its Show; Copy copies the
    // real value all the same, and its "Copied" moves nothing on the screen.
    void secretsMaskedUntilShown() {
        AwsAssumeRolePageState *state = open();
        const auto valueOf = [this](const char *row) {
            return childNamed(named(row), "value")->property("text").toString();
        };
        for (const char *row : {"secretKeyRow", "sessionTokenRow"})
            QCOMPARE(valueOf(row), QString(16, QChar(0x2022)));
        QCOMPARE(valueOf("accessKeyRow"), QStringLiteral("ASIAWINDOWTEST"));

        const QStringList buttons{
            "copyAccessKey",        "copySecretKey", "copySecretKeyShow", "copySessionToken",
            "copySessionTokenShow", "shellChoice",   "copyEnvironment",   "copyJson",
            "showSecretsSwitch"};
        const auto places = [&] {
            QList<QRectF> rects;
            for (const QString &name : buttons)
                rects.append(sceneRect(named(name.toLatin1().constData())));
            return rects;
        };
        const QList<QRectF> before = places();
        for (const char *copy : {"copySecretKey", "copyEnvironment", "copyJson"}) {
            QTest::mouseClick(_window, Qt::LeftButton, {}, centreOf(named(copy)));
            QTRY_COMPARE(named(copy)->property("text").toString(), QStringLiteral("Copied"));
            QCOMPARE(places(), before);
        }
        QTest::mouseClick(_window, Qt::LeftButton, {}, centreOf(named("copySecretKey")));
        QCOMPARE(clipboard(), std::pair(state->credentials()->secretAccessKey(), true));
        QCOMPARE(valueOf("secretKeyRow"), QString(16, QChar(0x2022)));

        QTest::mouseClick(_window, Qt::LeftButton, {}, centreOf(named("copySecretKeyShow")));
        QTRY_COMPARE(valueOf("secretKeyRow"), state->credentials()->secretAccessKey());
        QCOMPARE(named("copySecretKeyShow")->property("text").toString(), QStringLiteral("Hide"));
        QCOMPARE(valueOf("sessionTokenRow"), QString(16, QChar(0x2022)));
        QCOMPARE(places(), before);
    }
};

QTEST_MAIN(CredentialsWindowTest)
#include "credentials_window_test.moc"
