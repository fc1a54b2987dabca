/*
 * Checks the filtering of a config file by comparing two botocore readings. A test row's config is
 * written once unchanged and once through configWithoutDefaultCredentials, and botocore reads both
 * files. The expected result is not written by hand: expectedReading takes the reading of the
 * unchanged file and removes the credential keys from it, so anything else that differs in the
 * copy fails the comparison. A last test covers input that must be refused.
 */
#include "aws_readers.h"
#include "core/aws/files/config_without_credentials.h"
#include "core/model/errors.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Lower case is enough here, because Python's configparser lowers key names as it reads:
// SSO_Account_Id arrives as sso_account_id.
const QStringList credentialKeys{
    "aws_access_key_id", "aws_secret_access_key", "aws_session_token", "credential_process",
    "role_arn",          "source_profile",        "credential_source", "web_identity_token_file",
    "sso_session",       "sso_start_url",         "sso_account_id",    "sso_role_name"};

// The plain name must match exactly, while runs of spaces in the prefixed form are collapsed
// first, so "profile   default" counts too.
bool givesDefault(const QString &section) {
    return section == u"default" || section.simplified() == u"profile default";
}

// What botocore reads from the original, less the keys that should go.
QJsonObject expectedReading(QJsonObject reading) {
    // toObject() gives a copy, so each changed section has to be stored back into sections, and
    // sections back into reading.
    QJsonObject sections = reading["sections"].toObject();
    for (const QString &name : sections.keys()) {
        if (!givesDefault(name))
            continue;
        QJsonObject section = sections[name].toObject();
        for (const QString &key : credentialKeys)
            section.remove(key);
        sections[name] = section;
    }
    reading["sections"] = sections;
    QJsonObject defaults = reading["defaults"].toObject();
    for (const QString &key : credentialKeys)
        defaults.remove(key);
    // [DEFAULT] keys are in every section too.
    for (const QString &name : sections.keys()) {
        // Another profile loses a credential key here only if its value equals the one from
        // [DEFAULT]. With sso_session = corp in [DEFAULT], "profile other" shows corp as well and
        // must lose it; a different value of its own would stay.
        QJsonObject section = sections[name].toObject();
        for (const QString &key : credentialKeys)
            if (reading["defaults"].toObject().contains(key) && !defaults.contains(key) &&
                section.value(key) == reading["defaults"].toObject().value(key))
                section.remove(key);
        sections[name] = section;
    }
    reading["sections"] = sections;
    // This must come after the loop above, which still compares with the original defaults.
    reading["defaults"] = defaults;
    return reading;
}

} // namespace

// The config file a command under exec reads: botocore finds no credentials of the default
// profile in it, and every other value as before.
class ConfigWithoutCredentialsTest : public QObject {
    Q_OBJECT

private slots:
    void keepsAllButTheDefaultProfilesCredentials_data() {
        QTest::addColumn<QByteArray>("config");
        QTest::newRow("keys and a region")
            << QByteArray("[default]\nregion = eu-west-3\naws_access_key_id = AKIAOTHER\n"
                          "aws_secret_access_key = other\noutput = json\n[profile dev]\n"
                          "aws_access_key_id = AKIADEV\nregion = us-east-1\n");
        QTest::newRow("a process, CR LF, a comment after the header") << QByteArray(
            "[default] # mine\r\ncredential_process = /bin/false\r\nretry_mode = standard\r\n");
        QTest::newRow("profile default, assuming a role") << QByteArray(
            "[profile   default]\nrole_arn = arn:aws:iam::1:role/X\nsource_profile = base\n"
            "max_attempts = 7\n[profile base]\ncredential_process = /bin/true\n");
        // The indented lines, even the one after a blank line, belong to credential_process and
        // must go with it, while the indented line under s3 has to stay.
        QTest::newRow("a value over several lines is dropped whole")
            << QByteArray("[default]\ncredential_process = /bin/echo\n  --more\n\n  --and more\n"
                          "s3 =\n  max_concurrent_requests = 4\nregion=ap-south-1\n");
        // There is no [default] section here: the keys reach the default profile through
        // [DEFAULT], and "profile other" inherits them too.
        QTest::newRow("DEFAULT section")
            << QByteArray("[DEFAULT]\nsso_session = corp\nsso_start_url = https://corp.example\n"
                          "region = eu-north-1\n[profile other]\noutput = text\n");
        QTest::newRow("single sign-on and web identity, key case")
            << QByteArray("[default]\nSSO_Account_Id = 1\nsso_role_name = Admin\n"
                          "web_identity_token_file = /t\ncli_pager =\n");
    }
    void keepsAllButTheDefaultProfilesCredentials() {
        QFETCH(QByteArray, config);
        QTemporaryDir folder;
        const QString original = folder.filePath(u"original"_s);
        const QString copy = folder.filePath(u"copy"_s);
        QFile originalFile(original);
        QVERIFY(originalFile.open(QIODevice::WriteOnly));
        originalFile.write(config);
        originalFile.close();
        QFile copyFile(copy);
        QVERIFY(copyFile.open(QIODevice::WriteOnly));
        copyFile.write(configWithoutDefaultCredentials(config));
        copyFile.close();

        const QJsonObject readings = botocoreReadings({original, copy});
        // Without this check, a row that botocore refuses would compare error objects and prove
        // nothing about the keys.
        QVERIFY2(!readings[original].toObject().contains("error"), "a case botocore refuses");
        QCOMPARE(readings[copy].toObject(), expectedReading(readings[original].toObject()));
    }

    // A file the AWS tools refuse is not made readable by leaving lines out.
    void refusesWhatTheToolsRefuse() {
        // The repeated [default] makes the input unreadable to the tools; merging or dropping one
        // of the two would hide that.
        QVERIFY_THROWS_EXCEPTION(FileError, configWithoutDefaultCredentials(
                                                "[default]\nregion = x\n[default]\nregion = y\n"));
    }
};

QTEST_GUILESS_MAIN(ConfigWithoutCredentialsTest)
#include "config_without_credentials_test.moc"
