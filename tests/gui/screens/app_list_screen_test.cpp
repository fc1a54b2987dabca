#include "gui/screens/app_list/app_list_page_state.h"
#include "gui/screens/credentials/aws_assume_role_page_state.h"
#include "gui/screens/role_list/aws_role_list_page_state.h"
#include "gui/screens/welcome/welcome_page_state.h"
#include "screen_fixture.h"
#include "support/screen_kinds.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>

namespace {

// The template id goes into the nested "app" object and decides whether the entry becomes a tile:
// "aws-console" does, "bookmark" does not. The outer id is the one that appears in the portal's
// paths.
QJsonObject appEntry(const QString &id, const QString &templateId,
                     const QJsonValue &iconUrl = QJsonValue::Null) {
    return QJsonObject{{"id", id},
                       {"name", "App " + id},
                       {"iconUrl", iconUrl},
                       {"app", QJsonObject{{"id", templateId}, {"url", "u"}, {"name", "n"}}}};
}

QByteArray answer(const QJsonArray &entries) {
    return QJsonDocument(QJsonObject{{"data", entries}}).toJson(QJsonDocument::Compact);
}

// The bookmark in the middle makes tile numbers differ from positions in the answer: c3 is the
// third entry but tile 1. A test that opens tile 1 thus notices if the unfiltered list is indexed.
const QByteArray threeApps = answer(
    {appEntry("a1", "aws-console"), appEntry("b2", "bookmark"), appEntry("c3", "aws-console")});

// Derives the other fields from the role and account, so that a test can tell which role it got.
// Account 222222222222 with role "Payer" gives app id "0oaPayer", app name "Console Payer" and the
// ARN arn:aws:iam::222222222222:role/Payer.
RecentRole recentRole(const QString &account, const QString &role, const QString &profile,
                      std::optional<qint64> durationSeconds = std::nullopt) {
    return {.appId = "0oa" + role,
            .appName = "Console " + role,
            .roleArn = QStringLiteral("arn:aws:iam::%1:role/%2").arg(account, role),
            .principalArn = QStringLiteral("arn:aws:iam::%1:saml-provider/P").arg(account),
            .durationSeconds = durationSeconds,
            .profile = profile};
}

// Joins the two texts of a row into one string, such as "Ops · 111111111111 | Console Ops ·
// profile ops", so one comparison covers order, title and detail. Both columns come from the same
// model and so have the same length.
QStringList describe(AppListPageState *state) {
    const QStringList titles = column(state->recentRoles(), RecentRoleRow::TitleRole);
    const QStringList details = column(state->recentRoles(), RecentRoleRow::DetailRole);
    QStringList shown;
    for (int i = 0; i < titles.size(); ++i)
        shown.append(titles[i] + " | " + details[i]);
    return shown;
}

// The names in the order shown, after the choice of AWS entries and the filter.
QStringList names(AppListPageState *state) {
    return column(state->rows(), AppRow::NameRole);
}

} // namespace

// Each test function, and each of its data rows, gets a new fixture from init(), so answers,
// request counts and remembered roles do not carry over.
class AppListScreenTest : public QObject {
    Q_OBJECT

    TestCa _ca;
    std::unique_ptr<ScreenFixture> _f;

    // Puts the page at the bottom of the stack, which from then on owns it: a logout destroys it,
    // so tests that log out hold it in a QPointer. The fetch may still be out on return; callers
    // wait for isLoading() to go false before they read tiles.
    AppListPageState *openAppList() {
        auto *state = new AppListPageState(_f->context(), Authorization("token"));
        _f->navigator().reset(state);
        settle();
        return state;
    }

private slots:
    void init() {
        _f = std::make_unique<ScreenFixture>(_ca);
        QVERIFY(_f->start());
    }
    void cleanup() {
        _f.reset();
        settle();
    }

    // The indicator is on from the first moment, stays on while the answer is out, and goes off
    // with the tiles already in place.
    void loadingCoversTheWholeFetch() {
        _f->portal.setAnswerFor("/app/v1/my-apps", 200, threeApps);
        // Set before the page opens; otherwise the answer could arrive before the first check of
        // isLoading().
        _f->portal.setHolding(true);
        AppListPageState *state = openAppList();
        QVERIFY(state->isLoading());
        // One held request shows that the fetch has reached the portal, so the checks below see a
        // page that waits for an answer and not one that has yet to ask.
        QTRY_COMPARE_WITH_TIMEOUT(_f->portal.heldCount(), 1, 20'000);
        QCoreApplication::processEvents();
        QVERIFY(state->isLoading());
        QVERIFY(names(state).isEmpty());

        QStringList namesWhenDone;
        // Takes the names at the moment the signal is sent. If the page switched the indicator off
        // before filling its rows, this list would be empty although the final state looked right.
        connect(state, &ScreenState::isLoadingChanged, this, [&] { namesWhenDone = names(state); });
        _f->portal.releaseHeld();
        QTRY_VERIFY_WITH_TIMEOUT(!state->isLoading(), 20'000);
        QCOMPARE(namesWhenDone, (QStringList{"App a1", "App c3"}));
    }

    // A failure says what happened and offers Retry; "nothing assigned" is said only when the
    // portal listed nothing.
    void tiles_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("failure"); // the reason, or a part of it
        QTest::addColumn<bool>("canRetry");
        QTest::newRow("first and third are consoles, in order")
            << 200 << threeApps << QStringList{"App a1", "App c3"} << "" << false;
        // The body is the valid one, so the status alone must cause the failure. 204 is in the
        // list because it is a success status too, yet only 200 is accepted here.
        for (int status : {403, 404, 500, 204})
            QTest::addRow("status %d with a valid body", status)
                << status << threeApps << QStringList{}
                << QStringLiteral("The portal at 127.0.0.1 answered with HTTP status %1")
                       .arg(status)
                << true;
        QTest::newRow("status 401 asks for a new sign-in")
            << 401 << threeApps << QStringList{}
            << "The portal at 127.0.0.1 did not accept the sign-in (HTTP status 401); log out and "
               "sign in "
               "again"
            << true;
        QJsonObject noUrl = appEntry("b2", "aws-console");
        // One malformed entry fails the whole answer: a1 is complete, and still no tile is
        // expected, so a shortened list is never shown as if it were the full one.
        noUrl["app"] = QJsonObject{{"id", "aws-console"}, {"name", "n"}};
        QTest::newRow("one entry without its nested url")
            << 200 << answer({appEntry("a1", "aws-console"), noUrl}) << QStringList{}
            << "could not be read" << true;
        QTest::newRow("not JSON") << 200 << QByteArray("<html>") << QStringList{}
                                  << "could not be read" << true;
        QTest::newRow("data null") << 200 << QByteArray(R"({"data":null})") << QStringList{}
                                   << "could not be read" << true;
        QTest::newRow("nothing assigned") << 200 << answer({}) << QStringList{}
                                          << "No AWS applications are assigned to you." << false;
        // Gives the same text as an empty list, without Retry, since the portal did answer and
        // asking again would not help.
        QTest::newRow("nothing but other kinds")
            << 200 << answer({appEntry("b2", "bookmark")}) << QStringList{}
            << "No AWS applications are assigned to you." << false;
    }
    void tiles() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, expected);
        QFETCH(QString, failure);
        QFETCH(bool, canRetry);
        _f->portal.setAnswerFor("/app/v1/my-apps", status, body);
        AppListPageState *state = openAppList();
        QTRY_VERIFY_WITH_TIMEOUT(!state->isLoading(), 20'000);
        QCOMPARE(names(state), expected);
        QVERIFY2(saysFailure(state, failure, canRetry), qPrintable(state->failure()));
        // An empty grid after a failure or an empty answer must not be blamed on the filter.
        QCOMPARE(state->noMatch(), QString());
        // Exactly one request: a failed fetch is not repeated until Retry is pressed.
        QCOMPARE(_f->paths(), QStringList{"/app/v1/my-apps"});
    }

    // Retry fetches again and, once the portal answers, shows the tiles and no reason; a
    // second Retry while the first is out sends nothing more.
    void retryAfterAFailure() {
        _f->portal.setAnswerFor("/app/v1/my-apps", 503, "{}");
        AppListPageState *state = openAppList();
        QTRY_VERIFY_WITH_TIMEOUT(!state->isLoading(), 20'000);
        QVERIFY(state->canRetry());

        _f->portal.setAnswerFor("/app/v1/my-apps", 200, threeApps);
        // Keeps the first Retry unanswered, so the second call below meets a fetch that is still
        // out.
        _f->portal.setHolding(true);
        state->retry();
        // Both change within the call to retry(): the old reason must not stay beside the loading
        // indicator.
        QVERIFY(state->isLoading());
        QCOMPARE(state->failure(), QString());
        state->retry();
        QTRY_COMPARE_WITH_TIMEOUT(_f->portal.heldCount(), 1, 20'000);
        _f->portal.releaseHeld();
        QTRY_VERIFY_WITH_TIMEOUT(!state->isLoading(), 20'000);
        QCOMPARE(names(state), (QStringList{"App a1", "App c3"}));
        QCOMPARE(state->failure(), QString());
        QVERIFY(!state->canRetry());
        // The failed fetch and one Retry; had the second press been sent as well, there would be
        // three.
        QCOMPARE(_f->portal.requests().size(), 2);
    }

    // Logout works from a shown failure.
    void logoutFromAFailure() {
        _f->portal.setAnswerFor("/app/v1/my-apps", 500, "{}");
        // Logout destroys the page, and a QPointer turns null then, where a plain pointer would
        // dangle.
        QPointer<AppListPageState> state = openAppList();
        QTRY_VERIFY_WITH_TIMEOUT(!state->isLoading(), 20'000);
        QVERIFY(!state->failure().isEmpty());
        state->logout();
        settle();
        QVERIFY(state.isNull());
        QCOMPARE(_f->kinds(), Kinds{Kind::WelcomePage});
        // The reason belonged to the list page and must not follow the user to the Welcome screen.
        QCOMPARE(_f->top()->failure(), QString());
    }

    // Application names, any part, in any case; the tiles shown are the ones that open.
    void filter_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("noMatch");
        const QStringList all{"AWS Development", "AWS Production", "Sandbox", "Zürich Analytics"};
        QTest::newRow("empty") << "" << all << "";
        QTest::newRow("spaces only") << "   " << all << "";
        QTest::newRow("part of a word") << "prod" << QStringList{"AWS Production"} << "";
        QTest::newRow("other case") << "SANDBOX" << QStringList{"Sandbox"} << "";
        // The space at the end is dropped before matching, as are those around "box" below.
        QTest::newRow("shared part")
            << "aws " << QStringList{"AWS Development", "AWS Production"} << "";
        QTest::newRow("spaces around") << "  box " << QStringList{"Sandbox"} << "";
        QTest::newRow("no match") << "billing" << QStringList{}
                                  << "No application matches the filter.";
        // "a1" is the id of AWS Development, but no name contains it.
        QTest::newRow("id is not the name")
            << "a1" << QStringList{} << "No application matches the filter.";
        // Accents count for nothing, typed or not, composed or not.
        QTest::newRow("without the accent") << "zurich" << QStringList{"Zürich Analytics"} << "";
        QTest::newRow("accent in upper case") << "ZÜRICH" << QStringList{"Zürich Analytics"} << "";
        // A plain u followed by the combining diaeresis U+0308, where the name may hold the single
        // character ü; the two must compare as equal.
        QTest::newRow("accent decomposed") << "zu\u0308r" << QStringList{"Zürich Analytics"} << "";
        // The accent is removed from what is typed as well as from the names, so à finds the plain
        // a in Sandbox.
        QTest::newRow("accent where the name has none")
            << "s\u00e0ndbox" << QStringList{"Sandbox"} << "";
    }
    void filter() {
        QFETCH(QString, filter);
        QFETCH(QStringList, expected);
        QFETCH(QString, noMatch);
        QJsonArray entries;
        for (const auto &[id, name] :
             {std::pair("a1", "AWS Development"), std::pair("a2", "AWS Production"),
              std::pair("a3", "Sandbox"), std::pair("a4", "Zürich Analytics")}) {
            QJsonObject entry = appEntry(id, "aws-console");
            entry["name"] = name;
            entries.append(entry);
        }
        _f->portal.setAnswerFor("/app/v1/my-apps", 200, answer(entries));
        AppListPageState *state = openAppList();
        QTRY_VERIFY_WITH_TIMEOUT(!state->isLoading(), 20'000);
        // Created after loading, so it counts only what setFilter() sends.
        QSignalSpy changed(state, &ListPageState::filterChanged);
        state->setFilter(filter);
        // The filter starts empty, so setting an empty one is no change and sends nothing. Spaces
        // alone are a change of the text and do send the signal, although they hide no tile.
        QCOMPARE(changed.size(), filter.isEmpty() ? 0 : 1);
        QCOMPARE(names(state), expected);
        QCOMPARE(state->noMatch(), noMatch);
        QCOMPARE(state->failure(), QString());

        // Row 0 is the first tile shown, not the first application. With "prod" that is AWS
        // Production, second in the answer, so the portal must be asked for a2 and not a1.
        state->open(0);
        if (expected.isEmpty()) {
            QCOMPARE(_f->kinds(), Kinds{Kind::AppListPage});
            return;
        }
        QCOMPARE(_f->kinds(), (Kinds{Kind::AppListPage, Kind::AwsRoleListPage}));
        // Finds the id by the name's place in the answer: "AWS Production" is at 1, which gives
        // "a2".
        const QString id = QStringList{"a1", "a2", "a3", "a4"}.at(
            QStringList{"AWS Development", "AWS Production", "Sandbox", "Zürich Analytics"}.indexOf(
                expected.first()));
        QTRY_COMPARE_WITH_TIMEOUT(_f->paths().size(), 2, 20'000);
        QCOMPARE(_f->paths().last(), QStringLiteral("/app/v1/my-apps/%1/attributes").arg(id));
    }

    // Portal data must never make the program load a local file or run a script.
    void icons_data() {
        QTest::addColumn<QJsonValue>("iconUrl");
        QTest::addColumn<QString>("icon");
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << "";
        // Undefined stands for an entry that has no "iconUrl" key at all, unlike null, which is a
        // value; icons() removes the key for this row.
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << "";
        QTest::newRow("https") << QJsonValue("https://cdn.example.com/i.png")
                               << "https://cdn.example.com/i.png";
        QTest::newRow("http") << QJsonValue("http://cdn.example.com/i.png")
                              << "http://cdn.example.com/i.png";
        // The scheme is compared without regard to case, and the address is passed on as it was
        // written.
        QTest::newRow("upper-case scheme")
            << QJsonValue("HTTPS://cdn.example.com/i.png") << "HTTPS://cdn.example.com/i.png";
        QTest::newRow("local file") << QJsonValue("file:///etc/passwd") << "";
        QTest::newRow("script") << QJsonValue("javascript:alert(1)") << "";
        // The program's own resources are refused as well: only http and https addresses pass.
        QTest::newRow("resource") << QJsonValue("qrc:/Quillmere/Main.qml") << "";
        QTest::newRow("relative path") << QJsonValue("/etc/passwd") << "";
        QTest::newRow("empty") << QJsonValue("") << "";
    }
    void icons() {
        QFETCH(QJsonValue, iconUrl);
        QFETCH(QString, icon);
        QJsonObject entry = appEntry("a1", "aws-console", iconUrl);
        if (iconUrl.isUndefined())
            entry.remove("iconUrl");
        _f->portal.setAnswerFor("/app/v1/my-apps", 200, answer({entry}));
        AppListPageState *state = openAppList();
        QTRY_VERIFY_WITH_TIMEOUT(!state->isLoading(), 20'000);
        // A refused address costs the tile its icon, not its place in the grid.
        QCOMPARE(names(state), QStringList{"App a1"});
        // Drawn in place of an icon that is missing, refused or fails to load.
        QCOMPARE(column(state->rows(), AppRow::InitialRole), QStringList{"A"});
        QCOMPARE(column(state->rows(), AppRow::IconRole), QStringList{icon});
    }

    // Each tile opens the roles of its own application; back shows the same grid unfetched.
    void openThenBack_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("id");
        QTest::newRow("first tile") << 0 << "a1";
        // Tile 1 is c3, because the bookmark between the two consoles has no tile.
        QTest::newRow("second tile") << 1 << "c3";
    }
    void openThenBack() {
        QFETCH(int, index);
        QFETCH(QString, id);
        _f->portal.setAnswerFor("/app/v1/my-apps", 200, threeApps);
        AppListPageState *state = openAppList();
        QTRY_VERIFY_WITH_TIMEOUT(!state->isLoading(), 20'000);
        const QStringList tiles = names(state);

        state->open(index);
        QCOMPARE(_f->kinds(), (Kinds{Kind::AppListPage, Kind::AwsRoleListPage}));
        auto *roles = qobject_cast<AwsRoleListPageState *>(_f->top());
        QVERIFY(roles);
        // Waits until the second request is over, so that its path is on record below. What the
        // portal answers to it does not matter here.
        QTRY_VERIFY_WITH_TIMEOUT(!roles->isLoading(), 20'000);
        QCOMPARE(_f->paths(),
                 (QStringList{"/app/v1/my-apps",
                              QStringLiteral("/app/v1/my-apps/%1/attributes").arg(id)}));

        roles->goBack();
        settle();
        // The same object is on top again, not a new page with equal contents.
        QCOMPARE(_f->top(), state);
        QCOMPARE(names(state), tiles);
        QVERIFY(!state->isLoading());
        // One request for the list and one for the attributes; going back adds none.
        QCOMPARE(_f->portal.requests().size(), 2);
    }

    void openOutOfRangeDoesNothing() {
        _f->portal.setAnswerFor("/app/v1/my-apps", 200, threeApps);
        AppListPageState *state = openAppList();
        QTRY_VERIFY_WITH_TIMEOUT(!state->isLoading(), 20'000);
        // There are two tiles, so 2 is the first index past the end, even though the answer had
        // three entries.
        for (int index : {-1, 2, 1000})
            state->open(index);
        QCOMPARE(_f->kinds(), Kinds{Kind::AppListPage});
    }

    // At most five, newest first, readable account names in front; each one removable, from
    // the screen and from the store.
    void recentRoles() {
        // Only one of the two accounts has a readable name, so the details of the other start with
        // the application's name.
        _f->context().settings.accountNames = {{"222222222222", "Payments production"}};
        // Odd numbers go to account 111111111111 and even ones to 222222222222. R6 is remembered
        // last and so comes first; R1, the oldest of the six, drops out.
        for (int i = 1; i <= 6; ++i)
            _f->context().recentRoles.remember(recentRole(i % 2 ? "111111111111" : "222222222222",
                                                          QStringLiteral("R%1").arg(i),
                                                          QStringLiteral("p%1").arg(i)));
        _f->portal.setAnswerFor("/app/v1/my-apps", 200, threeApps);
        AppListPageState *state = openAppList();
        // Read without waiting for the portal: the recent roles are there while the list may still
        // be loading.
        QCOMPARE(describe(state),
                 (QStringList{
                     "R6 · 222222222222 | Payments production · Console R6 · profile p6",
                     "R5 · 111111111111 | Console R5 · profile p5",
                     "R4 · 222222222222 | Payments production · Console R4 · profile p4",
                     "R3 · 111111111111 | Console R3 · profile p3",
                     "R2 · 222222222222 | Payments production · Console R2 · profile p2",
                 }));

        QSignalSpy changed(state->recentRoles(), &QAbstractItemModel::modelReset);
        state->forgetRecent(1);
        // Four rows are left after the removal, 0 to 3, so 4 is now just past the end. The single
        // reset counted below shows that these calls changed nothing.
        for (int index : {-1, 4, 100})
            state->forgetRecent(index);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(describe(state).size(), 4);
        QVERIFY(!describe(state).join(u'\n').contains(u"R5"));
        QStringList stored;
        for (const RecentRole &role : _f->context().recentRoles.list())
            stored.append(role.profile);
        // p5 is gone because it was forgotten. p1 is missing too, so the limit of five holds in
        // the store and not just on the screen.
        QCOMPARE(stored, (QStringList{"p6", "p4", "p3", "p2"}));
        QCOMPARE(state->failure(), QString());
    }

    // One press reaches the Credentials screen for that role, with its duration and its
    // profile to apply to; coming back shows what was applied meanwhile.
    void recentRoleOpensItsCredentials() {
        _f->context().recentRoles.remember(recentRole("111111111111", "Dev", "dev"));
        // Remembered last, so it is row 0 below; it is also the one with a duration, 7200 seconds
        // or two hours.
        _f->context().recentRoles.remember(recentRole("222222222222", "Payer", "payments", 7200));
        _f->portal.setAnswerFor("/app/v1/my-apps", 200, threeApps);
        AppListPageState *state = openAppList();
        QTRY_VERIFY_WITH_TIMEOUT(!state->isLoading(), 20'000);

        // Two roles are remembered, so 2 is the first index out of range.
        for (int index : {-1, 2})
            state->openRecent(index);
        QCOMPARE(_f->kinds(), Kinds{Kind::AppListPage});
        // While a filter is typed the recent roles are off the screen, and none applies.
        QVERIFY(state->showsRecentRoles());
        state->setFilter("c3");
        QVERIFY(!state->showsRecentRoles());
        state->openRecent(0);
        QCOMPARE(_f->kinds(), Kinds{Kind::AppListPage});
        // A single space counts as no filter, so the recent roles are back and row 0 opens.
        state->setFilter(" ");
        state->openRecent(0);
        QCOMPARE(_f->kinds(), (Kinds{Kind::AppListPage, Kind::AwsAssumeRolePage}));
        auto *credentials = qobject_cast<AwsAssumeRolePageState *>(_f->top());
        QVERIFY(credentials);
        QCOMPARE(credentials->awsRole().roleArn(),
                 QStringLiteral("arn:aws:iam::222222222222:role/Payer"));
        QCOMPARE(credentials->awsRole().principalArn(),
                 QStringLiteral("arn:aws:iam::222222222222:saml-provider/P"));
        QCOMPARE(credentials->durationSeconds(), std::optional<qint64>(7200));
        QCOMPARE(credentials->file()->profileField(), QStringLiteral("payments"));
        // The request names the app id kept with the role. 0oaPayer is not among the applications
        // the portal listed, so the role opens without being looked up there.
        QTRY_COMPARE_WITH_TIMEOUT(
            _f->paths().last(), QStringLiteral("/app/v1/my-apps/0oaPayer/saml-assertion"), 20'000);

        // Stored while the list page lies beneath the Credentials screen, so the page has to read
        // the store again when it comes back on top.
        _f->context().recentRoles.remember(recentRole("111111111111", "Ops", "ops"));
        credentials->goBack();
        settle();
        QCOMPARE(_f->top(), state);
        QCOMPARE(describe(state).first(),
                 QStringLiteral("Ops · 111111111111 | Console Ops · profile ops"));
        // Dev, Payer and the newly remembered Ops.
        QCOMPARE(describe(state).size(), 3);
    }

    // Open console on a recent role: the Credentials screen for it, only while the recent
    // roles are shown (what it then opens is the Credentials screen's test).
    void recentRoleOpensItsConsole() {
        _f->context().recentRoles.remember(recentRole("222222222222", "Payer", "payments", 7200));
        _f->portal.setAnswerFor("/app/v1/my-apps", 200, threeApps);
        AppListPageState *state = openAppList();
        QTRY_VERIFY_WITH_TIMEOUT(!state->isLoading(), 20'000);
        state->setFilter("c3");
        // Two calls that must do nothing, each for its own reason: here the index is valid but the
        // filter hides the roles; after the filter is cleared, index 1 is past the single role.
        // The one check below covers both.
        state->openRecentConsole(0);
        state->setFilter({});
        state->openRecentConsole(1);
        QCOMPARE(_f->kinds(), Kinds{Kind::AppListPage});
        state->openRecentConsole(0);
        QCOMPARE(_f->kinds(), (Kinds{Kind::AppListPage, Kind::AwsAssumeRolePage}));
        auto *credentials = qobject_cast<AwsAssumeRolePageState *>(_f->top());
        QVERIFY(credentials);
        QCOMPARE(credentials->awsRole().roleArn(),
                 QStringLiteral("arn:aws:iam::222222222222:role/Payer"));
        // The duration comes along on this way into the screen too, as it does with openRecent().
        QCOMPARE(credentials->durationSeconds(), std::optional<qint64>(7200));
    }

    // Logout mid-fetch: the answer that comes later must find nothing to change.
    void logoutWhileLoading() {
        _f->portal.setAnswerFor("/app/v1/my-apps", 200, threeApps);
        _f->portal.setHolding(true);
        QPointer<AppListPageState> state = openAppList();
        // Logging out before the request has reached the portal would leave no late answer to
        // test.
        QTRY_COMPARE_WITH_TIMEOUT(_f->portal.heldCount(), 1, 20'000);
        state->logout();
        settle();
        QVERIFY(state.isNull());
        QCOMPARE(_f->kinds(), Kinds{Kind::WelcomePage});
        ScreenState *welcome = _f->top();

        _f->portal.releaseHeld();
        // Nothing is supposed to happen, so there is no condition to wait for; the pause gives the
        // released answer time to arrive.
        QTest::qWait(300);
        settle();
        QCOMPARE(_f->kinds(), Kinds{Kind::WelcomePage});
        // The pointer is compared as well as the kind, since a second Welcome screen in place of
        // the first would pass the check above.
        QCOMPARE(_f->top(), welcome);
        QVERIFY(!welcome->isLoading());
    }
};

QTEST_MAIN(AppListScreenTest)
#include "app_list_screen_test.moc"
