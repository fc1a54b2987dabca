/*
 * Table-driven checks of what goes into the credentials file and where it lies: profile names,
 * credential values and the path worked out from environment variables. Each data function fills
 * rows that Qt Test feeds one at a time to its partner function. The two checkers refuse by
 * throwing, InvalidArgumentError for a name and FormatError for values, so a row that should be
 * accepted passes when the call simply returns. The path is asked for with an environment object
 * built from the row.
 */
#include "domains/errors.h"
#include "infrastructures/credentials_file/credentials_file_location.h"
#include "infrastructures/credentials_file/entry_checks.h"

#include <QTest>

class CredentialsFileInputsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs slots by name, X with X_data, so rename both together.
    void profileName_data();
    void profileName();
    void credentialValues_data();
    void credentialValues();
    void location_data();
    void location();
};

void CredentialsFileInputsTest::profileName_data() {
    QTest::addColumn<QString>("profile");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("plain") << QStringLiteral("dev") << true;
    QTest::newRow("surrounding spaces") << QStringLiteral(" dev ") << true;
    QTest::newRow("brackets and spaces inside") << QStringLiteral("[a b]") << true;
    QTest::newRow("non-ASCII") << QStringLiteral("prüfung") << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("line feed") << QStringLiteral("dev\n[prod]") << false;
    QTest::newRow("carriage return") << QStringLiteral("dev\r") << false;
    QTest::newRow("tab") << QStringLiteral("d\tev") << false;
    // A string of length one that holds the NUL character, so not the same case as the empty name
    // above.
    QTest::newRow("NUL") << QString(QChar(0)) << false;
    QTest::newRow("DEL") << QStringLiteral("dev\x7f") << false;
    // This row and the next are line breaks outside ASCII: a check for ASCII control codes alone
    // would let them through.
    QTest::newRow("next line U+0085") << QStringLiteral("dev\u0085") << false;
    QTest::newRow("line separator U+2028") << QStringLiteral("dev\u2028") << false;
}

void CredentialsFileInputsTest::profileName() {
    QFETCH(QString, profile);
    QFETCH(bool, accepted);

    if (accepted) {
        checkProfileName(profile);
        return;
    }
    try {
        checkProfileName(profile);
        QFAIL("the name was accepted");
    } catch (const InvalidArgumentError &error) {
        QCOMPARE(error.name(), QStringLiteral("profile"));
        // The message must stay on one line even when the refused name itself holds a line feed,
        // as in the "line feed" row.
        QVERIFY(!error.message().contains(u'\n'));
    }
}

void CredentialsFileInputsTest::credentialValues_data() {
    QTest::addColumn<Credentials>("credentials");
    QTest::addColumn<bool>("accepted");

    const Credentials good{QStringLiteral("ASIA123"),
                           {},
                           QStringLiteral("se/cr+et="),
                           QStringLiteral("FwoGZXIvYXdz+/=")};
    QTest::newRow("STS-like values") << good << true;
    Credentials bad = good;
    // In an INI-style file the text after the break would read as a new section header.
    bad.SessionToken += QStringLiteral("\n[prod]");
    QTest::newRow("line break in the token") << bad << false;
    // Starting again from the good values leaves one fault per row; otherwise the token's line
    // break would get this row refused whatever the key id held.
    bad = good;
    bad.AccessKeyId += u'\r';
    QTest::newRow("CR in the key id") << bad << false;
}

void CredentialsFileInputsTest::credentialValues() {
    QFETCH(Credentials, credentials);
    QFETCH(bool, accepted);

    if (accepted)
        checkCredentialValues(credentials);
    else
        QVERIFY_THROWS_EXCEPTION(FormatError, checkCredentialValues(credentials));
}

void CredentialsFileInputsTest::location_data() {
    QTest::addColumn<QStringList>("variables"); // name=value pairs
    QTest::addColumn<QString>("path");

    QTest::newRow("home") << QStringList{QStringLiteral("HOME=/home/u")}
                          << QStringLiteral("/home/u/.aws/credentials");
    QTest::newRow("variable wins")
        << QStringList{QStringLiteral("HOME=/home/u"),
                       QStringLiteral("AWS_SHARED_CREDENTIALS_FILE=/etc/x/creds")}
        << QStringLiteral("/etc/x/creds");
    QTest::newRow("variable without HOME")
        << QStringList{QStringLiteral("AWS_SHARED_CREDENTIALS_FILE=/etc/x/creds")}
        << QStringLiteral("/etc/x/creds");
    QTest::newRow("tilde means HOME")
        << QStringList{QStringLiteral("HOME=/home/u"),
                       QStringLiteral("AWS_SHARED_CREDENTIALS_FILE=~/work/creds")}
        << QStringLiteral("/home/u/work/creds");
    // Only "~/" stands for HOME: a plain swap of the tilde would give /home/ubob/creds.
    QTest::newRow("tilde of another user stays")
        << QStringList{QStringLiteral("HOME=/home/u"),
                       QStringLiteral("AWS_SHARED_CREDENTIALS_FILE=~bob/creds")}
        << QStringLiteral("~bob/creds");
    QTest::newRow("relative variable")
        << QStringList{QStringLiteral("AWS_SHARED_CREDENTIALS_FILE=creds")}
        << QStringLiteral("creds");
    // The AWS tools read no file at all then.
    QTest::newRow("empty variable") << QStringList{QStringLiteral("HOME=/home/u"),
                                                   QStringLiteral("AWS_SHARED_CREDENTIALS_FILE=")}
                                    << QString();
    QTest::newRow("neither") << QStringList{QStringLiteral("USER=u")} << QString();
    // Joined blindly, an empty HOME would give /.aws/credentials in the root folder.
    QTest::newRow("empty HOME") << QStringList{QStringLiteral("HOME=")} << QString();
}

void CredentialsFileInputsTest::location() {
    QFETCH(QStringList, variables);
    QFETCH(QString, path);

    QProcessEnvironment environment;
    // The name ends at the first =, and the value may hold more of them. "HOME=" inserts a
    // variable that is set but empty, unlike one left out.
    for (const QString &variable : variables)
        environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    QCOMPARE(credentialsFilePath(environment), path);
}

QTEST_GUILESS_MAIN(CredentialsFileInputsTest)
#include "credentials_file_inputs_test.moc"
