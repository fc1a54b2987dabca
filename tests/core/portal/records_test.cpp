/*
 * Checks how portal records are read: App and Attribute from JSON, the role pairs an attribute
 * lists, and the name and account taken out of a role ARN. The parsing and listing tests run their
 * call inside outcome(), which flattens the result to one line through the matching describe() or,
 * when the call throws, gives the kind of the error. One expected column can so hold good results
 * and failures alike. Qt Test fills each table from the _data slot before it runs the slot of the
 * same name once per row.
 */
#include "core/model/app.h"
#include "core/model/attribute.h"
#include "core/model/errors.h"
#include "support/error_kind.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QTest>

namespace {

// JSON written with single quotes, for readable tables.
QJsonValue json(const char *text) {
    // The text is wrapped in an array because a JSON document holds an array or an object at its
    // top, and some rows are a bare text or null. All single quotes turn into double ones, so a
    // row cannot contain an apostrophe.
    const QByteArray wrapped = "[" + QByteArray(text).replace('\'', '"') + "]";
    // Malformed text is not reported here but comes out as an undefined value, so a row must be
    // well-formed JSON for its expected TypeError to mean what the row's name says.
    return QJsonDocument::fromJson(wrapped).array().first();
}

// An absent icon shows as (none), which keeps it apart from an icon given as empty text. The
// description and the template's url and name are not in the line, so the rows show just whether
// those are accepted.
QString describe(const App &app) {
    return QStringList{app.id(), app.name(), app.iconUrl().value_or(QStringLiteral("(none)")),
                       app.appTemplateId()}
        .join(QLatin1Char('|'));
}

// Values b and a under the name n give n=b|a. No values and a single empty value both give n=.
QString describe(const Attribute &attribute) {
    return attribute.name() + QLatin1Char('=') + attribute.values().join(QLatin1Char('|'));
}

// Writes the role first and the principal second, as R>P, with semicolons between pairs; an empty
// list gives an empty text.
QString describe(const QList<AwsRole> &roles) {
    QStringList pairs;
    for (const AwsRole &role : roles)
        pairs.append(role.roleArn() + QLatin1Char('>') + role.principalArn());
    return pairs.join(QLatin1Char(';'));
}

// The return type of the callable picks the describe() overload. An overload for a further record
// type must stand above this template: the records live in the global namespace, so lookup by
// argument type would not search this unnamed one.
template <typename Make> QString outcome(Make make) {
    try {
        return describe(make());
    } catch (...) {
        return errorKindOf(std::current_exception());
    }
}

// An attribute's name must equal this text exactly for its values to be read as roles.
const char *const roleAttribute = "https://aws.amazon.com/SAML/Attributes/Role";

} // namespace

// Keeps no state: each row builds its own record, so tests and rows can run alone or in any order.
class RecordsTest : public QObject {
    Q_OBJECT

private slots:
    // The icon and the description may be null or left out, but a value of the wrong type is
    // refused and not treated as absent. The id, the name and the nested app object are required.
    void appFromJson_data() {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char *name, const char *entry, const char *expected) {
            QTest::newRow(name) << QByteArray(entry) << QString::fromUtf8(expected);
        };
        row("complete",
            "{'id':'0oa1','name':'Prod','desc':'d','iconUrl':'https://i/x.png',"
            "'app':{'id':'aws-console','url':'https://u','name':'AWS'}}",
            "0oa1|Prod|https://i/x.png|aws-console");
        row("iconUrl null, no desc",
            "{'id':'a','name':'n','iconUrl':null,'app':{'id':'t','url':'u','name':'m'}}",
            "a|n|(none)|t");
        row("iconUrl and desc missing, desc null",
            "{'id':'a','name':'n','desc':null,'app':{'id':'t','url':'u','name':'m'}}",
            "a|n|(none)|t");
        // Nothing is trimmed and an empty text counts as present, so the spaces around the letter
        // survive and the name and template id come out empty.
        row("texts kept as they are", "{'id':' é ','name':'','app':{'id':'','url':'','name':''}}",
            " é ||(none)|");
        row("unknown members ignored",
            "{'id':'a','name':'n','extra':[1],'app':{'id':'t','url':'u','name':'m','x':1}}",
            "a|n|(none)|t");
        row("iconUrl a number",
            "{'id':'a','name':'n','iconUrl':5,'app':{'id':'t','url':'u','name':'m'}}", "TypeError");
        row("desc a number", "{'id':'a','name':'n','desc':1,'app':{'id':'t','url':'u','name':'m'}}",
            "TypeError");
        row("desc an object",
            "{'id':'a','name':'n','desc':{},'app':{'id':'t','url':'u','name':'m'}}", "TypeError");
        row("id missing", "{'name':'n','app':{'id':'t','url':'u','name':'m'}}", "TypeError");
        row("id a number", "{'id':1,'name':'n','app':{'id':'t','url':'u','name':'m'}}",
            "TypeError");
        row("name null", "{'id':'a','name':null,'app':{'id':'t','url':'u','name':'m'}}",
            "TypeError");
        row("app null", "{'id':'a','name':'n','app':null}", "TypeError");
        row("app missing", "{'id':'a','name':'n'}", "TypeError");
        row("app an array", "{'id':'a','name':'n','app':[]}", "TypeError");
        row("app id missing", "{'id':'a','name':'n','app':{'url':'u','name':'m'}}", "TypeError");
        row("app url missing", "{'id':'a','name':'n','app':{'id':'t','name':'m'}}", "TypeError");
        row("app name a boolean", "{'id':'a','name':'n','app':{'id':'t','url':'u','name':true}}",
            "TypeError");
        row("an array", "[]", "TypeError");
        row("a text", "'a'", "TypeError");
        row("null", "null", "TypeError");
    }

    void appFromJson() {
        QFETCH(QByteArray, entry);
        QFETCH(QString, expected);
        // The parse happens inside the lambda, so that what it throws reaches outcome() and not Qt
        // Test.
        QCOMPARE(outcome([&] { return App::fromJson(json(entry)); }), expected);
    }

    // The value may be one text or an array of texts, and both end up as a list. One wrong element
    // fails the whole attribute: ['a',2] does not give a.
    void attributeFromJson_data() {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char *name, const char *entry, const char *expected) {
            QTest::newRow(name) << QByteArray(entry) << QString::fromUtf8(expected);
        };
        row("one text", "{'name':'n','value':'v'}", "n=v");
        row("two texts in order", "{'name':'n','value':['b','a']}", "n=b|a");
        row("empty array", "{'name':'n','value':[]}", "n=");
        row("value null", "{'name':'n','value':null}", "TypeError");
        row("value missing", "{'name':'n'}", "TypeError");
        row("value an object", "{'name':'n','value':{}}", "TypeError");
        row("value a number", "{'name':'n','value':1}", "TypeError");
        row("array holding a number", "{'name':'n','value':['a',2]}", "TypeError");
        row("array holding null", "{'name':'n','value':[null]}", "TypeError");
        // The value is a good one here, so the error can come from the name alone.
        row("name missing, good value", "{'value':'v'}", "TypeError");
        row("name a number", "{'name':1,'value':'v'}", "TypeError");
        row("an array", "[]", "TypeError");
    }

    void attributeFromJson() {
        QFETCH(QByteArray, entry);
        QFETCH(QString, expected);
        QCOMPARE(outcome([&] { return Attribute::fromJson(json(entry)); }), expected);
    }

    // A value is split at its commas into role and principal, and further parts are dropped.
    // Either part may be empty; a value without a comma is the error.
    void listAwsRoles_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("expected");
        const QString role = QString::fromLatin1(roleAttribute);
        QTest::newRow("role and provider") << role << QStringList{"R,P"} << "R>P";
        QTest::newRow("third part ignored") << role << QStringList{"R,P,X"} << "R>P";
        QTest::newRow("space kept") << role << QStringList{"R, P "} << "R> P ";
        QTest::newRow("leading comma") << role << QStringList{",P"} << ">P";
        QTest::newRow("trailing comma") << role << QStringList{"R,"} << "R>";
        QTest::newRow("order and duplicates")
            << role << QStringList{"R2,P2", "R1,P1", "R2,P2"} << "R2>P2;R1>P1;R2>P2";
        QTest::newRow("no values") << role << QStringList{} << "";
        // One bad value fails the whole call, and the good pairs around it are not given back.
        QTest::newRow("second value without comma")
            << role << QStringList{"R,P", "nocomma", "R3,P3"} << "RangeError";
        QTest::newRow("empty value") << role << QStringList{""} << "RangeError";
        // The same value would be a RangeError under the role name, so the empty result shows that
        // values of other attributes are not checked.
        QTest::newRow("other attribute") << "https://aws.amazon.com/SAML/Attributes/RoleSessionName"
                                         << QStringList{"nocomma"} << "";
        QTest::newRow("name differs in case")
            << "https://aws.amazon.com/SAML/Attributes/role" << QStringList{"R,P"} << "";
        QTest::newRow("name with a trailing space")
            << role + QLatin1Char(' ') << QStringList{"R,P"} << "";
    }

    void listAwsRoles() {
        QFETCH(QString, name);
        QFETCH(QStringList, values);
        QFETCH(QString, expected);
        const Attribute attribute(name, values);
        QCOMPARE(outcome([&] { return attribute.listAwsRoles(); }), expected);
    }

    // The name drops the role's path; an ARN that is not a role's still shows as something.
    void roleNameAndAccount_data() {
        QTest::addColumn<QString>("roleArn");
        QTest::addColumn<QString>("roleName");
        QTest::addColumn<QString>("accountId");
        QTest::newRow("plain") << "arn:aws:iam::123456789012:role/Developer"
                               << "Developer"
                               << "123456789012";
        // Of role/ops/eu/Admin, what follows the last slash is the name.
        QTest::newRow("with a path") << "arn:aws:iam::123456789012:role/ops/eu/Admin"
                                     << "Admin"
                                     << "123456789012";
        QTest::newRow("other partition") << "arn:aws-cn:iam::210987654321:role/Reader"
                                         << "Reader"
                                         << "210987654321";
        QTest::newRow("not a role") << "arn:aws:iam::123456789012:user/alice"
                                    << "arn:aws:iam::123456789012:user/alice"
                                    << "123456789012";
        QTest::newRow("role without a name") << "arn:aws:iam::123456789012:role/"
                                             << "arn:aws:iam::123456789012:role/"
                                             << "123456789012";
        // Split at colons this has five fields, with role/Dev in the account's place. The account
        // comes out empty, not as role/Dev.
        QTest::newRow("too few fields") << "arn:aws:iam::role/Dev"
                                        << "arn:aws:iam::role/Dev"
                                        << "";
        QTest::newRow("not an ARN") << "urn:aws:iam::123456789012:role/Dev"
                                    << "urn:aws:iam::123456789012:role/Dev"
                                    << "";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }

    void roleNameAndAccount() {
        QFETCH(QString, roleArn);
        QFETCH(QString, roleName);
        QFETCH(QString, accountId);
        // The principal names account 1, so an account read from it instead of from the role would
        // fail in every row.
        const AwsRole role(roleArn, QStringLiteral("arn:aws:iam::1:saml-provider/P"));
        QCOMPARE(role.roleName(), roleName);
        QCOMPARE(role.accountId(), accountId);
    }
};

QTEST_GUILESS_MAIN(RecordsTest)
#include "records_test.moc"
