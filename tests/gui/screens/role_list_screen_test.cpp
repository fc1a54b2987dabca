/*
 * Tests the role list's state object against a portal that gives prepared answers, without opening
 * a window. A test sets the answer for the attributes path first, because opening the screen is
 * what fetches it, then lets openRoles() wait for the load and examines rows, texts and
 * navigation. From there it filters, types durations or opens rows, and looks at the Credentials
 * screen that results. The signed-in user and the settings live in the fixture's context, so they
 * outlast a single screen but not a test.
 */
#include "gui/screens/app_list/app_list_page_state.h"
#include "gui/screens/credentials/aws_assume_role_page_state.h"
#include "gui/screens/credentials/duration_field.h"
#include "gui/screens/role_list/aws_role_list_page_state.h"
#include "gui/screens/role_list/role_labels.h"
#include "screen_fixture.h"
#include "support/screen_kinds.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>

namespace {

const QString roleName = QStringLiteral("https://aws.amazon.com/SAML/Attributes/Role");
const QString sessionDurationName =
    QStringLiteral("https://aws.amazon.com/SAML/Attributes/SessionDuration");
// Holds the id of consoleApp below; the two must agree, or the prepared answer is not the one the
// screen asks for.
const QString attributesPath = QStringLiteral("/app/v1/my-apps/0oa1/attributes");

// Builds one role value as the portal sends it: pair("1", "A") gives
// "arn:aws:iam::1:role/A,arn:aws:iam::1:saml-provider/P". The account fills both places marked %1.
QString pair(const QString &account, const QString &role) {
    return QStringLiteral("arn:aws:iam::%1:role/%2,arn:aws:iam::%1:saml-provider/P")
        .arg(account, role);
}
// Takes what stands before the comma of pair(), so the expected ARN cannot drift from the one
// sent.
QString arn(const QString &account, const QString &role) {
    return pair(account, role).section(u',', 0, 0);
}

QByteArray attributes(const QJsonArray &list) {
    return QJsonDocument(QJsonObject{{"data", list}}).toJson(QJsonDocument::Compact);
}
// No values give an empty array, which is different from leaving the attribute out; roles_data
// uses both cases.
QJsonObject attribute(const QString &name, const QStringList &values) {
    return QJsonObject{{"name", name}, {"value", QJsonArray::fromStringList(values)}};
}

// The role attribute comes twice with another attribute between, so reading only the first would
// lose C and D.
const QByteArray twoRoleAttributes = attributes(
    {attribute(roleName, {pair("111111111111", "A"), pair("111111111111", "B")}),
     attribute("https://aws.amazon.com/SAML/Attributes/RoleSessionName", {"me@example.com"}),
     attribute(roleName, {pair("222222222222", "C"), pair("222222222222", "D")})});

const App consoleApp("0oa1", "Console", std::nullopt, QStringLiteral("aws-console"));

// Reads the ARNs from the rows, that is in the order shown, which may differ from the portal's
// order.
QStringList arns(AwsRoleListPageState *state) {
    return column(state->rows(), RoleRow::ArnRole);
}

} // namespace

class RoleListScreenTest : public QObject {
    Q_OBJECT

    TestCa _ca;
    std::unique_ptr<ScreenFixture> _f;

    // Makes the list the only screen and waits up to 20 seconds for its load to end, well or
    // badly. Returns null when it is still loading, so callers check the pointer before use. The
    // state is good only as long as its screen stays open.
    AwsRoleListPageState *openRoles() {
        auto *state = new AwsRoleListPageState(_f->context(), Authorization("token"), consoleApp);
        _f->navigator().reset(state);
        settle();
        const bool loaded = QTest::qWaitFor([&] { return !state->isLoading(); }, 20'000);
        return loaded ? state : nullptr;
    }

private slots:
    // Runs before each data row as well, so recorded paths, settings and the signed-in user start
    // afresh every time.
    void init() {
        _f = std::make_unique<ScreenFixture>(_ca);
        QVERIFY(_f->start());
    }
    void cleanup() {
        _f.reset();
        settle();
    }

    // Rows in the portal's order within each account; a failure says what happened and
    // offers Retry; "no roles" is said only when the portal's attributes hold none.
    void roles_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("failure"); // the reason, or a part of it
        QTest::addColumn<bool>("canRetry");
        // An empty failure text stands for a load that succeeded.
        QTest::newRow("two role attributes, joined in order")
            << 200 << twoRoleAttributes
            << QStringList{arn("111111111111", "A"), arn("111111111111", "B"),
                           arn("222222222222", "C"), arn("222222222222", "D")}
            << "" << false;
        // The value is a well-formed role pair, but under another attribute name, so it must not
        // be taken for a role.
        QTest::newRow("no role attribute")
            << 200 << attributes({attribute("other", {pair("1", "A")})}) << QStringList{}
            << "This application offers no AWS roles." << false;
        // An empty attribute is a valid answer with nothing in it, so it is no read error and
        // offers no Retry.
        QTest::newRow("a role attribute without values")
            << 200 << attributes({attribute(roleName, {})}) << QStringList{}
            << "This application offers no AWS roles." << false;
        // Expects no rows although the first value is good: a list with roles silently left out
        // would look complete.
        QTest::newRow("a second value without a comma fails the first too")
            << 200 << attributes({attribute(roleName, {pair("1", "A"), "arn:aws:iam::1:role/B"})})
            << QStringList{} << "The role list could not be read: a role value holds no comma"
            << true;
        QTest::newRow("a later attribute's bad value fails the earlier attribute")
            << 200
            << attributes({attribute(roleName, {pair("1", "A")}), attribute(roleName, {"x"})})
            << QStringList{} << "The role list could not be read" << true;
        QTest::newRow("not JSON") << 200 << QByteArray("{") << QStringList{} << "could not be read"
                                  << true;
        // The body holds four good roles, which shows that the status alone makes the load fail.
        for (int status : {404, 500})
            QTest::addRow("status %d", status)
                << status << twoRoleAttributes << QStringList{}
                << QStringLiteral("The portal at 127.0.0.1 answered with HTTP status %1")
                       .arg(status)
                << true;
        // Gets its own message, since signing in again is what helps here.
        QTest::newRow("status 401")
            << 401 << twoRoleAttributes << QStringList{} << "log out and sign in again" << true;
    }
    void roles() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, expected);
        QFETCH(QString, failure);
        QFETCH(bool, canRetry);
        // Must be set before openRoles(), because making the screen sends the request.
        _f->portal.setAnswerFor(attributesPath, status, body);
        AwsRoleListPageState *state = openRoles();
        QVERIFY(state);
        QCOMPARE(arns(state), expected);
        // Prints the actual failure text when the check fails, as the helper itself gives just
        // true or false.
        QVERIFY2(saysFailure(state, failure, canRetry), qPrintable(state->failure()));
        // Only the role list is asked for. The network layer may send a GET once more when the
        // server closed the kept-alive connection just as it went out.
        QStringList paths = _f->paths();
        paths.removeDuplicates();
        QCOMPARE(paths, QStringList{attributesPath});
    }

    // Retry fetches again; Back leaves a failed screen for the one below.
    void retryAndBackAfterAFailure() {
        _f->portal.setAnswerFor(attributesPath, 502, "{}");
        // Lies beneath the role list, so that Back has a screen to return to. Whether its own load
        // succeeds does not matter here.
        auto *apps = new AppListPageState(_f->context(), Authorization("token"));
        _f->navigator().reset(apps);
        QTRY_VERIFY_WITH_TIMEOUT(!apps->isLoading(), 20'000);
        auto *state = new AwsRoleListPageState(_f->context(), Authorization("token"), consoleApp);
        _f->navigator().push(state);
        QTRY_VERIFY_WITH_TIMEOUT(!state->isLoading(), 20'000);
        QCOMPARE(state->failure(),
                 QStringLiteral("The portal at 127.0.0.1 answered with HTTP status 502"));
        QVERIFY(state->canRetry());

        _f->portal.setAnswerFor(attributesPath, 200, twoRoleAttributes);
        state->retry();
        // Read before the event loop runs again: retry() has to show loading and drop the old
        // message at once, not when the answer comes.
        QVERIFY(state->isLoading());
        QCOMPARE(state->failure(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(!state->isLoading(), 20'000);
        QCOMPARE(arns(state).size(), 4);
        QCOMPARE(state->failure(), QString());
        QCOMPARE(_f->paths().count(attributesPath), 2);

        // This retry starts from four loaded rows. When it fails, they must go, so that old roles
        // do not stand beside a failure.
        _f->portal.setAnswerFor(attributesPath, 500, "{}");
        state->retry();
        QTRY_VERIFY_WITH_TIMEOUT(!state->isLoading(), 20'000);
        QCOMPARE(arns(state), QStringList{});
        QVERIFY(state->canRetry());
        // Watches the object without owning it, and turns null when the screen is deleted after
        // Back.
        QPointer<AwsRoleListPageState> gone = state;
        state->goBack();
        settle();
        QVERIFY(gone.isNull());
        QCOMPARE(_f->kinds(), Kinds{Kind::AppListPage});
    }

    // Each row: role name and account id over the whole ARN; grouped by account, the named
    // accounts first, with the group's heading on its first row.
    void rowsByAccount() {
        // Only this account gets a name, so its group must move to the front although the portal's
        // list begins with another account.
        _f->context().settings.accountNames = {{"222222222222", "Payments production"}};
        _f->portal.setAnswerFor(
            attributesPath, 200,
            attributes({attribute(
                roleName, {pair("111111111111", "Developer"), pair("222222222222", "Admin"),
                           "arn:aws:iam::111111111111:role/team/ops/Operator,"
                           "arn:aws:iam::111111111111:saml-provider/P",
                           pair("333333333333", "ReadOnly"), pair("222222222222", "Auditor")})}));
        AwsRoleListPageState *state = openRoles();
        QVERIFY(state);
        // The list draws a heading where the account changes.
        const QStringList accounts = column(state->rows(), RoleRow::AccountRole);
        const QStringList titles = column(state->rows(), RoleRow::TitleRole);
        QStringList shown;
        for (int row = 0; row < titles.size(); ++row) {
            // Testing for row 0 first keeps the comparison from reaching before the list. A
            // heading is added where the account differs from the row above, so an account split
            // into two groups would show twice and fail the comparison.
            if (row == 0 || accounts[row] != accounts[row - 1])
                shown.append("# " + accounts[row]);
            shown.append(titles[row] + " | " + arns(state)[row]);
        }
        QCOMPARE(shown, (QStringList{
                            "# Payments production · 222222222222",
                            "Admin | " + arn("222222222222", "Admin"),
                            "Auditor | " + arn("222222222222", "Auditor"),
                            "# 111111111111",
                            "Developer | " + arn("111111111111", "Developer"),
                            "Operator | arn:aws:iam::111111111111:role/team/ops/Operator",
                            "# 333333333333",
                            "ReadOnly | " + arn("333333333333", "ReadOnly"),
                        }));

        // A row opens the role it shows, not the one at its place in the portal's order.
        state->open(1);
        auto *credentials = qobject_cast<AwsAssumeRolePageState *>(_f->top());
        QVERIFY(credentials);
        QCOMPARE(credentials->awsRole().roleArn(), arn("222222222222", "Auditor"));
    }

    // Role name, account id or account name, any part, in any case.
    void filter_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected"); // titles
        QTest::addColumn<QString>("noMatch");
        // Admin leads because its account is the one with a name; the portal sends it second.
        const QStringList all{"Admin", "Developer", "ReadOnly"};
        QTest::newRow("empty") << "" << all << "";
        QTest::newRow("role name, other case") << "developer" << QStringList{"Developer"} << "";
        // Occurs within "ReadOnly" only, in the middle of the word, so matching just the
        // beginnings of names would miss it.
        QTest::newRow("part of a role name") << "ead" << QStringList{"ReadOnly"} << "";
        QTest::newRow("whole account id")
            << "111111111111" << QStringList{"Developer", "ReadOnly"} << "";
        // The account has a name in the settings, but its id must still be searched.
        QTest::newRow("part of an account id") << "2222" << QStringList{"Admin"} << "";
        QTest::newRow("account name, other case") << "PAYMENTS" << QStringList{"Admin"} << "";
        // The spaces are trimmed before matching; " prod " with them would not match "Payments
        // production".
        QTest::newRow("spaces around") << " prod " << QStringList{"Admin"} << "";
        QTest::newRow("no match") << "billing" << QStringList{} << "No role matches the filter.";
        // Every value contains this text in its provider part. Searching the whole value would let
        // all the rows through.
        QTest::newRow("the provider is not searched")
            << "saml-provider" << QStringList{} << "No role matches the filter.";
    }
    void filter() {
        QFETCH(QString, filter);
        QFETCH(QStringList, expected);
        QFETCH(QString, noMatch);
        _f->context().settings.accountNames = {{"222222222222", "Payments production"}};
        _f->portal.setAnswerFor(
            attributesPath, 200,
            attributes({attribute(roleName,
                                  {pair("111111111111", "Developer"), pair("222222222222", "Admin"),
                                   pair("111111111111", "ReadOnly")})}));
        AwsRoleListPageState *state = openRoles();
        QVERIFY(state);
        // Set after the load, so this filters rows already there and needs no new request.
        state->setFilter(filter);
        QCOMPARE(column(state->rows(), RoleRow::TitleRole), expected);
        QCOMPARE(state->noMatch(), noMatch);

        // The index counts the filtered rows. With "ead", row 0 is ReadOnly, which is the third
        // role the portal sent; with no rows left, open(0) must stay on the list.
        state->open(0);
        if (expected.isEmpty()) {
            QCOMPARE(_f->kinds(), Kinds{Kind::AwsRoleListPage});
            return;
        }
        auto *credentials = qobject_cast<AwsAssumeRolePageState *>(_f->top());
        QVERIFY(credentials);
        QCOMPARE(credentials->awsRole().roleName(), expected.first());
    }

    void readDuration_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<qint64>>("seconds");
        QTest::addColumn<QString>("problem");
        // Stands for two cases that only the problem text tells apart: an empty field, where the
        // default applies, and a text that cannot be used.
        const std::optional<qint64> none;
        const QString notWhole = QStringLiteral("Not a whole number of seconds");
        const QString outOfRange = QStringLiteral("Out of range: 900 to 43200 seconds");
        QTest::newRow("7200") << "7200" << std::optional<qint64>(7200) << "";
        // Both limits belong to the range: 900 and 43200 pass, while 899 and 43201 below are
        // refused.
        QTest::newRow("lowest") << "900" << std::optional<qint64>(900) << "";
        QTest::newRow("highest") << "43200" << std::optional<qint64>(43200) << "";
        // Leading zeros do not make the number octal: "0900" is 900.
        QTest::newRow("leading zeros") << "0900" << std::optional<qint64>(900) << "";
        QTest::newRow("spaces around") << " 3600 " << std::optional<qint64>(3600) << "";
        QTest::newRow("plus sign") << "+3600" << std::optional<qint64>(3600) << "";
        QTest::newRow("empty, the default") << "" << none << "";
        QTest::newRow("spaces only, the default") << "   " << none << "";
        QTest::newRow("one below") << "899" << none << outOfRange;
        QTest::newRow("one above") << "43201" << none << outOfRange;
        QTest::newRow("100") << "100" << none << outOfRange;
        QTest::newRow("zero") << "0" << none << outOfRange;
        // A minus sign with digits is a whole number, so the message is about the range; a minus
        // alone has no digits and is not a number.
        QTest::newRow("negative") << "-3600" << none << outOfRange;
        // Too large for 64 bits, whose highest signed value has 19 digits. A failed conversion
        // must still be reported as out of range, since the text is a whole number.
        QTest::newRow("20 digits") << "99999999999999999999" << none << outOfRange;
        QTest::newRow("letters") << "abc" << none << notWhole;
        QTest::newRow("minus alone") << "-" << none << notWhole;
        QTest::newRow("decimal point") << "3600.5" << none << notWhole;
        QTest::newRow("exponent") << "36e2" << none << notWhole;
        QTest::newRow("hexadecimal") << "0xE10" << none << notWhole;
        QTest::newRow("inner space") << "36 00" << none << notWhole;
        // These characters are digits in Unicode, so a general digit test would let them pass.
        // Only 0 to 9 count here.
        QTest::newRow("Arabic-Indic digits")
            << QString::fromUtf8("\u0663\u0666\u0660\u0660") << none << notWhole;
        QTest::newRow("full-width digits")
            << QString::fromUtf8("\uff13\uff16\uff10\uff10") << none << notWhole;
    }
    void readDuration() {
        QFETCH(QString, text);
        QFETCH(std::optional<qint64>, seconds);
        QFETCH(QString, problem);
        // A plain function of the text, so it is tested without a screen or a portal.
        const DurationField field = readDurationField(text);
        QCOMPARE(field.seconds, seconds);
        QCOMPARE(field.problem, problem);
    }

    // The hint of the empty duration field tells what STS will grant: the application's
    // SessionDuration once the roles are read, when it sets a usable one, else an hour.
    void durationHint_data() {
        // Holds the attributes added after the role attribute, so each case still loads a role.
        QTest::addColumn<QJsonArray>("extra");
        QTest::addColumn<QString>("hint");
        QTest::newRow("900 from the application")
            << QJsonArray{attribute(sessionDurationName, {"900"})} << "default is 900";
        QTest::newRow("spaces around")
            << QJsonArray{attribute(sessionDurationName, {" 7200 "})} << "default is 7200";
        QTest::newRow("none set") << QJsonArray{} << "default is 3600";
        // An unusable duration falls back to an hour and must not fail the load, which the last
        // check of durationHint() confirms.
        QTest::newRow("not a number")
            << QJsonArray{attribute(sessionDurationName, {"1h"})} << "default is 3600";
        QTest::newRow("zero") << QJsonArray{attribute(sessionDurationName, {"0"})}
                              << "default is 3600";
        // With two values there is no telling which applies, so neither is taken, though each
        // alone would be usable.
        QTest::newRow("two values")
            << QJsonArray{attribute(sessionDurationName, {"900", "1800"})} << "default is 3600";
    }
    void durationHint() {
        QFETCH(QJsonArray, extra);
        QFETCH(QString, hint);
        QJsonArray list{attribute(roleName, {pair("111111111111", "A")})};
        for (const QJsonValue &value : extra)
            list.append(value);
        _f->portal.setAnswerFor(attributesPath, 200, attributes(list));
        AwsRoleListPageState *roles = openRoles();
        QVERIFY(roles);
        QCOMPARE(roles->durationHint(), hint);
        // The role must still be listed, whatever the duration attribute held.
        QCOMPARE(arns(roles), QStringList{arn("111111111111", "A")});
    }

    // The account menu names the user by the first usable session name an application's
    // attributes give, until Logout; until then, and for a name AWS would not take, the host
    // the user signed in at.
    void signedInUserFromTheAttributes_data() {
        QTest::addColumn<QJsonArray>("extra");
        QTest::addColumn<QString>("line");
        const QString sessionName =
            QStringLiteral("https://aws.amazon.com/SAML/Attributes/RoleSessionName");
        // What the line says when no usable session name was found; the port of the server's
        // address is left out.
        const QString host = QStringLiteral("Signed in at sso.example.com");
        QTest::newRow("an email") << QJsonArray{attribute(sessionName, {"me@example.com"})}
                                  << "me@example.com";
        QTest::newRow("a user name")
            << QJsonArray{attribute(sessionName, {"alice_01"})} << "alice_01";
        QTest::newRow("none") << QJsonArray{} << host;
        // Both are good names by themselves, but the attribute must hold exactly one for it to be
        // used.
        QTest::newRow("two values")
            << QJsonArray{attribute(sessionName, {"me@example.com", "you@example.com"})} << host;
        // AWS takes session names of 2 to 64 characters, so 1 and 65 lie just outside.
        QTest::newRow("one character") << QJsonArray{attribute(sessionName, {"m"})} << host;
        QTest::newRow("65 characters")
            << QJsonArray{attribute(sessionName, {QString(65, u'm')})} << host;
        // The text before the break would be a good name. The whole value is refused rather than
        // cut, so it cannot add a second line to the menu.
        QTest::newRow("a line break")
            << QJsonArray{attribute(sessionName, {"me\nAdministrator"})} << host;
        QTest::newRow("markup") << QJsonArray{attribute(sessionName, {"<b>me</b>"})} << host;
        QTest::newRow("a space") << QJsonArray{attribute(sessionName, {"Maria Cruz"})} << host;
        // The attribute's name is compared with its case, so the lower-case spelling counts as a
        // different attribute.
        QTest::newRow("name differs in case")
            << QJsonArray{attribute(sessionName.toLower(), {"me@example.com"})} << host;
    }
    void signedInUserFromTheAttributes() {
        QFETCH(QJsonArray, extra);
        QFETCH(QString, line);
        // Carries a port, which shows that the line names the host alone.
        _f->context().settings.signIn.serverUrl =
            QUrl(QStringLiteral("https://sso.example.com:8443"));
        QJsonArray list{attribute(roleName, {pair("111111111111", "A")})};
        for (const QJsonValue &value : extra)
            list.append(value);
        _f->portal.setAnswerFor(attributesPath, 200, attributes(list));
        SignedInUser &user = _f->context().signedInUser;
        // Before any roles are read there is no name yet, so each case starts from the host.
        QCOMPARE(user.line(), QStringLiteral("Signed in at sso.example.com"));
        AwsRoleListPageState *roles = openRoles();
        QVERIFY(roles);
        // Compares addresses: the screen must hand out the context's one object, not a copy that
        // would miss later changes.
        QCOMPARE(roles->signedInUser(), &user);
        QCOMPARE(user.line(), line);
        // A session name that is refused must not cost the user the role list.
        QCOMPARE(arns(roles), QStringList{arn("111111111111", "A")});
    }

    // The first name learnt stands while the user stays signed in; Logout forgets it, and the
    // next sign-in learns its own.
    void signedInUserUntilLogout() {
        // Only prepares the answer; the name is learnt when openRoles() next loads it.
        const auto answerWith = [this](const QString &name) {
            _f->portal.setAnswerFor(
                attributesPath, 200,
                attributes(
                    {attribute(roleName, {pair("111111111111", "A")}),
                     attribute("https://aws.amazon.com/SAML/Attributes/RoleSessionName", {name})}));
        };
        SignedInUser &user = _f->context().signedInUser;
        QSignalSpy changed(&user, &SignedInUser::lineChanged);
        answerWith("first@example.com");
        QVERIFY(openRoles());
        answerWith("second@example.com");
        // A new screen for the same user, whose answer now holds another name; the line must not
        // follow it.
        QVERIFY(openRoles());
        QCOMPARE(user.line(), QStringLiteral("first@example.com"));
        // One signal for the first name and none for the second, as the line did not change.
        QCOMPARE(changed.size(), 1);

        // Leaves the Welcome screen alone on the stack and puts the line back to the host, which
        // is the second change of the line.
        _f->top()->logout();
        QCOMPARE(_f->kinds(), Kinds{Kind::WelcomePage});
        QVERIFY(user.line().startsWith(u"Signed in at "));
        QCOMPARE(changed.size(), 2);
        // The Welcome screen gives null, as nobody is signed in; whoever draws the account menu
        // has to allow for that.
        QCOMPARE(_f->top()->signedInUser(), nullptr);
        // The portal still answers with the second name. It is taken this time because Logout
        // forgot the first.
        QVERIFY(openRoles());
        QCOMPARE(user.line(), QStringLiteral("second@example.com"));
    }

    // A duration STS would refuse holds every role back until it is fixed or cleared, and is
    // shown beside the field as it is typed.
    void aProblemHoldsOpening() {
        _f->portal.setAnswerFor(attributesPath, 200, twoRoleAttributes);
        AwsRoleListPageState *roles = openRoles();
        QVERIFY(roles);
        // Counts the signal that tells the screen to update the problem text, so one typed value
        // must give one signal.
        QSignalSpy changed(roles, &AwsRoleListPageState::durationFieldChanged);
        roles->setDurationField("100");
        QCOMPARE(changed.size(), 1);
        QCOMPARE(roles->durationProblem(), QStringLiteral("Out of range: 900 to 43200 seconds"));
        // Refused without leaving the list; the screens are compared once, after the second
        // refused attempt below.
        roles->open(0);
        // Typed with two capital letters O in place of zeros, so it is not a number at all.
        roles->setDurationField("9OO");
        QCOMPARE(roles->durationProblem(), QStringLiteral("Not a whole number of seconds"));
        roles->open(0);
        QCOMPARE(_f->kinds(), Kinds{Kind::AwsRoleListPage});

        // Clearing the field is enough to lift the block. The role then opens without a duration,
        // which leaves the default to apply.
        roles->setDurationField("");
        QCOMPARE(roles->durationProblem(), QString());
        roles->open(0);
        QCOMPARE(_f->kinds(), (Kinds{Kind::AwsRoleListPage, Kind::AwsAssumeRolePage}));
        QCOMPARE(qobject_cast<AwsAssumeRolePageState *>(_f->top())->durationSeconds(),
                 std::optional<qint64>());
    }

    // The Credentials screen gets the duration typed at the moment of the tap, each time.
    void openHandsOnTheDurationOfThatMoment() {
        _f->portal.setAnswerFor(attributesPath, 200, twoRoleAttributes);
        AwsRoleListPageState *roles = openRoles();
        QVERIFY(roles);
        QCOMPARE(roles->rows()->rowCount(), 4);

        // A text for the field, and the seconds the Credentials screen must receive for it.
        struct Step {
            QString typed;
            std::optional<qint64> handedOn;
        };
        // The empty text follows "900", so a duration kept from the step before would show up. The
        // last one has a space in front: 43200 is handed on, while the field keeps the text as
        // typed.
        for (const Step &step : {Step{"7200", 7200}, Step{"900", 900}, Step{"", std::nullopt},
                                 Step{" 43200", 43200}}) {
            roles->setDurationField(step.typed);
            roles->open(2);
            QCOMPARE(_f->kinds(), (Kinds{Kind::AwsRoleListPage, Kind::AwsAssumeRolePage}));
            // Taken as a guarded pointer, so that the deletion after Back can be seen.
            QPointer<ScreenState> top = _f->top();
            auto *credentials = qobject_cast<AwsAssumeRolePageState *>(top.data());
            QVERIFY(credentials);
            QCOMPARE(credentials->durationSeconds(), step.handedOn);
            // Waits until the screen has finished, whether or not it got credentials, so no
            // request is still running when Back is called.
            QTRY_VERIFY_WITH_TIMEOUT(!credentials->isLoading(), 20'000);
            credentials->goBack();
            settle();
            QVERIFY(top.isNull());
            // Back must return to the very same state object, with the typed text and the rows
            // still in it.
            QCOMPARE(_f->top(), roles);
            QCOMPARE(roles->durationField(), step.typed);
            QCOMPARE(roles->rows()->rowCount(), 4);
        }
        // Back never refetched the roles.
        QCOMPARE(_f->paths().count(attributesPath), 1);
    }

    void openOutOfRangeDoesNothing() {
        _f->portal.setAnswerFor(attributesPath, 200, twoRoleAttributes);
        AwsRoleListPageState *roles = openRoles();
        QVERIFY(roles);
        // Four roles give the rows 0 to 3, so these are the nearest indexes outside on either
        // side.
        for (int index : {-1, 4})
            roles->open(index);
        QCOMPARE(_f->kinds(), Kinds{Kind::AwsRoleListPage});
    }
};

// The state objects need a running event loop for their requests and waits, which this main
// provides.
QTEST_MAIN(RoleListScreenTest)
#include "role_list_screen_test.moc"
