/*
 * Drives the AWS role list screen against a fake portal and checks which roles it shows, how a
 * typed duration is read and what the next screen receives. Qt Test calls init and cleanup around
 * each row, so no row sees another's portal answers or pages. The screen tests set the portal's
 * answer before openRoles, because opening the screen starts the request. They then compare the
 * screen's state, the page stack and the requested paths.
 */
#include "screen_fixture.h"
#include "views/aws_assume_role_page_state.h"
#include "views/aws_role_list_page_state.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

namespace {

const QString roleName = QStringLiteral("https://aws.amazon.com/SAML/Attributes/Role");
const QString attributesPath = QStringLiteral("/app/v1/my-apps/0oa1/attributes");

// pair("1", "A") gives "arn:aws:iam::1:role/A,arn:aws:iam::1:saml-provider/P". The role comes
// first, and arn relies on that when it cuts at the comma.
QString pair(const QString &account, const QString &role) {
    return QStringLiteral("arn:aws:iam::%1:role/%2,arn:aws:iam::%1:saml-provider/P")
        .arg(account, role);
}
QString arn(const QString &account, const QString &role) {
    return pair(account, role).section(u',', 0, 0);
}

QByteArray attributes(const QJsonArray &list) {
    return QJsonDocument(QJsonObject{{"data", list}}).toJson(QJsonDocument::Compact);
}
QJsonObject attribute(const QString &name, const QStringList &values) {
    return QJsonObject{{"name", name}, {"value", QJsonArray::fromStringList(values)}};
}

// An attribute of another name stands between the two role attributes, so all four roles come out
// only if the search goes on past it. The constant uses roleName at start-up and must stay below
// it in this file.
const QByteArray twoRoleAttributes = attributes(
    {attribute(roleName, {pair("111111111111", "A"), pair("111111111111", "B")}),
     attribute("https://aws.amazon.com/SAML/Attributes/RoleSessionName", {"me@example.com"}),
     attribute(roleName, {pair("222222222222", "C"), pair("222222222222", "D")})});

} // namespace

class RoleListScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ScreenFixture> _f;

    // Returns null if the page is still loading after 20 seconds, and the caller checks that with
    // QVERIFY. The macro returns without a value, so it can't be used in here.
    AwsRoleListPageState *openRoles() {
        auto *state = new AwsRoleListPageState(
            _f->context(), Authorization("token"),
            App("0oa1", "Console", std::nullopt, QStringLiteral("aws-console")));
        _f->navigator().reset(state);
        settle();
        const bool loaded = QTest::qWaitFor([&] { return !state->isLoading(); }, 20'000);
        return loaded ? state : nullptr;
    }

private slots:
    void init() {
        _f = std::make_unique<ScreenFixture>();
        QVERIFY(_f->start());
    }
    void cleanup() {
        _f.reset();
        settle();
    }

    void roles_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("two role attributes, joined in order")
            << 200 << twoRoleAttributes
            << QStringList{arn("111111111111", "A"), arn("111111111111", "B"),
                           arn("222222222222", "C"), arn("222222222222", "D")};
        QTest::newRow("no role attribute")
            << 200 << attributes({attribute("other", {pair("1", "A")})}) << QStringList{};
        // One bad value costs the whole list: the good first pair is not kept.
        QTest::newRow("a second value without a comma empties the first too")
            << 200 << attributes({attribute(roleName, {pair("1", "A"), "arn:aws:iam::1:role/B"})})
            << QStringList{};
        QTest::newRow("a later attribute's bad value empties the earlier attribute")
            << 200
            << attributes({attribute(roleName, {pair("1", "A")}), attribute(roleName, {"x"})})
            << QStringList{};
        // The body would give four roles, so an empty list here shows that the status alone
        // decides.
        for (int status : {401, 404, 500})
            QTest::addRow("status %d", status) << status << twoRoleAttributes << QStringList{};
    }
    void roles() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, expected);
        _f->portal.setAnswerFor(attributesPath, status, body);
        AwsRoleListPageState *state = openRoles();
        QVERIFY(state);
        QCOMPARE(state->roleArns(), expected);
        QCOMPARE(_f->paths(), QStringList{attributesPath});
    }

    void parseDuration_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<qint64>>("expected");
        // Qt Test checks each value's type against its column, so a bare std::nullopt would not
        // fit.
        const std::optional<qint64> none;
        QTest::newRow("7200") << "7200" << std::optional<qint64>(7200);
        QTest::newRow("100, left for STS to refuse") << "100" << std::optional<qint64>(100);
        QTest::newRow("negative") << "-5" << std::optional<qint64>(-5);
        QTest::newRow("zero") << "0" << std::optional<qint64>(0);
        QTest::newRow("leading zeros") << "0900" << std::optional<qint64>(900);
        // 2^63 - 1, the last value a qint64 holds. The overflow row below has twenty digits and
        // gives nothing, not a wrapped or clamped number.
        QTest::newRow("largest") << "9223372036854775807"
                                 << std::optional<qint64>(9223372036854775807LL);
        QTest::newRow("empty") << "" << none;
        QTest::newRow("letters") << "abc" << none;
        QTest::newRow("leading space") << " 7200" << none;
        QTest::newRow("trailing space") << "7200 " << none;
        QTest::newRow("plus sign") << "+7200" << none;
        // A pattern ending in $ would also match before a final line break, so this row asks for a
        // match of the whole text.
        QTest::newRow("trailing line break") << "7200\n" << none;
        QTest::newRow("minus alone") << "-" << none;
        QTest::newRow("decimal point") << "72.5" << none;
        QTest::newRow("hexadecimal") << "0x10" << none;
        QTest::newRow("overflow") << "99999999999999999999" << none;
        // This row and the next spell 72 in digits that QChar::isDigit accepts, so a check built
        // on it would let them in.
        QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("\u0667\u0662") << none;
        QTest::newRow("full-width digits") << QString::fromUtf8("\uff17\uff12") << none;
    }
    void parseDuration() {
        QFETCH(QString, text);
        QFETCH(std::optional<qint64>, expected);
        QCOMPARE(parseDurationSeconds(text), expected);
    }

    // The Credentials screen gets the duration typed at the moment of the tap, each time.
    void openHandsOnTheDurationOfThatMoment() {
        _f->portal.setAnswerFor(attributesPath, 200, twoRoleAttributes);
        AwsRoleListPageState *roles = openRoles();
        QVERIFY(roles);
        QCOMPARE(roles->roleArns().size(), 4);

        struct Step {
            QString typed;
            std::optional<qint64> handedOn;
        };
        // A value kept from the step before would show: 900 must replace 7200, and "abc" must
        // clear 900.
        for (const Step &step : {Step{"7200", 7200}, Step{"900", 900}, Step{"abc", std::nullopt},
                                 Step{"", std::nullopt}}) {
            roles->setDurationField(step.typed);
            roles->open(2);
            QCOMPARE(_f->pages(), (QStringList{"AwsRoleListPage", "AwsAssumeRolePage"}));
            // The QPointer turns null once the page is destroyed, which the check after goBack
            // needs; a plain pointer would dangle.
            QPointer<ScreenState> top = _f->top();
            auto *credentials = qobject_cast<AwsAssumeRolePageState *>(top.data());
            QVERIFY(credentials);
            QCOMPARE(credentials->durationSeconds(), step.handedOn);
            QTRY_VERIFY_WITH_TIMEOUT(!credentials->isLoading(), 20'000);
            credentials->goBack();
            settle();
            QVERIFY(top.isNull());
            QCOMPARE(_f->top(), roles);
            QCOMPARE(roles->durationField(), step.typed);
            QCOMPARE(roles->roleArns().size(), 4);
        }
        // Back never refetched the roles.
        QCOMPARE(_f->paths().count(attributesPath), 1);
    }

    void openOutOfRangeDoesNothing() {
        _f->portal.setAnswerFor(attributesPath, 200, twoRoleAttributes);
        AwsRoleListPageState *roles = openRoles();
        QVERIFY(roles);
        // Four roles make 0 to 3 valid, so -1 and 4 are the nearest misses. The test above finds
        // the new page right after open, without settling, so checking at once is enough here too.
        for (int index : {-1, 4})
            roles->open(index);
        QCOMPARE(_f->pages(), QStringList{"AwsRoleListPage"});
    }
};

QTEST_MAIN(RoleListScreenTest)
#include "role_list_screen_test.moc"
