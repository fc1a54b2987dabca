/*
 * Runs loadSettings on real files in a temporary folder and checks what comes out: the merged
 * settings, the notices about unknown keys, the account names, or a SettingsError with a telling
 * message. The list of files is in order of precedence, a later file winning over an earlier one,
 * and the client secret from the environment wins over both. Most cases are rows of a table that
 * add one line to a minimal valid file, so that a refusal can be traced to that line. Accepted and
 * refused rows share a test function, which checks that loading ended the way the row says.
 */
#include "core/settings/settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <sys/sysmacros.h>

using namespace Qt::StringLiterals;

namespace {

// Long and distinctive, so that load() can search the messages for it. It has to stand before
// minimal, which is built from it: globals of one file are initialised from top to bottom.
const QByteArray secret = "Zq7SecretValueNeverPrinted0042";
// What every row needs unless it says otherwise.
const QByteArray minimal =
    "client_id = QuillmereTestClient00000000001\nclient_secret = " + secret + "\n";

// Turns the setting behind a key into text, so that one table with one column of expected text can
// cover settings of different types. A key without a branch gives "?", which matches no expected
// value. ca_bundle has no branch because its one row is refused before this is called.
QString valueOf(const Settings &settings, const QString &key) {
    const SignInSettings &signIn = settings.signIn;
    if (key == u"sign_in_host")
        return signIn.serverUrl.toString();
    if (key == u"portal_host")
        return settings.portalUrl.toString();
    if (key == u"client_id")
        return signIn.clientId;
    if (key == u"client_secret")
        return signIn.clientSecret;
    if (key == u"redirect_uri")
        return signIn.redirectUri;
    if (key == u"callback_scheme")
        return signIn.callbackScheme;
    if (key == u"scope")
        return signIn.scope;
    if (key == u"issuer")
        return signIn.issuer;
    if (key == u"sign_in_timeout_seconds")
        return QString::number(signIn.timeoutSeconds);
    if (key == u"sts_region")
        return settings.stsRegion;
    if (key == u"keep_sign_in")
        return settings.keepSignIn ? QStringLiteral("on") : QStringLiteral("off");
    if (key == u"clipboard_clear_seconds")
        return QString::number(settings.clipboardClearSeconds);
    // Joined with a bar, so that the borders between words can be seen; with a blank, one word "-P
    // x" would look like two.
    if (key == u"console_browser")
        return settings.consoleBrowser.join(u'|');
    if (key == u"console_issuer")
        return settings.consoleIssuer;
    // Uses the enumerator's number as an index, so the list has to keep the order of the
    // enumeration, starting at 0. A new scheme needs its name here as well, or at() is called out
    // of range.
    if (key == u"color_scheme")
        return QStringList{"system", "light", "dark"}.at(int(settings.colorScheme));
    return QStringLiteral("?");
}

// The system's and the user's quillmere.conf, in that order; empty when they cannot be written.
QStringList writeConfigFiles(const QTemporaryDir &dir, const QByteArray &system,
                             const QByteArray &user) {
    QStringList files;
    for (const auto &[name, text] : {std::pair{"system.conf", system}, {"user.conf", user}}) {
        // Lives for one turn of the loop, so each file is closed and its text flushed before the
        // caller has it read.
        QFile file(dir.filePath(name));
        // Fewer bytes written than asked for counts as failure too, so that no test runs on half a
        // file.
        if (!dir.isValid() || !file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            return {};
        files.append(file.fileName());
    }
    return files;
}

} // namespace

// Build defaults, then the system's quillmere.conf, then the user's, then the environment's
// secret; a missing or malformed setting is named, its value never shown.
class SettingsTest : public QObject {
    Q_OBJECT

private slots:
    // The last column decides how a row is read. If it is false, key selects the setting that
    // valueOf() compares with expected. If it is true, loading must fail, key is not looked at,
    // and expected is a piece of the message.
    void load_data() {
        QTest::addColumn<QByteArray>("system");
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QString>("environmentSecret"); // null: not set
        QTest::addColumn<QString>("key");
        // The setting's value, or for a refusal the text the message must hold.
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("refused");
        // Null and not merely empty, which is how load() knows to leave the variable out.
        const QString noEnv;

        QTest::newRow("default sign-in host") << QByteArray() << minimal << noEnv << "sign_in_host"
                                              << "https://signin.example.com" << false;
        QTest::newRow("default redirect") << QByteArray() << minimal << noEnv << "redirect_uri"
                                          << "com.example.quillmere://callback" << false;
        QTest::newRow("callback scheme from the redirect")
            << QByteArray() << minimal << noEnv << "callback_scheme"
            << "com.example.quillmere" << false;
        QTest::newRow("default time-out")
            << QByteArray() << minimal << noEnv << "sign_in_timeout_seconds"
            << "300" << false;
        QTest::newRow("default region") << QByteArray() << minimal << noEnv << "sts_region"
                                        << "ap-northeast-2" << false;
        // A host written without a scheme becomes an https URL.
        QTest::newRow("system over default")
            << "portal_host = portal.corp.example\n"_ba << minimal << noEnv << "portal_host"
            << "https://portal.corp.example" << false;
        // Both files set the host and the later file wins; the port is kept.
        QTest::newRow("user over system")
            << "sign_in_host = a.example\n"_ba << minimal + "sign_in_host = b.example:8443\n"
            << noEnv << "sign_in_host"
            << "https://b.example:8443" << false;
        // Lines starting with # or ; are skipped, and settings under the [quillmere] header are
        // read like those above any header.
        QTest::newRow("comments and sections")
            << QByteArray() << "# c\n; c\n[quillmere]\n\n" + minimal + "sts_region = eu-west-1\n"
            << noEnv << "sts_region"
            << "eu-west-1" << false;
        QTest::newRow("secret from the environment over the file")
            << QByteArray() << minimal << "EnvSecret00000000000000000000A"
            << "client_secret"
            << "EnvSecret00000000000000000000A" << false;
        // The secret is required, but the files need not hold it when the environment does.
        QTest::newRow("secret from the environment alone")
            << QByteArray() << "client_id = abc\n"_ba
            << "EnvSecret00000000000000000000A"
            << "client_secret"
            << "EnvSecret00000000000000000000A" << false;
        QTest::newRow("scope") << QByteArray() << minimal + "scope = openid\n"
                               << noEnv << "scope"
                               << "openid" << false;
        QTest::newRow("no issuer by default") << QByteArray() << minimal << noEnv << "issuer"
                                              << "" << false;
        // A path is allowed here, while the two hosts are refused with one.
        QTest::newRow("issuer with a path, as written")
            << QByteArray() << minimal + "issuer = https://id.example.com/oauth2/default\n"
            << noEnv << "issuer"
            << "https://id.example.com/oauth2/default" << false;
        // The limits themselves are allowed: 10 and 86400 pass, 9 and 86401 are refused further
        // down.
        QTest::newRow("shortest time-out")
            << QByteArray() << minimal + "sign_in_timeout_seconds = 10\n"
            << noEnv << "sign_in_timeout_seconds"
            << "10" << false;
        QTest::newRow("longest time-out")
            << QByteArray() << minimal + "sign_in_timeout_seconds = 86400\n"
            << noEnv << "sign_in_timeout_seconds"
            << "86400" << false;
        QTest::newRow("clipboard cleared after 30 s by default")
            << QByteArray() << minimal << noEnv << "clipboard_clear_seconds"
            << "30" << false;
        // Lowest allowed value; 4 is refused below, as is 3601 above the highest.
        QTest::newRow("clipboard cleared after 5 s")
            << QByteArray() << minimal + "clipboard_clear_seconds = 5\n"
            << noEnv << "clipboard_clear_seconds"
            << "5" << false;
        QTest::newRow("clipboard cleared after an hour")
            << QByteArray() << minimal + "clipboard_clear_seconds = 3600\n"
            << noEnv << "clipboard_clear_seconds"
            << "3600" << false;
        // Plain http passes for the loopback hosts of this row and the next two, and is refused
        // for the other hosts tried below.
        QTest::newRow("http to 127.0.0.1")
            << QByteArray() << minimal + "sign_in_host = http://127.0.0.1:8080\n"
            << noEnv << "sign_in_host"
            << "http://127.0.0.1:8080" << false;
        QTest::newRow("http to localhost")
            << QByteArray() << minimal + "portal_host = http://localhost:9\n"
            << noEnv << "portal_host"
            << "http://localhost:9" << false;
        QTest::newRow("http to ::1") << QByteArray() << minimal + "portal_host = http://[::1]:9\n"
                                     << noEnv << "portal_host"
                                     << "http://[::1]:9" << false;

        QTest::newRow("http to another host")
            << QByteArray() << minimal + "sign_in_host = http://signin.example.com\n"
            << noEnv << "sign_in_host"
            << "sign_in_host" << true;
        // The host starts with the loopback address but is an ordinary DNS name. A check that
        // looked at the beginning alone would let plain http through to it.
        QTest::newRow("http to a look-alike of loopback")
            << QByteArray() << minimal + "portal_host = http://127.0.0.1.example.com\n"
            << noEnv << "portal_host"
            << "portal_host" << true;
        QTest::newRow("host with a path")
            << QByteArray() << minimal + "portal_host = portal.example/api\n"
            << noEnv << "portal_host"
            << "portal_host" << true;
        QTest::newRow("other scheme") << QByteArray() << minimal + "sign_in_host = ftp://a.b\n"
                                      << noEnv << "sign_in_host"
                                      << "sign_in_host" << true;
        QTest::newRow("missing client id") << QByteArray() << "client_secret = " + secret + "\n"
                                           << noEnv << "client_id"
                                           << "client_id is missing" << true;
        // The file now holds two client_id lines, minimal's valid one and this one with a hyphen.
        // The refusal shows that the earlier line does not win.
        QTest::newRow("malformed client id") << QByteArray() << minimal + "client_id = abc-def\n"
                                             << noEnv << "client_id"
                                             << "client_id is malformed" << true;
        QTest::newRow("missing secret")
            << QByteArray() << "client_id = abc\n"_ba << noEnv << "client_secret"
            << "client_secret is missing" << true;
        // The blank inside makes the value malformed. As it begins with the secret, a message
        // quoting the value would be caught by load()'s search.
        QTest::newRow("malformed secret")
            << QByteArray() << "client_id = abc\nclient_secret = " + secret + " x\n"
            << noEnv << "client_secret"
            << "client_secret is malformed" << true;
        // The tab at the end is not trimmed away, or the value would be accepted. This too begins
        // with the secret, so the message must not quote it.
        QTest::newRow("malformed secret from the environment")
            << QByteArray() << "client_id = abc\n"_ba << QString::fromLatin1(secret + "\t")
            << "client_secret"
            << "client_secret is malformed" << true;
        QTest::newRow("redirect with a path")
            << QByteArray() << minimal + "redirect_uri = com.example.q://callback/x\n"
            << noEnv << "redirect_uri"
            << "redirect_uri" << true;
        // The scheme may be written out but has to agree with the redirect, which is the default
        // one here and gives com.example.quillmere.
        QTest::newRow("callback scheme not the redirect's")
            << QByteArray() << minimal + "callback_scheme = other\n"
            << noEnv << "callback_scheme"
            << "callback_scheme" << true;
        QTest::newRow("time-out not a number")
            << QByteArray() << minimal + "sign_in_timeout_seconds = soon\n"
            << noEnv << "sign_in_timeout_seconds"
            << "sign_in_timeout_seconds" << true;
        // The message names the file the value comes from and the range it must be in.
        const QString outOfRange =
            u"user.conf: setting sign_in_timeout_seconds must be a whole number of seconds from "
            "10 to 86400"_s;
        QTest::newRow("time-out zero") << QByteArray() << minimal + "sign_in_timeout_seconds = 0\n"
                                       << noEnv << "sign_in_timeout_seconds" << outOfRange << true;
        QTest::newRow("time-out below the range")
            << QByteArray() << minimal + "sign_in_timeout_seconds = 9\n"
            << noEnv << "sign_in_timeout_seconds" << outOfRange << true;
        // One more than the highest allowed value, 86400, which is 24 times 3600.
        QTest::newRow("time-out a second over a day")
            << QByteArray() << minimal + "sign_in_timeout_seconds = 86401\n"
            << noEnv << "sign_in_timeout_seconds" << outOfRange << true;
        // Its milliseconds no longer fit a timer's int.
        QTest::newRow("time-out past the timer's range")
            << QByteArray() << minimal + "sign_in_timeout_seconds = 2147484\n"
            << noEnv << "sign_in_timeout_seconds" << outOfRange << true;
        // 4294967306 is 2 to the power of 32 plus 10. Cut down to 32 bits it would become 10, a
        // valid time-out, so the range has to be checked before the number is narrowed.
        QTest::newRow("time-out past int")
            << QByteArray() << minimal + "sign_in_timeout_seconds = 4294967306\n"
            << noEnv << "sign_in_timeout_seconds" << outOfRange << true;
        QTest::newRow("time-out negative")
            << QByteArray() << minimal + "sign_in_timeout_seconds = -300\n"
            << noEnv << "sign_in_timeout_seconds" << outOfRange << true;
        const QString clipboardOutOfRange =
            u"user.conf: setting clipboard_clear_seconds must be a whole number of seconds from "
            "5 to 3600"_s;
        // "never" is no number at all, yet it gets the same message as the numbers outside the
        // range. The value goes into the row's name, so that a failure tells which of the four it
        // was.
        for (const char *value : {"0", "4", "3601", "never"})
            QTest::addRow("clipboard time %s", value)
                << QByteArray() << minimal + "clipboard_clear_seconds = " + value + "\n"
                << noEnv << "clipboard_clear_seconds" << clipboardOutOfRange << true;
        // 300 would be in range; it is the plus sign that is refused.
        QTest::newRow("time-out with a sign")
            << QByteArray() << minimal + "sign_in_timeout_seconds = +300\n"
            << noEnv << "sign_in_timeout_seconds" << outOfRange << true;
        // The user's file does not set the time-out, so the bad value comes from the system's file
        // and the message has to name that one.
        QTest::newRow("time-out from the system's file")
            << "sign_in_timeout_seconds = 100000\n"_ba << minimal << noEnv
            << "sign_in_timeout_seconds"
            << u"system.conf: setting sign_in_timeout_seconds must be"_s << true;
        // Tries capitals with an underscore, a doubled hyphen, a hyphen at either end or alone,
        // and a letter and a digit from outside ASCII. The sixth text is written in two pieces
        // because a hexadecimal escape takes in all hexadecimal digits that follow: joined, the a
        // of "ast-1" would become part of \xa9.
        for (const char *region : {"US_East", "us--east-1", "-us-east-1", "us-east-1-", "-",
                                   "us-\xc3\xa9"
                                   "ast-1",
                                   "us-east-\xd9\xa1"})
            QTest::addRow("malformed region %s", region)
                << QByteArray() << minimal + "sts_region = " + region + "\n"
                << noEnv << "sts_region"
                << "sts_region is malformed" << true;
        // The two bytes are the UTF-8 form of U+0661, an Arabic-Indic digit. Unicode counts it as
        // a digit, and so does QChar::isDigit(), so the check has to compare with the ASCII range.
        QTest::newRow("client id with a digit that is not ASCII")
            << QByteArray() << minimal + "client_id = abc\xd9\xa1\n"
            << noEnv << "client_id"
            << "client_id is malformed" << true;
        // The path leads to no file, and this already stops the loading instead of showing up at
        // the first connection.
        QTest::newRow("ca bundle without certificates")
            << QByteArray() << minimal + "ca_bundle = /nonexistent/ca.pem\n"
            << noEnv << "ca_bundle"
            << "ca_bundle" << true;
        QTest::newRow("sign-in kept by default")
            << QByteArray() << minimal << noEnv << "keep_sign_in"
            << "on" << false;
        // "Off" is taken as false, capital letter included, though the message in the next row
        // speaks of true and false alone.
        QTest::newRow("sign-in not kept, the user's over the system's")
            << "keep_sign_in = true\n"_ba << minimal + "keep_sign_in = Off\n"
            << noEnv << "keep_sign_in"
            << "off" << false;
        QTest::newRow("keep_sign_in neither true nor false")
            << QByteArray() << minimal + "keep_sign_in = sometimes\n"
            << noEnv << "keep_sign_in"
            << "keep_sign_in must be true or false" << true;
        // The quotes around {url} are gone after splitting. The placeholders stay as they are,
        // since their values are not known when settings are loaded.
        QTest::newRow("console browser, split into words")
            << QByteArray()
            << minimal + "console_browser = firefox -P {account} --new-window \"{url}\"\n"
            << noEnv << "console_browser"
            << "firefox|-P|{account}|--new-window|{url}" << false;
        // The single quote is still open when the line ends. The message names the file and the
        // setting, as it does for numbers out of range.
        QTest::newRow("console browser with an unclosed quote")
            << QByteArray() << minimal + "console_browser = firefox -P 'work {url}\n"
            << noEnv << "console_browser"
            << "user.conf: setting console_browser cannot be split into words" << true;
        // {profile} has the form of a placeholder but is not a known one. It is refused while
        // loading, so the mistake shows before a browser is to be started.
        QTest::newRow("console browser with a placeholder that stands for nothing")
            << QByteArray() << minimal + "console_browser = firefox -P {profile} {url}\n"
            << noEnv << "console_browser"
            << "console_browser holds {profile}" << true;
        QTest::newRow("console issuer")
            << QByteArray() << minimal + "console_issuer = https://sso.example.com/start\n"
            << noEnv << "console_issuer"
            << "https://sso.example.com/start" << false;
        QTest::newRow("console issuer that is no URL")
            << QByteArray() << minimal + "console_issuer = our portal\n"
            << noEnv << "console_issuer"
            << "console_issuer must be an http or https URL" << true;
        QTest::newRow("the desktop's colour scheme by default")
            << QByteArray() << minimal << noEnv << "color_scheme"
            << "system" << false;
        // The value is matched without regard to its capital letter, and the user's file wins over
        // the system's.
        QTest::newRow("dark, the user's over the system's")
            << "color_scheme = light\n"_ba << minimal + "color_scheme = Dark\n"
            << noEnv << "color_scheme"
            << "dark" << false;
        // "auto" is not taken as another word for system.
        QTest::newRow("colour scheme unknown")
            << QByteArray() << minimal + "color_scheme = auto\n"
            << noEnv << "color_scheme"
            << "color_scheme must be system, light or dark" << true;
        // minimal has two lines, so the added one is the third, counted from 1. A known key
        // without an equals sign is an error and not an empty value.
        QTest::newRow("line without =") << QByteArray() << minimal + "client_secret\n"
                                        << noEnv << "client_secret"
                                        << "line 3: unreadable line" << true;
    }

    // Writes the row's two files, loads them with an environment that holds at most the secret,
    // and accepts one of two endings: settings returned with refused false, or a SettingsError
    // with refused true. An exception of another type is not caught here and fails the test.
    void load() {
        QFETCH(QByteArray, system);
        QFETCH(QByteArray, user);
        QFETCH(QString, environmentSecret);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QFETCH(bool, refused);

        QTemporaryDir dir;
        const QStringList files = writeConfigFiles(dir, system, user);
        QVERIFY(!files.isEmpty());
        // Starts out empty, so a QUILLMERE_CLIENT_SECRET set where the test runs cannot change a
        // result.
        QProcessEnvironment environment;
        if (!environmentSecret.isNull())
            environment.insert(QStringLiteral("QUILLMERE_CLIENT_SECRET"), environmentSecret);

        try {
            const Settings settings = loadSettings(files, environment);
            // Reached when nothing was thrown. A row that should have been refused fails here,
            // before valueOf() could compare its setting with a piece of a message.
            QVERIFY2(!refused, "accepted what should have been refused");
            QCOMPARE(valueOf(settings, key), expected);
        } catch (const SettingsError &error) {
            // Shows the message if a row that should load was refused, which tells why.
            QVERIFY2(refused, qPrintable(error.message()));
            QVERIFY2(error.message().contains(expected), qPrintable(error.message()));
            // Applies to refusals over other settings too: minimal puts the secret into the file,
            // so a message that repeated the file's text would be caught.
            QVERIFY2(!error.message().contains(QString::fromLatin1(secret)),
                     "the message shows the secret");
        }
    }

    // A missing file is no settings.
    void missingConfigFileIsNoSettings() {
        QTemporaryDir dir;
        const QStringList files = writeConfigFiles(dir, QByteArray(), minimal);
        QVERIFY(!files.isEmpty());
        const QString missing = dir.filePath(u"missing.conf"_s);
        // The first name leads to no file, and loading goes on to the second. The environment is
        // empty, so the secret can only have come from that file.
        QCOMPARE(loadSettings({missing, files[1]}, {}).signIn.clientSecret,
                 QString::fromLatin1(secret));
    }

    void configFileThatCannotBeRead_data() {
        // A word that tells the test what to put at the path; said is the text that must follow
        // the path in the message.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("said");
        QTest::newRow("folder") << "folder"
                                << "is a folder, not a regular file";
        QTest::newRow("named pipe") << "fifo"
                                    << "is a named pipe (FIFO), not a regular file";
        QTest::newRow("device") << "device"
                                << "is a character device, not a regular file";
        // The message speaks of the device and not of a link, so the kind that counts is that of
        // the link's target.
        QTest::newRow("link to a device") << "link to device"
                                          << "is a character device, not a regular file";
        QTest::newRow("over 1 MiB") << "large"
                                    << "is larger than 1 MiB";
    }

    // Whatever stands at the name instead of a settings file is refused at once, in one line
    // naming the file; nothing waits for a writer or reads without end.
    void configFileThatCannotBeRead() {
        QFETCH(QString, kind);
        QFETCH(QString, said);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"quillmere.conf"_s);
        const QByteArray name = QFile::encodeName(path);
        // Used for the linked row alone, where the device gets this name and the settings path
        // becomes a link to it.
        const QByteArray device = QFile::encodeName(dir.filePath(u"zero"_s));
        if (kind == u"folder")
            QVERIFY(QDir().mkdir(path));
        // Opening a pipe for reading normally waits until someone opens it for writing. Nobody
        // does here, so a loader that opened the path before looking at its kind would hang.
        if (kind == u"fifo")
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        // True for both "device" and "link to device".
        if (kind.endsWith(u"device")) {
            // The kind of /dev/zero, which gave the reader no end.
            const bool linked = kind != u"device";
            // Making a device node takes rights that ordinary users lack. The row is then skipped
            // and not failed, while the other rows still run.
            if (::mknod(linked ? device.constData() : name.constData(), S_IFCHR | 0600,
                        makedev(1, 5)) != 0)
                QSKIP("making a device node needs root");
            QVERIFY(!linked || QFile::link(QFile::decodeName(device), path));
        }
        if (kind == u"large") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Two characters, 1022 more and the line break make 1025 bytes. Written 1024 times
            // that is 1049600 bytes, 1024 more than the 1048576 of 1 MiB.
            const QByteArray comment = "# " + QByteArray(1022, 'x') + "\n";
            for (int i = 0; i < 1024; ++i)
                QCOMPARE(file.write(comment), comment.size());
            // The valid settings come after the limit. Size is therefore the one reason to refuse
            // this file, and a loader that read just the first 1 MiB would report a missing
            // client_id instead.
            QCOMPARE(file.write(minimal), minimal.size());
        }
        try {
            // Anything but a SettingsError is a failure: returning leads to QFAIL, and other
            // exceptions are not caught.
            loadSettings({path}, {});
            QFAIL("settings were taken from what is no settings file");
        } catch (const SettingsError &error) {
            // Path and reason have to stand side by side, so the message says which file is meant
            // and not just what is wrong.
            QVERIFY2(error.message().contains(path + u' ' + said), qPrintable(error.message()));
            QVERIFY(!error.message().contains(u'\n'));
        }
    }

    // An unknown key is named with its file and line, never its value, and everything else in
    // the file is used.
    void unknownKeyIsNamedAndTheRestUsed() {
        QTemporaryDir dir;
        const QStringList files =
            writeConfigFiles(dir, "sts_region = eu-west-1\n",
                             "# settings\n" + minimal +
                                 "sign_in_hots = example.com\n\n[general]\nsign_in_host = "
                                 "idp.example.com\n  client_secert = " +
                                 secret + "\n");
        QVERIFY(!files.isEmpty());
        const Settings settings = loadSettings(files, {});
        // This line comes after the first unknown key and under a header, and is still used.
        QCOMPARE(settings.signIn.serverUrl.toString(), u"https://idp.example.com"_s);
        QCOMPARE(settings.stsRegion, u"eu-west-1"_s);
        // The misspelt key has the same value, so this shows that minimal's line was read and that
        // the wrong key did no harm to it.
        QCOMPARE(settings.signIn.clientSecret, QString::fromLatin1(secret));
        // Compares the whole list: exactly two notices, in the order of the lines, naming the
        // keys. As the text must match in full, a notice that also showed the value, here the
        // secret, would fail.
        QCOMPARE(settings.notices,
                 QStringList({files[1] + u", line 4: unknown setting sign_in_hots is ignored"_s,
                              files[1] + u", line 8: unknown setting client_secert is ignored"_s}));
    }

    // Readable account names from [accounts], the user's over the system's; the other
    // settings stay outside it.
    void accountNames_data() {
        QTest::addColumn<QByteArray>("system");
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QString>("expected"); // id=name;… in id order, or part of the refusal
        QTest::addColumn<bool>("refused");
        const QByteArray accounts = "[accounts]\n";
        QTest::newRow("none") << QByteArray() << minimal << "" << false;
        // Blanks around the id and the name are dropped, the one inside "Payments production"
        // stays, and the line starting with # is skipped here as well.
        QTest::newRow("two, spaces and comments around")
            << QByteArray()
            << minimal + accounts +
                   "  123456789012 =  Payments production \n# 000000000000 = no\n"
                   "210987654321=Sandbox\n"
            << "123456789012=Payments production;210987654321=Sandbox" << false;
        // The files are merged id by id and not section by section: 123456789012 takes the user's
        // name, while 111111111111 keeps the one from the system's file.
        QTest::newRow("user over system") << accounts + "123456789012 = Old\n111111111111 = Kept\n"
                                          << minimal + accounts + "123456789012 = New\n"
                                          << "111111111111=Kept;123456789012=New" << false;
        QTest::newRow("header with a comment behind it")
            << QByteArray() << minimal + "[ accounts ] # names\n123456789012 = P\n"
            << "123456789012=P" << false;
        // The next header ends [accounts]. Without that, the lines of minimal would be read as
        // accounts, as in the row on leaking settings below.
        QTest::newRow("settings after another section are settings again")
            << QByteArray() << accounts + "123456789012 = P\n[general]\n" + minimal
            << "123456789012=P" << false;
        // The same line without the header gives no account name, and loading still succeeds.
        QTest::newRow("an account id is not a setting")
            << QByteArray() << minimal + "123456789012 = P\n"
            << "" << false;
        // No header follows [accounts], so the lines of minimal do not count as settings and
        // loading is refused with a message that mentions client_id.
        QTest::newRow("settings do not leak into accounts")
            << QByteArray() << accounts + minimal << "client_id" << true;
        // Five digits instead of twelve. The message quotes what was written, so that the line can
        // be found.
        QTest::newRow("short id") << QByteArray() << minimal + accounts + "12345 = P\n"
                                  << "\"12345\" in [accounts] is not a 12-digit account id" << true;
        // An id with nothing behind the equals sign is an error and not a name left empty.
        QTest::newRow("no name") << QByteArray() << minimal + accounts + "123456789012 =\n"
                                 << "account 123456789012 in [accounts] has no name" << true;
    }

    // Brings the names into one line of text, such as "111111111111=Kept;123456789012=New", so
    // that a row can state them as a single string; a refusal is compared by a piece of its
    // message, as in load().
    void accountNames() {
        QFETCH(QByteArray, system);
        QFETCH(QByteArray, user);
        QFETCH(QString, expected);
        QFETCH(bool, refused);
        QTemporaryDir dir;
        const QStringList files = writeConfigFiles(dir, system, user);
        QVERIFY(!files.isEmpty());
        try {
            const Settings settings = loadSettings(files, {});
            QVERIFY2(!refused, "accepted what should have been refused");
            QStringList ids = settings.accountNames.keys();
            // Makes the result independent of the order in which keys() returns the ids. As all of
            // them have twelve digits, sorting them as text is the same as sorting them as
            // numbers.
            ids.sort();
            QStringList shown;
            for (const QString &id : ids)
                shown.append(id + u'=' + settings.accountNames.value(id));
            QCOMPARE(shown.join(u';'), expected);
            // Checked in each accepted row, as it shows that minimal was read as settings wherever
            // the [accounts] section stands.
            QCOMPARE(settings.signIn.clientId, QStringLiteral("QuillmereTestClient00000000001"));
        } catch (const SettingsError &error) {
            QVERIFY2(refused, qPrintable(error.message()));
            QVERIFY2(error.message().contains(expected), qPrintable(error.message()));
        }
    }
};

QTEST_GUILESS_MAIN(SettingsTest)
#include "settings_test.moc"
