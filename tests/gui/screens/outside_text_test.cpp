/*
 * Opens the grid, role list and Credentials screens in a window while the portal, STS and settings
 * supply text with tags in it, then checks how that text is drawn. Two checks work together: the
 * width of each shown text holding a bold tag is compared with the same text laid out plainly, and
 * a local image server records whether a tag's picture was requested. The environment is set once,
 * before the first ScreenFixture is made, and each test gets a fresh fixture and window. The
 * sights run in order, because a tooltip sight hovers over the screen the sight before it left
 * open.
 */
#include "gui/screens/app_list/app_list_page_state.h"
#include "gui/screens/credentials/aws_assume_role_page_state.h"
#include "gui/screens/role_list/aws_role_list_page_state.h"
#include "screen_fixture.h"
#include "support/http_stand_in.h"
#include "support/sts_answers.h"
#include "support/test_files.h"
#include "support/window_items.h"

#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Puts the list under "data", the envelope the portal's answers in this test share.
QByteArray json(const QJsonArray &data) {
    return QJsonDocument(QJsonObject{{"data", data}}).toJson(QJsonDocument::Compact);
}

// Maps from the item's own coordinates, where its corner is (0, 0), to those of the scene, which
// mouse positions in the window use.
QRectF sceneRect(const QQuickItem *item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

} // namespace

// Names from the portal, readable account names, a server's refusal and the credentials file's
// path reach the window as text that may look like markup: every screen draws them as the text
// they are, tooltips too. An <img> in them fetches nothing and <b> makes nothing bold.
class OutsideTextTest : public QObject {
    Q_OBJECT

    TestCa _ca;
    // Holds the credentials file and also serves as HOME, so the user's own files stay out of the
    // run.
    QTemporaryDir _files;
    // Started once for the whole run. Only its answer changes, so a sight must set the answer it
    // needs before its screen asks.
    HttpStandIn _sts;
    // Where an image in a name would be fetched from.
    HttpStandIn _images;
    // Made anew by init() for each test. _plain is created through this fixture's engine, so it
    // has to be destroyed first.
    std::unique_ptr<ScreenFixture> _f;
    // Taken from _f in init() and not deleted here; it is of use only between init() and
    // cleanup().
    QQuickWindow *_window = nullptr;
    // A text item that lays out as plain text whatever it holds: the measure of the others.
    std::unique_ptr<QQuickItem> _plain;

    // Makes the path absolute against the image server, so the tag can be fetched from any base
    // URL. The server must be started first, since its address becomes part of the tag.
    QString imageTag(const char *path) const {
        return uR"(<img src="%1">)"_s.arg(
            _images.baseUrl().resolved(QUrl(QString::fromLatin1(path))).toString());
    }

    // Keeps the paths alone, in the order of arrival and with repeats, so callers can look for
    // "/probe.png" without knowing the server's address.
    QStringList imagePaths() const {
        QStringList paths;
        for (const HttpStandIn::Request &request : _images.requests())
            paths.append(request.url.path());
        return paths;
    }

    // The second argument picks the Navigator method: push puts the screen above the present one,
    // while the first sight passes reset to begin with its screen alone.
    void show(ScreenState *screen, void (Navigator::*place)(ScreenState *) = &Navigator::push) {
        (_f->navigator().*place)(screen);
        settle();
        // Waits for both the page and its data, because texts read earlier could be those of the
        // loading state. A failed check here returns from show() only, and the test function
        // carries on.
        QTRY_VERIFY_WITH_TIMEOUT(settledPageOf(_window, _f->top()) && !_f->top()->isLoading(),
                                 20'000);
    }

    // Rests the pointer on the item, as a user does to read what it cuts.
    void hover(const QQuickItem *item) {
        // Must come first: sceneRect() reads through the pointer, and a lookup by name may have
        // found nothing.
        QVERIFY(item);
        const QPoint centre = sceneRect(item).center().toPoint();
        QTest::mouseMove(_window, centre);
        // The second position differs by a few pixels, so the pointer moves over the item even if
        // it already rested at the centre.
        QTest::mouseMove(_window, centre + QPoint(2, 1));
    }

    // Collects the text items to be judged, tooltips included. The class is matched by name, which
    // also accepts its subclasses. isVisible() already takes hidden ancestors into account, while
    // opacity() is the item's own value.
    QList<QQuickItem *> shownTexts() const {
        QList<QQuickItem *> texts;
        for (QQuickItem *item : visualTree(_window->contentItem()))
            if (item->inherits("QQuickText") && item->isVisible() && item->opacity() > 0)
                texts.append(item);
        return texts;
    }

    // Climbs from the item itself through its visual parents. A tooltip is a popup, so its text
    // has a popup item above it; reaching the root without one gives false.
    static bool inPopup(const QQuickItem *item) {
        for (; item; item = item->parentItem())
            if (item->inherits("QQuickPopupItem"))
                return true;
        return false;
    }

    // Each of the texts is within a shown text item, in a tooltip when asked.
    bool allShown(const QStringList &wanted, bool inTooltip) const {
        // Compares the text property, which holds the source string whatever way it is drawn. This
        // therefore proves only that the text arrived; drawnAsMarkup() judges how it looks.
        QList<QQuickItem *> texts = shownTexts();
        if (inTooltip)
            texts.removeIf([](const QQuickItem *item) { return !inPopup(item); });
        // One item may satisfy several wanted texts, and a longer text counts if it contains the
        // wanted one. An empty list is satisfied at once.
        for (const QString &text : wanted)
            if (std::none_of(texts.begin(), texts.end(), [&](const QQuickItem *item) {
                    return item->property("text").toString().contains(text);
                }))
                return false;
        return true;
    }

    // Every shown text that holds a tag but is not as wide as that very text laid out plainly,
    // as lines: markup drops its tags and draws an image in the place of <img>.
    QStringList drawnAsMarkup() const {
        // For example, "<b>bold</b>" is 11 characters wide as plain text but only 4 as markup, so
        // the two widths differ clearly.
        QStringList found;
        for (const QQuickItem *item : shownTexts()) {
            const QString text = item->property("text").toString();
            // Texts without the tag are skipped. The outside names in this test all hold it, so
            // they are all measured.
            if (!text.contains(u"<b>"))
                continue;
            // The width depends on the font, so the measuring item takes the font of the item it
            // is compared with.
            _plain->setProperty("font", item->property("font"));
            _plain->setProperty("text", text);
            // The implicit width is that of the uncut text, so an elided name can be measured too.
            // It includes the padding, which _plain does not have.
            const qreal width = item->implicitWidth() - item->property("leftPadding").toReal() -
                                item->property("rightPadding").toReal();
            // One pixel of difference is allowed for rounding.
            if (qAbs(width - _plain->implicitWidth()) > 1)
                found.append(u"'%1' (%2) is %3 px wide, as text %4 px"_s.arg(text.left(60))
                                 .arg(item->objectName())
                                 .arg(width)
                                 .arg(_plain->implicitWidth()));
        }
        return found;
    }

private slots:
    void initTestCase() {
        QVERIFY(_ca.isValid());
        QVERIFY(_files.isValid());
        QVERIFY(_sts.start(_ca));
        QVERIFY(_images.startPlain());
        // A credentials file in a folder whose name looks like markup, with a line the AWS
        // tools cannot read: the screen names the file.
        const QString folder = _files.filePath(u"<b>bold"_s);
        QVERIFY(QDir().mkpath(folder));
        // The second line is neither a section heading nor a "key = value" pair, which makes the
        // file unreadable for the AWS tools.
        QVERIFY(writeFile(folder + u"/credentials"_s, "[default]\n<b>bold</b>\n"));
        // Has to follow the start of _sts, whose address it passes on, and come before init()
        // builds the application's objects.
        qputenv("AWS_ENDPOINT_URL_STS", _sts.baseUrl().toString().toUtf8());
        qputenv("AWS_SHARED_CREDENTIALS_FILE", (folder + u"/credentials"_s).toUtf8());
        qputenv("HOME", _files.path().toUtf8());
        // Values from the shell that runs the test must not take the place of the file above.
        for (const char *name : {"AWS_ACCESS_KEY_ID", "AWS_SECRET_ACCESS_KEY", "AWS_PROFILE"})
            qunsetenv(name);
    }

    void init() {
        _f = std::make_unique<ScreenFixture>(_ca);
        QVERIFY(_f->start());
        _window = _f->openWindow();
        QVERIFY(_window);
        QVERIFY(QTest::qWaitForWindowExposed(_window));
        // Small enough that a long name is cut, and shown whole in its tooltip.
        _window->resize(1024, 600);
        QQmlComponent plain(_f->engine.get());
        // The item gets no parent, so it is not in the window's tree and shownTexts() does not
        // return it.
        plain.setData("import QtQuick\nText { textFormat: Text.PlainText }", QUrl());
        _plain.reset(qobject_cast<QQuickItem *>(plain.create()));
        QVERIFY(_plain);
    }
    void cleanup() {
        // Goes before the fixture that holds the engine it was made with.
        _plain.reset();
        _f.reset();
        settle();
    }

    // Prepares the answers, walks through the sights collecting problems, and ends with a control
    // image that shows the fetch check can detect a fetch.
    void namesAreDrawnAsText() {
        const QString markup = imageTag("/probe.png") + u"<b>bold</b>"_s;
        const QString appName =
            u"Payments production, Europe and the rest of the world "_s + markup;
        const QString accountName = markup + u" accounts"_s;
        // An ARN's role name ends at its last slash; a value that is no ARN is its own name.
        const QString arn = u"arn:aws:iam::123456789012:role/<b>bold"_s;
        const QString notAnArn = markup;
        const App app(u"0oa1"_s, appName, std::nullopt, u"aws-console"_s);
        const Authorization signedIn(u"token"_s);

        _f->context().settings.accountNames.insert(u"123456789012"_s, accountName);
        _f->portal.setAnswerFor(
            "/app/v1/my-apps", 200,
            json({QJsonObject{
                {"id", "0oa1"},
                {"name", appName},
                {"iconUrl", QJsonValue()},
                {"app", QJsonObject{{"id", "aws-console"}, {"url", "u"}, {"name", "m"}}}}}));
        // Each value is a role and its provider joined by a comma. The second has plain markup
        // where the role's ARN belongs.
        _f->portal.setAnswerFor(
            "/app/v1/my-apps/0oa1/attributes", 200,
            json({QJsonObject{
                {"name", "https://aws.amazon.com/SAML/Attributes/Role"},
                {"value",
                 QJsonArray{arn + u",arn:aws:iam::123456789012:saml-provider/P"_s,
                            notAnArn + u",arn:aws:iam::123456789012:saml-provider/P"_s}}}}));
        _f->portal.setAnswerFor("/app/v1/my-apps/0oa1/saml-assertion", 200,
                                R"({"data":"PHNhbWxwOlJlc3BvbnNlLz4="})");
        // Remembered before the first screen is made, so that its recent roles have a row to draw.
        _f->context().recentRoles.remember(
            {.appId = u"0oa1"_s,
             .appName = appName,
             .roleArn = arn,
             .principalArn = u"arn:aws:iam::123456789012:saml-provider/P"_s,
             .durationSeconds = std::nullopt,
             .profile = u"dev"_s,
             .keepFresh = false});

        const auto granted = [this] {
            _sts.setAnswer(200,
                           "<AssumeRoleWithSAMLResponse xmlns=\"https://sts.amazonaws.com/doc/"
                           "2011-06-15/\"><AssumeRoleWithSAMLResult><Credentials><AccessKeyId>"
                           "ASIATEXT</AccessKeyId><SecretAccessKey>s</SecretAccessKey>"
                           "<SessionToken>t</SessionToken><Expiration>2030-01-01T12:00:00Z"
                           "</Expiration></Credentials></AssumeRoleWithSAMLResult>"
                           "</AssumeRoleWithSAMLResponse>",
                           "text/xml");
        };
        // Escaped because the message travels inside XML, where a raw tag would be an element;
        // parsing turns it back into the tag.
        const auto refused = [this, &markup] {
            _sts.setAnswer(403, stsErrorAnswer("AccessDenied", markup.toHtmlEscaped().toUtf8()),
                           "text/xml");
        };
        // Looks the item up when called, so a sight finds it in the screen shown at that time.
        const auto named = [this](const char *name) {
            return visibleChildNamed(_window->contentItem(), name);
        };

        // One step of the walk: bringUp acts, then all the texts in shows must appear, within a
        // tooltip if inTooltip is set.
        struct Sight {
            const char *what;
            std::function<void()> bringUp;
            QStringList shows;
            bool inTooltip = false;
        };
        // The order matters: each screen is pushed over the last, and each hover needs the screen
        // named just before it.
        const QList<Sight> sights{
            {"the application grid and the recent roles",
             [&] { show(new AppListPageState(_f->context(), signedIn), &Navigator::reset); },
             {appName, u"<b>bold · 123456789012"_s, accountName}},
            {"a cut application name's tooltip", [&] { hover(named("appTile")); }, {appName}, true},
            {"the role list",
             [&] { show(new AwsRoleListPageState(_f->context(), signedIn, app)); },
             {u"Roles of "_s + appName, accountName + u" · 123456789012"_s, u"<b>bold"_s, arn,
              notAnArn}},
            {"the cut title's tooltip",
             [&] { hover(named("screenTitle")); },
             {u"Roles of "_s + appName},
             true},
            {"Credentials",
             [&] {
                 granted();
                 show(new AwsAssumeRolePageState(
                     _f->context(), signedIn, app,
                     AwsRole(arn, u"arn:aws:iam::123456789012:saml-provider/P"_s), 3600));
             },
             {u"<b>bold · "_s + accountName, appName, u"<b>bold/credentials"_s}},
            {"Credentials refused",
             [&] {
                 refused();
                 show(new AwsAssumeRolePageState(
                     _f->context(), signedIn, app,
                     AwsRole(notAnArn, u"arn:aws:iam::123456789012:saml-provider/P"_s), 3600));
             },
             {notAnArn, u"AccessDenied: "_s + markup}},
        };

        // Problems are gathered, so one run reports on all the sights instead of stopping at the
        // first bad one.
        QStringList problems;
        for (const Sight &sight : sights) {
            sight.bringUp();
            // Polls for up to 5 seconds, since a tooltip opens some time after the pointer comes
            // to rest.
            if (!QTest::qWaitFor([&] { return allShown(sight.shows, sight.inTooltip); }, 5'000))
                problems.append(u"%1: not all of '%2' shown"_s.arg(QString::fromLatin1(sight.what),
                                                                   sight.shows.join(u"', '"_s)));
            for (const QString &problem : drawnAsMarkup())
                problems.append(QString::fromLatin1(sight.what) + u": "_s + problem);
            // Parks the pointer in the bottom left corner, (1, 599) at a height of 600, so it no
            // longer rests on the hovered item when the next sight begins.
            QTest::mouseMove(_window, QPoint(1, _window->height() - 1));
        }

        // A text drawn as markup would have asked by now: one that is asks for its image.
        QQmlComponent markupText(_f->engine.get());
        // A Text without a textFormat detects markup by itself, so this one does fetch its image.
        // Without that proof, a missing "/probe.png" could just mean that no image can be fetched
        // here.
        markupText.setData("import QtQuick\nText {}", QUrl());
        std::unique_ptr<QObject> control(markupText.createWithInitialProperties(
            {{u"text"_s, imageTag("/control.png")},
             {u"parent"_s, QVariant::fromValue(_window->contentItem())}}));
        QTRY_VERIFY_WITH_TIMEOUT(imagePaths().contains(u"/control.png"), 10'000);
        if (imagePaths().contains(u"/probe.png"))
            problems.append(u"a name's image was fetched"_s);
        for (const QString &problem : problems)
            qWarning().noquote() << problem;
        QVERIFY(problems.isEmpty());
    }
};

// The application object comes first because the test's members include servers and later windows,
// which need it; it is also destroyed last.
int main(int argc, char *argv[]) {
    QGuiApplication application(argc, argv);
    OutsideTextTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "outside_text_test.moc"
