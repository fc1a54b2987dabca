/*
 * Checks that credentials written out for other programs come back unchanged when those programs
 * read them. Shell exports are run by the real shell and read from the environment of a child
 * process, while the JSON answer and the profile section go through a temporary file to botocore
 * in Python. A shared helper starts these programs without the caller's AWS variables and hands
 * back their output, which is empty when the run failed. The choice of a shell from its path is
 * tested on its own.
 */
#include "core/model/credentials_export.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Values that break naive quoting in one shell or another.
Credentials awkwardCredentials() {
    // The initializers go by position: key id, expiry, secret, token, then the expiry as text. The
    // secret holds a real line break, which would cut the value short for a reader that goes by
    // lines, and a %1 that a later QString::arg would replace. The curly quotes in the token count
    // as single quotes in PowerShell.
    return {QStringLiteral("ASIA'$HOME`id`\\"),
            QDateTime(QDate(2031, 5, 6), QTime(7, 8, 9), Qt::UTC),
            QStringLiteral("it's \"quoted\"\nsecond line \\' \\\\ %1 $(true) ; rm -rf x"),
            QStringLiteral("FwoG+/ZXI=\u2019typographic\u2018 \u00e9 'end"),
            QStringLiteral("2031-05-06T07:08:09Z")};
}

// AWS variables set for the user running the tests would otherwise show up among the exported ones
// or steer botocore.
QProcessEnvironment environmentWithoutAws() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &name : environment.keys())
        if (name.startsWith(u"AWS_"))
            environment.remove(name);
    environment.insert(QStringLiteral("AWS_EC2_METADATA_DISABLED"), QStringLiteral("true"));
    return environment;
}

QByteArray run(const QString &program, const QStringList &arguments) {
    QProcess process;
    process.setProcessEnvironment(environmentWithoutAws());
    process.start(program, arguments);
    // A program that cannot be started also makes waitForFinished return false, so a missing
    // program, a timeout, a crash and a nonzero exit code all end in the empty result.
    if (!process.waitForFinished(60'000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        qWarning().noquote() << program << process.readAllStandardError();
        return {};
    }
    return process.readAllStandardOutput();
}

// The AWS variables exported to a child of the shell after it ran the text.
QHash<QString, QString> exportedAwsVariables(const QByteArray &envOutput) {
    QHash<QString, QString> variables;
    // env -0 ends its entries with a NUL byte, so a line break inside the secret stays within its
    // entry. The empty piece after the last NUL fails the AWS_ test.
    for (const QByteArray &entry : envOutput.split('\0')) {
        const QString text = QString::fromUtf8(entry);
        // Only the first equals sign separates name and value: after AWS_SESSION_TOKEN it is at
        // index 17, and mid(18) keeps the one inside the token.
        const qsizetype equals = text.indexOf(u'=');
        if (text.startsWith(u"AWS_") && text.left(equals) != u"AWS_EC2_METADATA_DISABLED")
            variables.insert(text.left(equals), text.mid(equals + 1));
    }
    return variables;
}

} // namespace

class CredentialsExportTest : public QObject {
    Q_OBJECT

private slots:
    void shellIsTakenFromTheFileName_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<Shell>("shell");
        QTest::newRow("fish") << "/usr/bin/fish" << Shell::Fish;
        QTest::newRow("pwsh") << "/opt/microsoft/powershell/7/pwsh" << Shell::PowerShell;
        QTest::newRow("powershell") << "powershell" << Shell::PowerShell;
        QTest::newRow("bash") << "/bin/bash" << Shell::Posix;
        // Only the last path component counts; a search for fish in the whole path would pick the
        // wrong shell here.
        QTest::newRow("zsh in a fish folder") << "/home/fish/bin/zsh" << Shell::Posix;
        QTest::newRow("unset") << QString() << Shell::Posix;
    }
    void shellIsTakenFromTheFileName() {
        QFETCH(QString, path);
        QFETCH(Shell, shell);
        QCOMPARE(shellFromPath(path), shell);
    }

    void exportsAreReadBackByTheirShell_data() {
        QTest::addColumn<Shell>("shell");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("options");
        // The options keep bash from running the user's startup file, which could print text or
        // set variables of its own.
        QTest::newRow("bash") << Shell::Posix << "bash" << QStringList{"--norc", "-c"};
        QTest::newRow("dash") << Shell::Posix << "sh" << QStringList{"-c"};
        QTest::newRow("fish") << Shell::Fish << "fish" << QStringList{"--no-config", "-c"};
        QTest::newRow("pwsh") << Shell::PowerShell << "pwsh"
                              << QStringList{"-NoProfile", "-NonInteractive", "-Command"};
    }
    void exportsAreReadBackByTheirShell() {
        QFETCH(Shell, shell);
        QFETCH(QString, program);
        QFETCH(QStringList, options);
        if (QStandardPaths::findExecutable(program).isEmpty())
            QSKIP("this shell is not installed");

        const Credentials credentials = awkwardCredentials();
        // env is a separate program: it sees only what was really exported.
        const QString script = environmentExports(credentials, shell) + QStringLiteral("env -0\n");
        // The script goes in as one argument with no other shell in between, so the only quoting
        // under test is that of environmentExports.
        const QByteArray output = run(program, options + QStringList{script});
        QVERIFY(!output.isEmpty());

        // Only the three keys: no AWS_REGION, which would override the user's own region.
        const QHash<QString, QString> expected{
            {QStringLiteral("AWS_ACCESS_KEY_ID"), credentials.AccessKeyId},
            {QStringLiteral("AWS_SECRET_ACCESS_KEY"), credentials.SecretAccessKey},
            {QStringLiteral("AWS_SESSION_TOKEN"), credentials.SessionToken},
        };
        QCOMPARE(exportedAwsVariables(output), expected);
    }

    // botocore's own credential_process loader reads what we print.
    void jsonIsReadByBotocoresProcessLoader() {
        Credentials credentials = awkwardCredentials();
        // A time given in another zone and with milliseconds still comes out in UTC, never
        // later than the real expiry.
        credentials.Expiration =
            QDateTime(QDate(2031, 5, 6), QTime(9, 8, 9, 750), Qt::OffsetFromUTC, 2 * 3600);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("answer.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(credentialProcessJson(credentials));
        file.close();

        const QByteArray output =
            run(QStringLiteral("python3"), {QStringLiteral("-c"), QStringLiteral(R"(
import json, shlex, sys
from botocore.credentials import ProcessProvider
config = {'profiles': {'p': {'credential_process': 'cat ' + shlex.quote(sys.argv[1])}}}
loaded = ProcessProvider(profile_name='p', load_config=lambda: config).load()
print(json.dumps({'access_key': loaded.access_key, 'secret_key': loaded.secret_key,
                  'token': loaded.token, 'expiry': loaded._expiry_time.isoformat()}))
)"),
                                            path});
        // After a failed run the object is empty and the comparisons below fail on empty strings.
        const QJsonObject loaded = QJsonDocument::fromJson(output).object();
        QCOMPARE(loaded.value(u"access_key").toString(), credentials.AccessKeyId);
        QCOMPARE(loaded.value(u"secret_key").toString(), credentials.SecretAccessKey);
        QCOMPARE(loaded.value(u"token").toString(), credentials.SessionToken);
        // 09:08:09.750 at two hours ahead of UTC is 07:08:09.750 in UTC; the fraction is cut off,
        // not rounded up to 07:08:10.
        QCOMPARE(loaded.value(u"expiry").toString(), QStringLiteral("2031-05-06T07:08:09+00:00"));

        // The exact names and kinds, as other SDKs match them.
        const QJsonObject object =
            QJsonDocument::fromJson(credentialProcessJson(credentials)).object();
        // The version has to be the JSON number 1; the text "1" would not compare equal.
        QCOMPARE(object.value(u"Version"), QJsonValue(1));
        QCOMPARE(object.value(u"Expiration").toString(), QStringLiteral("2031-05-06T07:08:09Z"));
        // keys() comes back sorted, hence the alphabetical list, and comparing all of it also
        // catches an extra member.
        QCOMPARE(object.keys(), (QStringList{"AccessKeyId", "Expiration", "SecretAccessKey",
                                             "SessionToken", "Version"}));
    }

    void profileSectionIsReadByBotocore() {
        const Credentials credentials{
            QStringLiteral("ASIAEXAMPLE"), QDateTime::currentDateTimeUtc(),
            QStringLiteral("se/cr+et=%1"), QStringLiteral("FwoGZXIvYXdzE+/token=="), QString()};
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("credentials"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(profileSection(QStringLiteral("dev work"), credentials).toUtf8());
        file.close();

        const QByteArray output =
            run(QStringLiteral("python3"), {QStringLiteral("-c"), QStringLiteral(R"(
import json, sys
import botocore.configloader as loader
print(json.dumps(loader.raw_config_parse(sys.argv[1])))
)"),
                                            path});
        const QJsonObject sections = QJsonDocument::fromJson(output).object();
        // Exactly one section, with the space in its name intact and no prefix added to it.
        QCOMPARE(sections.keys(), QStringList{"dev work"});
        const QJsonObject profile = sections.value(u"dev work").toObject();
        QCOMPARE(profile.value(u"aws_access_key_id").toString(), credentials.AccessKeyId);
        QCOMPARE(profile.value(u"aws_secret_access_key").toString(), credentials.SecretAccessKey);
        QCOMPARE(profile.value(u"aws_session_token").toString(), credentials.SessionToken);
    }
};

QTEST_GUILESS_MAIN(CredentialsExportTest)
#include "credentials_export_test.moc"
