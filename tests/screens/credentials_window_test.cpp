#include "fakes/fake_https_server.h"
#include "fakes/fake_sign_in.h"
#include "quillmere_app.h"
#include "support/test_ca.h"
#include "support/window_items.h"
#include "views/aws_assume_role_page_state.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <thread>

namespace {

const QByteArray secretKey = "wJalrXUtnFEMI/K7MDENG/bPxRfiCYSECRETKEY";
// 621 characters in all: 13, then 600 of filler, then 8. A row that copies a shortened token
// therefore fails the comparison in keyboard().
const QByteArray sessionToken = "FwoGZXIvYXdzE" + QByteArray(600, 'x') + "TOKENEND";

QByteArray stsAnswer() {
    return "<AssumeRoleWithSAMLResponse xmlns=\"https://sts.amazonaws.com/doc/2011-06-15/\">"
           "<AssumeRoleWithSAMLResult><Credentials><AccessKeyId>ASIAWINDOWTEST</AccessKeyId>"
           "<SecretAccessKey>" +
           secretKey + "</SecretAccessKey><SessionToken>" + sessionToken +
           "</SessionToken><Expiration>2030-01-01T12:00:00.123456Z</Expiration></Credentials>"
           "</AssumeRoleWithSAMLResult></AssumeRoleWithSAMLResponse>";
}

// A file that cannot be opened reads as empty, so a test can poll for content before the file
// exists.
QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QString lockWaitText =
    QStringLiteral("Waiting for another program to finish writing the credentials file\u2026");

// Another process holding the lock beside the credentials file, as the AWS tools' writers
// share it, until release().
class LockHolder {
public:
    explicit LockHolder(const QString &credentialsPath)
        : _release(_folder.filePath(QStringLiteral("release"))) {
        _process.start(QStringLiteral("flock"),
                       {QStringLiteral("--exclusive"), credentialsPath + QStringLiteral(".lock"),
                        QStringLiteral("sh"), QStringLiteral("-c"),
                        QStringLiteral("echo held; while [ ! -e \"$0\" ]; do sleep 0.02; done"),
                        _release});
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
    FakeHttpsServer _portal;
    FakeHttpsServer _sts;
    FakeSignIns _signIns;
    std::unique_ptr<QuillmereApp> _app;
    std::unique_ptr<QQmlApplicationEngine> _engine;
    QQuickWindow *_window = nullptr;
    QStringList _qmlWarnings;
    Settings _settings;

    QString credentialsPath() const { return _files.filePath(QStringLiteral("credentials")); }

    // Opens the screen and waits for its credentials to be drawn.
    AwsAssumeRolePageState *open(void (Navigator::*place)(ScreenState *) = &Navigator::reset) {
        auto *state = new AwsAssumeRolePageState(
            _app->context(), Authorization("token"),
            App("0oa1", "Console", std::nullopt, QStringLiteral("aws-console")),
            AwsRole("arn:aws:iam::123456789012:role/Dev",
                    "arn:aws:iam::123456789012:saml-provider/P"),
            std::nullopt);
        (_app->context().navigator.*place)(state);
        if (!QTest::qWaitFor([this] { return named("accessKeyRow") && !pageMoving(); }, 20'000) ||
            !QTest::qWaitFor([state] { return state->credentials()->hasCredentials(); }, 20'000))
            qWarning("the screen never showed credentials");
        return state;
    }

    // Null when no visible item has the name, which open() relies on while it polls.
    QQuickItem *named(const char *name) const {
        return visibleChildNamed(_window->contentItem(), name);
    }

    // A page is recognised by having a "screen" property; while it slides in or out its x differs
    // from 0.
    bool pageMoving() const {
        for (QQuickItem *item : visualTree(_window->contentItem()))
            if (item->property("screen").isValid() && item->isVisible() && item->x() != 0)
                return true;
        return false;
    }

    // A tooltip popup shown anywhere in the window.
    bool tooltipShown() const {
        // The popup's item class is private to Qt Quick, so it is matched by name instead of by a
        // cast. Any popup counts, not just tooltips.
        for (QQuickItem *item : visualTree(_window->contentItem()))
            if (QByteArray(item->metaObject()->className()).contains("PopupItem") &&
                item->isVisible() && item->opacity() > 0)
                return true;
        return false;
    }

    // Scene coordinates are what QTest::mouseMove() takes when it is given a window.
    QPoint centreOf(const QQuickItem *item) const {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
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

        // Back from the field to the rows: session token, secret key, access key.
        for (const QByteArray &value : {sessionToken, secretKey, QByteArray("ASIAWINDOWTEST")}) {
            QTest::keyClick(_window, Qt::Key_Backtab);
            QGuiApplication::clipboard()->setText(QStringLiteral("before"));
            QTest::keyClick(_window, Qt::Key_C, Qt::ControlModifier);
            QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromUtf8(value));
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
        // The title follows the change of visibility through the event loop, hence the polling
        // here and after restoring.
        QTRY_VERIFY2(_window->title().startsWith("expires in"), qPrintable(_window->title()));
        QVERIFY(_window->title().endsWith("Quillmere"));
        _window->setVisibility(QWindow::Windowed);
        QTRY_COMPARE(_window->title(), QStringLiteral("Quillmere"));
    }
};

// The class with Q_OBJECT lives in this source file, so its moc output has to be included after
// it.
QTEST_MAIN(CredentialsWindowTest)
#include "credentials_window_test.moc"
