/*
 * Checks how chooseApp and chooseRole pick one entry from a list by the text they are given, and
 * what they say when they refuse. Each data row pairs a wanted text with one expected string. The
 * outcome helper folds the chosen key or the refusal into such a string, so a single comparison
 * serves both endings.
 */
#include "cli/exit_status.h"
#include "cli/portal_choice.h"

#include <QTest>

namespace {

App app(const QString &id, const QString &name) {
    return App(id, name, std::nullopt, QStringLiteral("aws-console"));
}

AwsRole role(const QString &account, const QString &name) {
    // The two-argument form of arg fills both places in one pass: "123456789012" and "Operator"
    // give "arn:aws:iam::123456789012:role/Operator", the text the rows expect.
    return AwsRole(QStringLiteral("arn:aws:iam::%1:role/%2").arg(account, name),
                   QStringLiteral("arn:aws:iam::%1:saml-provider/IdP").arg(account));
}

// The chosen one's key, or the status and reason of the refusal.
template <typename Choose> QString outcome(Choose choose) {
    // Only CommandFailure becomes text, as exit code, space and reason: "4 2 roles are named..."
    // is code 4 followed by a count of two. Another exception would leave this function and fail
    // the test.
    try {
        return choose();
    } catch (const CommandFailure &failure) {
        return QString::number(exitCode(failure.status())) + u' ' + failure.reason();
    }
}

} // namespace

// An id or ARN is taken first, then a name that only one has.
class PortalChoiceTest : public QObject {
    Q_OBJECT

private slots:
    void choosesAnApplication_data() {
        QTest::addColumn<QString>("wanted");
        QTest::addColumn<QString>("expected");
        QTest::newRow("by id") << "0oa2"
                               << "0oa2";
        QTest::newRow("by a name only one has") << "Production"
                                                << "0oa3";
        // "0oa1" is also the name of another application: the id wins.
        QTest::newRow("an id before a name") << "0oa1"
                                             << "0oa1";
        QTest::newRow("a name two have")
            << "Development"
            << "4 2 applications are named \"Development\"; give its id";
        QTest::newRow("nothing by that id or name")
            << "Staging"
            << "4 no AWS application has the id or name \"Staging\"; `quillmere apps` lists them";
        QTest::newRow("names are exact") << "production"
                                         << "4 no AWS application has the id or name "
                                            "\"production\"; `quillmere apps` lists them";
    }
    void choosesAnApplication() {
        QFETCH(QString, wanted);
        QFETCH(QString, expected);
        // The rows depend on this list: two entries share "Development", one alone is
        // "Production", and the last is named like the first one's id.
        const QList<App> apps{app("0oa1", "Development"), app("0oa2", "Development"),
                              app("0oa3", "Production"), app("0oa4", "0oa1")};
        QCOMPARE(outcome([&] { return chooseApp(apps, wanted).id(); }), expected);
    }

    void choosesARole_data() {
        QTest::addColumn<QString>("wanted");
        QTest::addColumn<QString>("expected");
        QTest::newRow("by ARN") << "arn:aws:iam::210987654321:role/Developer"
                                << "arn:aws:iam::210987654321:role/Developer";
        QTest::newRow("by a name only one has") << "Operator"
                                                << "arn:aws:iam::123456789012:role/Operator";
        QTest::newRow("a name in two accounts")
            << "Developer"
            << "4 2 roles are named \"Developer\"; give its ARN";
        QTest::newRow("no such role")
            << "Admin"
            << "4 the application offers no role \"Admin\"; `quillmere roles` lists them";
    }
    void choosesARole() {
        QFETCH(QString, wanted);
        QFETCH(QString, expected);
        // "Developer" exists in both accounts, so only its ARN can single it out, while "Operator"
        // is unique by name.
        const QList<AwsRole> roles{role("123456789012", "Developer"),
                                   role("210987654321", "Developer"),
                                   role("123456789012", "Operator")};
        QCOMPARE(outcome([&] { return chooseRole(roles, wanted).roleArn(); }), expected);
    }
};

QTEST_GUILESS_MAIN(PortalChoiceTest)
#include "portal_choice_test.moc"
