#include "gui/quillmere_app.h"
#include "gui/theme/color_math.h"
#include "gui/theme/desktop_color_scheme.h"
#include "support/fake_sign_in.h"
#include "support/own_session_bus.h"
#include "support/window_items.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

namespace {

const QRgb lightSurface = 0xFFFFFBFF;
const QRgb darkSurface = 0xFF1D1B1E;

const QString portalName = QStringLiteral("org.freedesktop.portal.Desktop");

// The stand-in portal on the session bus, with its value; stopped when it goes. start returns
// once this process has been told that the portal took its name, and the portal is gone once
// told that it gave the name up: a scheme made while an earlier portal's leaving is still on
// its way takes that leaving for its own portal's and drops every change after it.
class AppearancePortal {
public:
    AppearancePortal()
        : _watcher(portalName, QDBusConnection::sessionBus()),
          _taken(&_watcher, &QDBusServiceWatcher::serviceRegistered),
          _givenUp(&_watcher, &QDBusServiceWatcher::serviceUnregistered) {}
    ~AppearancePortal() {
        if (_process.state() == QProcess::NotRunning)
            return;
        _process.closeWriteChannel();
        if (!_process.waitForFinished(5'000))
            _process.kill();
        _process.waitForFinished();
        // Nothing to fail in a destructor: a next portal would then find the bus unsettled.
        (void)QTest::qWaitFor([this] { return !_givenUp.isEmpty(); }, 10'000);
    }
    // options: --read-only (a portal before version 2), --slow (each read answered late).
    bool start(int value, const QStringList &options = {}) {
        const QStringList arguments =
            QStringList{
                QStringLiteral(QUILLMERE_SOURCE_DIR "/tests/gui/theme/appearance_portal.py"),
                QString::number(value)} +
            options;
        _process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        _process.start(QStringLiteral("/usr/bin/python3"), arguments);
        return _process.waitForStarted() && _process.waitForReadyRead(10'000) &&
               _process.readLine().trimmed() == "ready" &&
               QTest::qWaitFor([this] { return !_taken.isEmpty(); }, 10'000);
    }
    // A new value, or "other" for a change of another key.
    void announce(const QByteArray &line) {
        _process.write(line + '\n');
        _process.waitForBytesWritten();
    }

private:
    QProcess _process;
    QDBusServiceWatcher _watcher;
    QSignalSpy _taken;
    QSignalSpy _givenUp;
};

Settings withColorScheme(ColorSchemeChoice choice) {
    Settings settings;
    settings.colorScheme = choice;
    return settings;
}

} // namespace

// The desktop's light or dark preference, read from a stand-in portal of the test's own on a
// session bus of its own, and the whole window drawn in it.
class DesktopColorSchemeTest : public QObject {
    Q_OBJECT

    FakeSignIns _signIns;

    // The window's own colour and the Material theme its title bar's controls are drawn in.
    // The WCAG contrast ratio of the action button's label on its circle.
    static double actionLabelContrast(QQuickWindow *window) {
        QQuickItem *button = childNamed(window->contentItem(), "actionButton");
        QQuickItem *circle = childNamed(window->contentItem(), "actionCircle");
        if (!button || !circle)
            return 0;
        const auto luminance = [](const QVariant &colour) {
            return color_math::yFromLstar(color_math::lstarFromArgb(colour.value<QColor>().rgb())) /
                   100.0;
        };
        const double label =
            luminance(button->property("contentItem").value<QQuickItem *>()->property("color"));
        const double fill = luminance(circle->property("color"));
        return (std::max(label, fill) + 0.05) / (std::min(label, fill) + 0.05);
    }

    static std::pair<QRgb, int> drawnIn(QQuickWindow *window) {
        QQuickItem *titleBar = childNamed(window->contentItem(), "titleBar");
        if (!titleBar)
            return {0, -1};
        QQmlExpression theme(qmlContext(titleBar), titleBar, QStringLiteral("Material.theme"));
        return {window->color().rgba(), theme.evaluate().toInt()};
    }

private slots:
    // The portal's values: 0 no preference, 1 dark, 2 light; anything else, or no portal,
    // is light. A portal before version 2 is read with Read.
    void readsThePreference_data() {
        QTest::addColumn<int>("value"); // -1: no portal on the bus
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("prefersDark");
        QTest::newRow("dark") << 1 << false << true;
        QTest::newRow("light") << 2 << false << false;
        QTest::newRow("no preference") << 0 << false << false;
        QTest::newRow("unknown value") << 7 << false << false;
        QTest::newRow("dark, from an old portal") << 1 << true << true;
        QTest::newRow("no portal") << -1 << false << false;
    }
    void readsThePreference() {
        QFETCH(int, value);
        QFETCH(bool, readOnly);
        QFETCH(bool, prefersDark);
        AppearancePortal portal;
        if (value >= 0)
            QVERIFY(portal.start(value, readOnly ? QStringList{"--read-only"} : QStringList{}));
        const DesktopColorScheme scheme;
        QTRY_COMPARE(scheme.prefersDark(), prefersDark);
    }

    // A portal slower than the window's first wait is still heard: the window turns then, from
    // a portal of either version.
    void aLateAnswerCounts_data() {
        QTest::addColumn<QStringList>("options");
        QTest::newRow("ReadOne") << QStringList{"--slow"};
        QTest::newRow("Read only") << QStringList{"--slow", "--read-only"};
    }
    void aLateAnswerCounts() {
        QFETCH(QStringList, options);
        AppearancePortal portal;
        QVERIFY(portal.start(1, options));
        const DesktopColorScheme scheme;
        QVERIFY(!scheme.prefersDark());
        QTRY_VERIFY_WITH_TIMEOUT(scheme.prefersDark(), 10'000);
    }

    // A change on the desktop is followed at once; other settings change nothing.
    void followsChanges() {
        AppearancePortal portal;
        QVERIFY(portal.start(2));
        const DesktopColorScheme scheme;
        QSignalSpy changes(&scheme, &DesktopColorScheme::prefersDarkChanged);
        QVERIFY(!scheme.prefersDark());
        portal.announce("1");
        QTRY_VERIFY(scheme.prefersDark());
        portal.announce("other");
        portal.announce("1");
        portal.announce("0");
        QTRY_VERIFY(!scheme.prefersDark());
        QCOMPARE(changes.size(), 2);
    }

    // The whole window turns with the desktop, every control with it, and the setting
    // overrides the desktop either way, whatever the style's own variable says.
    void theWindowFollows_data() {
        QTest::addColumn<ColorSchemeChoice>("choice");
        QTest::addColumn<int>("desktop");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("followsChanges");
        QTest::newRow("system, dark") << ColorSchemeChoice::System << 1 << true << true;
        QTest::newRow("system, light") << ColorSchemeChoice::System << 2 << false << true;
        QTest::newRow("light on a dark desktop") << ColorSchemeChoice::Light << 1 << false << false;
        QTest::newRow("dark on a light desktop") << ColorSchemeChoice::Dark << 2 << true << false;
    }
    void theWindowFollows() {
        QFETCH(ColorSchemeChoice, choice);
        QFETCH(int, desktop);
        QFETCH(bool, dark);
        QFETCH(bool, followsChanges);
        AppearancePortal portal;
        QVERIFY(portal.start(desktop));
        // The style's variable asks for the opposite: it must not win anywhere.
        qputenv("QT_QUICK_CONTROLS_MATERIAL_THEME", dark ? "Light" : "Dark");
        QuillmereApp app(_signIns.factory(), withColorScheme(choice));
        QQmlApplicationEngine engine;
        QQuickWindow *window = app.load(engine);
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const std::pair<QRgb, int> light{lightSurface, 0};    // Material.Light
        const std::pair<QRgb, int> darkDrawn{darkSurface, 1}; // Material.Dark
        QTRY_COMPARE(drawnIn(window), dark ? darkDrawn : light);
        QCOMPARE(app.theme().dark(), dark);
        // Login reads on its button in either scheme: the style's white label was 1.7:1 on the
        // dark scheme's light button.
        QVERIFY2(actionLabelContrast(window) >= 4.5,
                 qPrintable(QString::number(actionLabelContrast(window))));

        portal.announce(desktop == 1 ? "2" : "1");
        if (followsChanges) {
            QTRY_COMPARE(drawnIn(window), dark ? light : darkDrawn);
            QTRY_VERIFY(actionLabelContrast(window) >= 4.5);
        } else {
            QTest::qWait(300);
            QCOMPARE(drawnIn(window), dark ? darkDrawn : light);
        }
        qunsetenv("QT_QUICK_CONTROLS_MATERIAL_THEME");
    }
};

// The tests run again under a session bus of their own, made and ended by dbus-run-session.
int main(int argc, char *argv[]) {
    runUnderOwnSessionBus(argc, argv);
    QGuiApplication application(argc, argv);
    DesktopColorSchemeTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "desktop_color_scheme_test.moc"
