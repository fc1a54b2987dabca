/*
 * Drives the credentials cache through its whole surface as the commands use it: defaultFolder()
 * picks the place, keyFor() turns a list of parts into a key, store() writes and find() reads
 * back. The tests look at the files on disk as well as at the answers, since permissions are part
 * of what is promised. Refusal means an empty optional from find() or false from store(). The
 * current time is handed to find(), which lets the tests stand at a chosen second before expiry.
 */
#include "credentials_cache.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The initialisers go by position, with the expiry second. It appears again as text at the end,
// and the two must agree.
const Credentials sample{
    QStringLiteral("ASIASAMPLE"), QDateTime(QDate(2030, 1, 1), QTime(12, 0), Qt::UTC),
    QStringLiteral("secret"), QStringLiteral("token"), QStringLiteral("2030-01-01T12:00:00Z")};

// Both the owner's and the current user's flags are listed, because QFile::permissions() sets both
// for a file the user owns and the tests compare for equality.
constexpr QFile::Permissions ownerReadWrite =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;

} // namespace

// Where the cache of the credentials commands lives, and what it keeps, gives back and refuses.
class CredentialsCacheTest : public QObject {
    Q_OBJECT

private slots:
    void cacheFolder_data() {
        QTest::addColumn<QString>("runtime");
        QTest::addColumn<QString>("cache");
        QTest::addColumn<QString>("folder");
        QTest::newRow("runtime folder") << "/run/user/7"
                                        << "/c"
                                        << "/run/user/7/quillmere";
        QTest::newRow("no runtime folder") << ""
                                           << "/c"
                                           << "/c/quillmere";
        QTest::newRow("relative runtime folder") << "run"
                                                 << "/c"
                                                 << "/c/quillmere";
        // With neither variable set, the folder is .cache under HOME, which the test sets to /h.
        QTest::newRow("neither") << ""
                                 << ""
                                 << "/h/.cache/quillmere";
    }
    void cacheFolder() {
        QFETCH(QString, runtime);
        QFETCH(QString, cache);
        QFETCH(QString, folder);
        // Built from nothing instead of from the system, so that just the variables inserted below
        // count.
        QProcessEnvironment environment;
        environment.insert("HOME", "/h");
        if (!runtime.isEmpty())
            environment.insert("XDG_RUNTIME_DIR", runtime);
        if (!cache.isEmpty())
            environment.insert("XDG_CACHE_HOME", cache);
        QCOMPARE(CredentialsCache::defaultFolder(environment), folder);
    }

    // Given back while more than five minutes remain, under its own key only; kept private.
    void cacheKeepsCredentialsUntilFiveMinutesBeforeExpiry() {
        QTemporaryDir base;
        const QString folder = base.filePath("quillmere");
        const CredentialsCache cache(folder);
        const QString key = CredentialsCache::keyFor({"portal", "app", "role", ""});
        // A day before expiry leaves ample time, so the result is empty because nothing has been
        // stored.
        QVERIFY(!cache.find(key, sample.Expiration.addDays(-1)));
        QVERIFY(cache.store(key, sample));

        const QDateTime fiveMinutesBefore = sample.Expiration.addSecs(-300);
        const std::optional<Credentials> found = cache.find(key, fiveMinutesBefore.addSecs(-1));
        // On failure QVERIFY returns from the test, so the lines below do not dereference an empty
        // optional.
        QVERIFY(found);
        QCOMPARE(found->AccessKeyId, sample.AccessKeyId);
        QCOMPARE(found->SecretAccessKey, sample.SecretAccessKey);
        QCOMPARE(found->SessionToken, sample.SessionToken);
        QCOMPARE(found->Expiration, sample.Expiration);
        // Exactly 300 seconds remain here, and that is already too few; one second earlier was
        // enough.
        QVERIFY(!cache.find(key, fiveMinutesBefore));
        QVERIFY(!cache.find(CredentialsCache::keyFor({"portal", "app", "role", "900"}),
                            fiveMinutesBefore.addSecs(-60)));
        // Parts that run together differently are different keys.
        QVERIFY(CredentialsCache::keyFor({"ab", "c"}) != CredentialsCache::keyFor({"a", "bc"}));

        QCOMPARE(QFile::permissions(folder), ownerReadWrite | QFile::ExeOwner | QFile::ExeUser);
        const QStringList files = QDir(folder).entryList(QDir::Files);
        // Storing leaves a single file behind, and the next line relies on there being one.
        QCOMPARE(files.size(), 1);
        QCOMPARE(QFile::permissions(folder + "/" + files[0]), ownerReadWrite);
    }

    // A damaged file, or one that others may read, counts as absent; the next store replaces it.
    void cacheIgnoresFilesItCannotTrust_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("othersMayRead");
        const QByteArray good = R"({"AccessKeyId":"A","SecretAccessKey":"S","SessionToken":"T",)"
                                R"("Expiration":"2030-01-01T12:00:00Z","Version":1})";
        QTest::newRow("readable by others") << good << true;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("cut short") << good.left(40) << false;
        QTest::newRow("not an object") << QByteArray("[1,2]") << false;
        // An empty token is treated like a missing one.
        QTest::newRow("no token") << QByteArray(good).replace("\"T\"", "\"\"") << false;
        // Gives soonT12:00:00Z, still a string but not a date.
        QTest::newRow("bad expiry") << QByteArray(good).replace("2030-01-01", "soon") << false;
        QTest::newRow("expiry a number")
            << QByteArray(good).replace("\"2030-01-01T12:00:00Z\"", "1893499200") << false;
        // The length is passed because the bytes include a zero, where a plain C string would end.
        QTest::newRow("binary") << QByteArray("\xff\xfe\0\x01", 4) << false;
        QTest::newRow("huge") << QByteArray(1 << 20, ' ') + good << false;
    }
    void cacheIgnoresFilesItCannotTrust() {
        QFETCH(QByteArray, text);
        QFETCH(bool, othersMayRead);
        QTemporaryDir base;
        const CredentialsCache cache(base.path());
        const QString key = CredentialsCache::keyFor({"k"});
        QVERIFY(cache.store(key, sample));
        const QString path = base.filePath(QDir(base.path()).entryList(QDir::Files).constFirst());
        QFile file(path);
        // Truncating keeps the permissions the cache gave the file, so in rows without
        // othersMayRead the content alone is at fault.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        if (othersMayRead)
            QVERIFY(QFile::setPermissions(path, ownerReadWrite | QFile::ReadOther));
        const QDateTime now(QDate(2029, 1, 1), QTime(0, 0), Qt::UTC);
        QVERIFY(!cache.find(key, now));

        // A bad file must not block its key: the same path is written again, readable and private.
        QVERIFY(cache.store(key, sample));
        QVERIFY(cache.find(key, now));
        QCOMPARE(QFile::permissions(path), ownerReadWrite);
    }

    // The folder must be the user's own; a link planted in its place is not followed.
    void cacheRefusesALinkedFolder() {
        QTemporaryDir base;
        QTemporaryDir elsewhere;
        QVERIFY(QFile::link(elsewhere.path(), base.filePath("quillmere")));
        const CredentialsCache cache(base.filePath("quillmere"));
        // The result must be false as well, so that a caller can tell that nothing was kept.
        QVERIFY(!cache.store(CredentialsCache::keyFor({"k"}), sample));
        QVERIFY(QDir(elsewhere.path()).isEmpty());
    }
};

// A QCoreApplication is enough, as the cache needs no windows.
QTEST_GUILESS_MAIN(CredentialsCacheTest)
#include "credentials_cache_test.moc"
