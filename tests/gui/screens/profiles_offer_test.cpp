/*
 * Drives ProfilesOffer without a window, against a real config file in a temporary folder. Each
 * test writes the file it needs, points the offer at it through AWS_CONFIG_FILE, and calls
 * setRoles() before ask(), which works out names and question. Only confirm() writes, and it
 * finishes through the event loop, so the file is read again once writing() has turned false.
 */
#include "gui/screens/role_list/profiles_offer.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const App development("0oa1dev", "AWS Development", std::nullopt, "aws");
const QString provider = u"arn:aws:iam::123456789012:saml-provider/P"_s;
const QList<AwsRole> roles{AwsRole("arn:aws:iam::123456789012:role/Developer", provider),
                           AwsRole("arn:aws:iam::123456789012:role/ReadOnly", provider)};

// A file that cannot be opened gives an empty array, just as an empty file does.
QByteArray bytesOf(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opening for writing empties an existing file, so the bytes given become its whole content. A
// short write counts as failure.
bool put(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// "Add profiles for these roles" on the role list: asking shows the names and writes nothing;
// confirming writes them; a file the AWS tools cannot read is left alone, with its line.
class ProfilesOfferTest : public QObject {
    Q_OBJECT

    QTemporaryDir _folder;
    QString _config;

private slots:
    // The folder is shared by the tests, so the config of the one before is removed first.
    void init() {
        _config = _folder.filePath("config");
        QFile::remove(_config);
        qputenv("AWS_CONFIG_FILE", _config.toUtf8());
    }
    void cleanupTestCase() { qunsetenv("AWS_CONFIG_FILE"); }

    void askThenConfirm() {
        QVERIFY(put(_config, "[profile mine]\nregion = eu-west-1\n"));
        // The account's name leads the profile names: "Payments production" and Developer become
        // "payments-production-developer".
        ProfilesOffer offer(development, {{"123456789012", "Payments production"}}, nullptr);
        offer.setRoles(roles);
        offer.ask();
        QCOMPARE(offer.names(),
                 (QStringList{"payments-production-developer", "payments-production-readonly"}));
        QCOMPARE(offer.question(), "Add these profiles to " + _config + "?");
        QVERIFY(offer.canConfirm());
        // Asking must leave the file byte for byte as it was.
        QCOMPARE(bytesOf(_config), "[profile mine]\nregion = eu-west-1\n"_ba);

        QSignalSpy changed(&offer, &ProfilesOffer::changed);
        offer.confirm();
        // Read straight after confirm(), before the event loop runs, so the offer must mark itself
        // busy at once and refuse a second confirmation.
        QVERIFY(offer.writing());
        QVERIFY(!offer.canConfirm());
        QVERIFY(QTest::qWaitFor([&] { return !offer.writing(); }));
        QCOMPARE(offer.outcome(), "Written to " + _config +
                                      ": payments-production-developer, "
                                      "payments-production-readonly");
        const QByteArray written = bytesOf(_config);
        // The user's own profile stays in front, unchanged, with the new ones after it.
        QVERIFY(written.startsWith("[profile mine]\nregion = eu-west-1\n"));
        QVERIFY(written.contains("[profile payments-production-readonly]\ncredential_process = "));

        // Asks again on the file just written: both profiles are found there, so nothing is left
        // to confirm.
        offer.ask();
        QVERIFY(offer.names().isEmpty());
        QVERIFY(!offer.canConfirm());
        QCOMPARE(offer.question(),
                 "The profiles of these roles in " + _config + " are up to date.");
    }

    // The user's own profile by a generated name is skipped, and said so.
    void skipsTheUsersProfile() {
        // Without an account name the id leads, so this is exactly the name generated for
        // ReadOnly. Developer is still offered.
        QVERIFY(put(_config, "[profile 123456789012-readonly]\n"));
        ProfilesOffer offer(development, {}, nullptr);
        offer.setRoles(roles);
        offer.ask();
        QCOMPARE(offer.names(), QStringList{"123456789012-developer"});
        QVERIFY(offer.question().endsWith(
            "\nSkipped 123456789012-readonly: a profile of yours has the name"));
    }

    void refusedFile() {
        // The repeated section stands on the second line, which is the line the question must
        // name.
        const QByteArray broken = "[profile a]\n[profile a]\n";
        QVERIFY(put(_config, broken));
        ProfilesOffer offer(development, {}, nullptr);
        offer.setRoles(roles);
        offer.ask();
        QVERIFY(!offer.canConfirm());
        QVERIFY2(offer.question().startsWith("No profiles can be added: " + _config + ": line 2"),
                 qPrintable(offer.question()));
        // Called although canConfirm() is false: it must neither start writing nor change a byte.
        offer.confirm();
        QVERIFY(!offer.writing());
        QCOMPARE(bytesOf(_config), broken);
    }
};

// Needs an event loop but no window, so a core application is enough.
QTEST_GUILESS_MAIN(ProfilesOfferTest)
#include "profiles_offer_test.moc"
