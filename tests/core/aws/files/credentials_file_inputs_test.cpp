/*
 * Checks what goes into an apply before a file is touched: the profile name, the credential values
 * and the path of the credentials file. The first two are tables of accepted and refused input,
 * where a refusal must be an exception of a given type. For the path, most rows hold no expected
 * value but a marker, which the test replaces with the path botocore reports for the same
 * environment. Path rules are thus compared with the real reader rather than with a copy of its
 * rules.
 */
#include "core/aws/files/credentials_file_location.h"
#include "core/aws/files/entry_checks.h"
#include "core/model/errors.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace {

// Where botocore looks for the credentials file named in the environment: the path its
// reader names when no file is there.
constexpr auto botocoreLocation = R"(
import os, sys
import botocore.configloader as loader, botocore.exceptions as exceptions
try:
    loader.raw_config_parse(os.environ["AWS_SHARED_CREDENTIALS_FILE"])
    path = "<a file is there>"
except exceptions.ConfigNotFound as missing:
    path = missing.kwargs["path"]
sys.stdout.buffer.write(os.fsencode(path))
)";

// The environment is taken by value, so the added variable does not reach the caller's copy, which
// the test passes on to credentialsFilePath.
QString botocorePath(QProcessEnvironment environment) {
    environment.insert(QStringLiteral("AWS_EC2_METADATA_DISABLED"), QStringLiteral("true"));
    QProcess python;
    python.setProcessEnvironment(environment);
    // python3 is looked up through this process's PATH, since the row's environment usually holds
    // little more than HOME and the file's variable.
    python.start(QStandardPaths::findExecutable(QStringLiteral("python3")),
                 {QStringLiteral("-c"), QString::fromUtf8(botocoreLocation)});
    // The returned text is not a path a row could produce, so a Python failure shows up as a
    // mismatch instead of passing unnoticed.
    if (!python.waitForFinished(30'000) || python.exitCode() != 0)
        return QStringLiteral("<python failed>");
    // The script writes the path as raw file name bytes, and decodeName is the matching way back
    // to a QString.
    return QFile::decodeName(python.readAllStandardOutput());
}

} // namespace

class CredentialsFileInputsTest : public QObject {
    Q_OBJECT

private slots:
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
    // Written into a header as it is, this name would end the line and open a section of its own,
    // [prod].
    QTest::newRow("line feed") << QStringLiteral("dev\n[prod]") << false;
    QTest::newRow("carriage return") << QStringLiteral("dev\r") << false;
    QTest::newRow("tab") << QStringLiteral("d\tev") << false;
    // This string has length one, so it is a different case from the empty name above.
    QTest::newRow("NUL") << QString(QChar(0)) << false;
    QTest::newRow("DEL") << QStringLiteral("dev\x7f") << false;
    QTest::newRow("DEFAULT, the tools' defaults for every profile")
        << QStringLiteral("DEFAULT") << false;
    // Together with the row above, this shows that the comparison with DEFAULT must respect case.
    QTest::newRow("default") << QStringLiteral("default") << true;
    // This character and U+2028 lie outside ASCII, so a check for codes below 0x20 and for 0x7f
    // alone would let them through.
    QTest::newRow("next line U+0085") << QStringLiteral("dev\u0085") << false;
    QTest::newRow("line separator U+2028") << QStringLiteral("dev\u2028") << false;
}

void CredentialsFileInputsTest::profileName() {
    QFETCH(QString, profile);
    QFETCH(bool, accepted);

    if (accepted) {
        // Acceptance means returning normally; an exception leaving this call fails the row.
        checkProfileName(profile);
        return;
    }
    try {
        checkProfileName(profile);
        QFAIL("the name was accepted");
    } catch (const InvalidArgumentError &error) {
        QCOMPARE(error.name(), QStringLiteral("profile"));
        // The message has to stay on one line even if the refused name, such as "dev\n[prod]",
        // contains a break.
        QVERIFY(!error.message().contains(u'\n'));
    }
}

void CredentialsFileInputsTest::credentialValues_data() {
    QTest::addColumn<Credentials>("credentials");
    QTest::addColumn<bool>("accepted");

    const Credentials good{QStringLiteral("ASIA123"),
                           {},
                           QStringLiteral("se/cr+et="),
                           QStringLiteral("FwoGZXIvYXdz+/="),
                           {}};
    // The characters /, + and = occur in base64 text and must not be refused.
    QTest::newRow("STS-like values") << good << true;
    // Each bad row starts again from the good values and spoils one of them, so the refusal can
    // come from that value alone.
    Credentials bad = good;
    bad.SessionToken += QStringLiteral("\n[prod]");
    QTest::newRow("line break in the token") << bad << false;
    bad = good;
    bad.AccessKeyId += u'\r';
    QTest::newRow("CR in the key id") << bad << false;
}

void CredentialsFileInputsTest::credentialValues() {
    QFETCH(Credentials, credentials);
    QFETCH(bool, accepted);

    // Bad values raise FormatError, unlike a bad profile name, which raises InvalidArgumentError.
    if (accepted)
        checkCredentialValues(credentials);
    else
        QVERIFY_THROWS_EXCEPTION(FormatError, checkCredentialValues(credentials));
}

void CredentialsFileInputsTest::location_data() {
    QTest::addColumn<QStringList>("variables"); // name=value pairs
    QTest::addColumn<QString>("path");          // "<botocore>": where botocore looks

    const QString botocore = QStringLiteral("<botocore>");
    // The list is a copy, so home can be reused: withFile("~", home) gives HOME=/home/u followed
    // by the file's variable.
    const auto withFile = [](const QString &file, QStringList variables = {}) {
        return variables << QStringLiteral("AWS_SHARED_CREDENTIALS_FILE=") + file;
    };
    const QStringList home = {QStringLiteral("HOME=/home/u")};
    // The expected path is spelled out because the Python script needs
    // AWS_SHARED_CREDENTIALS_FILE, which this row leaves unset.
    QTest::newRow("home") << home << QStringLiteral("/home/u/.aws/credentials");
    QTest::newRow("variable wins") << withFile(QStringLiteral("/etc/x/creds"), home) << botocore;
    QTest::newRow("variable without HOME") << withFile(QStringLiteral("/etc/x/creds")) << botocore;
    QTest::newRow("relative variable") << withFile(QStringLiteral("creds")) << botocore;
    QTest::newRow("tilde means HOME") << withFile(QStringLiteral("~/work/creds"), home) << botocore;
    QTest::newRow("tilde alone") << withFile(QStringLiteral("~"), home) << botocore;
    QTest::newRow("tilde, HOME with a trailing slash")
        << withFile(QStringLiteral("~/c"), {QStringLiteral("HOME=/home/u/")}) << botocore;
    QTest::newRow("tilde without HOME: the user's home")
        << withFile(QStringLiteral("~/c4")) << botocore;
    QTest::newRow("tilde with an empty HOME")
        << withFile(QStringLiteral("~/c4"), {QStringLiteral("HOME=")}) << botocore;
    QTest::newRow("tilde of a known user")
        << withFile(QStringLiteral("~root/creds"), home) << botocore;
    QTest::newRow("tilde of an unknown user stays")
        << withFile(QStringLiteral("~nobody-here/creds"), home) << botocore;
    QTest::newRow("tilde inside stays") << withFile(QStringLiteral("/a/~/creds"), home) << botocore;
    // T and L hold text that looks expandable itself, which lets the rows below tell the order and
    // the number of expansion passes.
    const QStringList variables = {QStringLiteral("HOME=/home/u"), QStringLiteral("D=/data"),
                                   QStringLiteral("T=~/t"), QStringLiteral("E="),
                                   QStringLiteral("L=$D")};
    // $D gives /data and ${D}x gives /datax, but $Dy names the unset variable Dy and stays as
    // written: /data//datax/$Dy/c.
    QTest::newRow("$NAME and ${NAME}")
        << withFile(QStringLiteral("$D/${D}x/$Dy/c"), variables) << botocore;
    QTest::newRow("unknown, empty and odd names")
        << withFile(QStringLiteral("$NOPE/${NOPE}/$E/${}/$/${D/$-x"), variables) << botocore;
    // $L becomes $D and stops there, so the path is $D/c and not /data/c.
    QTest::newRow("a value is not expanded again")
        << withFile(QStringLiteral("$L/c"), variables) << botocore;
    // $T/c becomes ~/t/c and then /home/u/t/c; with the tilde handled first, it would remain in
    // the path.
    QTest::newRow("variable first, then tilde")
        << withFile(QStringLiteral("$T/c"), variables) << botocore;
    // The AWS tools read no file at all then.
    QTest::newRow("empty variable") << withFile(QString(), home) << QString();
    QTest::newRow("neither") << QStringList{QStringLiteral("USER=u")} << QString();
    QTest::newRow("empty HOME") << QStringList{QStringLiteral("HOME=")} << QString();
}

void CredentialsFileInputsTest::location() {
    QFETCH(QStringList, variables);
    QFETCH(QString, path);

    // A default-constructed environment is empty, so nothing from the machine running the test
    // leaks into a row.
    QProcessEnvironment environment;
    // The split is at the first = sign; later ones stay in the value, and "HOME=" sets an empty
    // value rather than none.
    for (const QString &variable : variables)
        environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    if (path == u"<botocore>")
        path = botocorePath(environment);
    QCOMPARE(credentialsFilePath(environment), path);
}

QTEST_GUILESS_MAIN(CredentialsFileInputsTest)
#include "credentials_file_inputs_test.moc"
