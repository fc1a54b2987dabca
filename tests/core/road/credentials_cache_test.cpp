/*
 * Runs the private runtime folder and the credentials cache against real files in temporary
 * folders, with the environment pointed there where it is read. The tests store one sample under a
 * key, then damage, replace or give away what lies on disk, and look whether find() still gives it
 * back and whether store() refuses or repairs. The current time is an argument of find(), so
 * expiry is tested without waiting. An Environment must be alive before privateRuntimeFolder() is
 * called, since that call takes its place from the variables.
 */
#include "core/fs/private_runtime_folder.h"
#include "core/road/cached_credentials.h"
#include "core/road/credentials_cache.h"
#include "support/test_files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The expiry stands here twice, as a time and as text, and both must name the same moment. The
// tests pass times before it as the current one.
const Credentials sample{
    QStringLiteral("ASIASAMPLE"), QDateTime(QDate(2030, 1, 1), QTime(12, 0), Qt::UTC),
    QStringLiteral("secret"), QStringLiteral("token"), QStringLiteral("2030-01-01T12:00:00Z")};

// Qt reports what the owner may do and what the current user may do as separate bits. A file of
// the user's own with mode 0600 has both sets, so an exact comparison needs both.
constexpr QFile::Permissions ownerReadWrite =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
// Mode 0700: a folder also needs the execute bit to be entered.
constexpr QFile::Permissions ownerOnlyFolder = ownerReadWrite | QFile::ExeOwner | QFile::ExeUser;

// Every path under the folder with its text, its owner and permissions.
QStringList filesUnder(const QString &folder) {
    QStringList files;
    // Without System, FIFOs and broken links would be passed over. Links to folders are listed but
    // not followed.
    QDirIterator it(folder, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // Owner and mode stand beside the contents, so a chown or chmod shows as a difference just
        // as a changed byte does.
        files << info.filePath() + ' ' + QString::number(info.ownerId()) + ' ' +
                     QString::number(info.permissions().toInt(), 16) + ' ' +
                     QString::fromLatin1(readFile(info.filePath()).toBase64());
    }
    // Folders are listed in no fixed order, so two listings can be compared once they are sorted.
    files.sort();
    return files;
}

// The environment variables given, set (or unset when empty) for the test's life.
class Environment {
public:
    // The names are kept as bare pointers and must outlive the object, as string literals do. Each
    // name may be given once: values are put back in the order they were saved, so for a repeated
    // name the already changed one would stay.
    Environment(std::initializer_list<std::pair<const char *, QString>> values) {
        for (const auto &[name, value] : values) {
            // An unset variable gives a null array and one set to nothing an empty array; the
            // destructor needs that difference to unset the one and restore the other.
            _old.append({name, qgetenv(name)});
            if (value.isEmpty())
                qunsetenv(name);
            else
                qputenv(name, QFile::encodeName(value));
        }
    }
    ~Environment() {
        for (const auto &[name, value] : _old)
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
    }
    // A copy would put the old values back while the test still relies on the new ones.
    Environment(const Environment &) = delete;
    Environment &operator=(const Environment &) = delete;

private:
    QList<std::pair<const char *, QByteArray>> _old;
};

} // namespace

// Where the cache of the credentials commands lives, and what it keeps, gives back and refuses.
class CredentialsCacheTest : public QObject {
    Q_OBJECT

private slots:
    // The one private folder: the first absolute base of the environment, made 0700.
    void privateFolder_data() {
        // The columns name folders below the temporary one. Empty stands for an unset variable,
        // and a relative runtime folder is passed over just like an unset one.
        QTest::addColumn<QString>("runtime");
        QTest::addColumn<QString>("cache");
        QTest::addColumn<QString>("folder");
        QTest::newRow("runtime folder") << "run"
                                        << "c"
                                        << "run/quillmere";
        QTest::newRow("no runtime folder") << ""
                                           << "c"
                                           << "c/quillmere";
        QTest::newRow("relative runtime folder") << "relative"
                                                 << "c"
                                                 << "c/quillmere";
        QTest::newRow("neither") << ""
                                 << ""
                                 << "home/.cache/quillmere";
    }
    void privateFolder() {
        QFETCH(QString, runtime);
        QFETCH(QString, cache);
        QFETCH(QString, folder);
        QTemporaryDir base;
        // The word relative is passed on untouched, because filePath() would make it absolute and
        // the row would lose its point.
        const auto absolute = [&base](const QString &name) {
            return name.isEmpty() || name == "relative" ? name : base.filePath(name);
        };
        // HOME is set in all rows, so the last fallback also lands in the temporary folder. None
        // of these folders exists yet, so the call has to make the parents as well.
        const Environment environment{{"HOME", base.filePath("home")},
                                      {"XDG_RUNTIME_DIR", absolute(runtime)},
                                      {"XDG_CACHE_HOME", absolute(cache)}};
        QCOMPARE(privateRuntimeFolder(), base.filePath(folder));
        QCOMPARE(QFile::permissions(base.filePath(folder)), ownerOnlyFolder);
        // Found as made the next time.
        QCOMPARE(privateRuntimeFolder(), base.filePath(folder));
    }

    // A folder that is not the user's alone is neither used nor changed: not by the folder
    // check, and not by a cache given it anyway, even with a valid entry inside.
    void folderNotPrivate_data() {
        // The first column says what is done to a good folder, the second is the end of the
        // message expected for it.
        QTest::addColumn<QString>("planted");
        QTest::addColumn<QString>("why");
        QTest::newRow("link to a folder of ours") << "link"
                                                  << "is a link";
        QTest::newRow("open to others") << "0755"
                                        << "has mode 0755, not 0700";
        QTest::newRow("a file") << "file"
                                << "is not a folder";
        QTest::newRow("another user's") << "foreign"
                                        << "belongs to another user";
    }
    void folderNotPrivate() {
        QFETCH(QString, planted);
        QFETCH(QString, why);
        if (planted == "foreign" && ::geteuid() != 0)
            QSKIP("giving a folder to another user needs root");
        QTemporaryDir base;
        const QString folder = base.filePath("quillmere");
        const std::string key = cacheKeyOf({"k"});
        const CredentialsCache cache(folder);
        const Environment environment{{"XDG_RUNTIME_DIR", base.path()}};
        // The folder is made and filled while all is well, so the refusals further down come from
        // what is planted and not from a cache that never worked.
        QCOMPARE(privateRuntimeFolder(), folder);
        QVERIFY(cache.store(key, sample));
        if (planted == "link") {
            // The folder is moved aside and linked back under its old path, so the entry can still
            // be reached and the link itself is the one ground for refusal.
            QVERIFY(QDir().rename(folder, base.filePath("elsewhere")));
            QVERIFY(QFile::link(base.filePath("elsewhere"), folder));
        } else if (planted == "0755") {
            QVERIFY(QFile::setPermissions(folder, ownerOnlyFolder | QFile::ReadGroup |
                                                      QFile::ExeGroup | QFile::ReadOther |
                                                      QFile::ExeOther));
        } else if (planted == "file") {
            QVERIFY(QDir(folder).removeRecursively());
            // Opening for writing creates an empty file at the folder's path; the unnamed QFile
            // closes it at the end of the statement.
            QVERIFY(QFile(folder).open(QIODevice::WriteOnly));
        } else {
            // This branch runs as root, so any id but 0 makes the folder another user's.
            QCOMPARE(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
        }
        // Taken after the planting and compared at the end: the refused calls may not add a file,
        // mend a mode or change an owner.
        const QStringList before = filesUnder(base.path());

        try {
            // Has to throw. If it returns, QFAIL ends the test before the cache is tried.
            privateRuntimeFolder();
            QFAIL("the folder was taken as private");
        } catch (const PrivateFolderError &error) {
            QCOMPARE(error.message(), "the folder " + folder + " " + why);
        }
        // A year before the sample expires, so expiry cannot be the reason that find() gives
        // nothing.
        const QDateTime now(QDate(2029, 1, 1), QTime(0, 0), Qt::UTC);
        QVERIFY(!cache.find(key, now));
        QVERIFY(!cache.store(key, sample));
        QCOMPARE(filesUnder(base.path()), before);
    }

    // Given back while more than five minutes remain, under its own key only; kept private.
    void cacheKeepsCredentialsUntilFiveMinutesBeforeExpiry() {
        QTemporaryDir base;
        const QString folder = base.filePath("quillmere");
        const Environment environment{{"XDG_RUNTIME_DIR", base.path()}};
        const CredentialsCache cache(privateRuntimeFolder());
        const std::string key = cacheKeyOf({"portal", "app", "role", ""});
        // Nothing is stored yet: a missing entry is an empty result, not an error.
        QVERIFY(!cache.find(key, sample.Expiration.addDays(-1)));
        QVERIFY(cache.store(key, sample));

        // The sample expires at 12:00:00, so this is 11:55:00. One second earlier 301 seconds
        // remain and the entry is given back; at 11:55:00 exactly 300 remain, which is no longer
        // more than five minutes, and it is withheld.
        const QDateTime fiveMinutesBefore = sample.Expiration.addSecs(-300);
        const std::optional<Credentials> found = cache.find(key, fiveMinutesBefore.addSecs(-1));
        QVERIFY(found);
        QCOMPARE(found->AccessKeyId, sample.AccessKeyId);
        QCOMPARE(found->SecretAccessKey, sample.SecretAccessKey);
        QCOMPARE(found->SessionToken, sample.SessionToken);
        QCOMPARE(found->Expiration, sample.Expiration);
        QVERIFY(!cache.find(key, fiveMinutesBefore));
        // At 11:54:00 the stored entry would still be given, so the key alone causes this miss:
        // the last part, empty or 900, is enough to tell two entries apart.
        QVERIFY(!cache.find(cacheKeyOf({"portal", "app", "role", "900"}),
                            fiveMinutesBefore.addSecs(-60)));
        // Parts that run together differently are different keys.
        QVERIFY(cacheKeyOf({"ab", "c"}) != cacheKeyOf({"a", "bc"}));

        QCOMPARE(QFile::permissions(folder), ownerOnlyFolder);
        const QStringList files = QDir(folder).entryList(QDir::Files);
        // One store leaves one listed file. Other tests rely on this when they take the first file
        // of the folder as the entry.
        QCOMPARE(files.size(), 1);
        QCOMPARE(QFile::permissions(folder + "/" + files[0]), ownerReadWrite);
    }

    // A damaged file, or one that others may read, counts as absent; the next store replaces it.
    void cacheIgnoresFilesItCannotTrust_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("othersMayRead");
        // A complete entry that the rows start from. The first one keeps the text and loosens the
        // mode; most others spoil the text.
        const QByteArray good = R"({"AccessKeyId":"A","SecretAccessKey":"S","SessionToken":"T",)"
                                R"("Expiration":"2030-01-01T12:00:00Z","Version":1})";
        QTest::newRow("readable by others") << good << true;
        QTest::newRow("empty") << QByteArray() << false;
        // The first 40 bytes end right after the secret's value, so the closing brace is missing
        // and the text is not JSON.
        QTest::newRow("cut short") << good.left(40) << false;
        QTest::newRow("not an object") << QByteArray("[1,2]") << false;
        // With its quotes the pattern matches the token's value, not the T inside the time. An
        // empty token counts as no token.
        QTest::newRow("no token") << QByteArray(good).replace("\"T\"", "\"\"") << false;
        QTest::newRow("bad expiry") << QByteArray(good).replace("2030-01-01", "soon") << false;
        // The number is the same moment in seconds since 1970, so what is refused is its type.
        QTest::newRow("expiry a number")
            << QByteArray(good).replace("\"2030-01-01T12:00:00Z\"", "1893499200") << false;
        // The length is given because a zero byte would end a plain C string early.
        QTest::newRow("binary") << QByteArray("\xff\xfe\0\x01", 4) << false;
        // JSON allows spaces before the object, so this text would parse; it has to be refused for
        // its size of over a megabyte.
        QTest::newRow("huge") << QByteArray(1 << 20, ' ') + good << false;
    }
    void cacheIgnoresFilesItCannotTrust() {
        QFETCH(QByteArray, text);
        QFETCH(bool, othersMayRead);
        QTemporaryDir base;
        // QTemporaryDir makes its folder for the owner alone, so it can serve as the cache folder
        // directly.
        const CredentialsCache cache(base.path());
        const std::string key = cacheKeyOf({"k"});
        QVERIFY(cache.store(key, sample));
        const QString path = base.filePath(QDir(base.path()).entryList(QDir::Files).constFirst());
        QFile file(path);
        // Truncating rewrites the file in place and keeps its mode, so the rows that leave the
        // mode alone are refused for their text.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        if (othersMayRead)
            QVERIFY(QFile::setPermissions(path, ownerReadWrite | QFile::ReadOther));
        const QDateTime now(QDate(2029, 1, 1), QTime(0, 0), Qt::UTC);
        QVERIFY(!cache.find(key, now));

        QVERIFY(cache.store(key, sample));
        QVERIFY(cache.find(key, now));
        QCOMPARE(QFile::permissions(path), ownerReadWrite);
    }

    // Whatever is planted under an entry's name is not trusted, and the next store puts a
    // private file in its place without writing through it: a link to another valid entry,
    // a link to a file of the user's elsewhere, a FIFO, another user's valid entry.
    void plantedEntries_data() {
        QTest::addColumn<QString>("planted");
        QTest::newRow("link to another entry") << "entry link";
        QTest::newRow("link to a file elsewhere") << "victim link";
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("another user's entry") << "foreign";
    }
    void plantedEntries() {
        QFETCH(QString, planted);
        if (planted == "foreign" && ::geteuid() != 0)
            QSKIP("giving a file to another user needs root");
        QTemporaryDir base;
        const QString folder = base.filePath("quillmere");
        const Environment environment{{"XDG_RUNTIME_DIR", base.path()}};
        const CredentialsCache cache(privateRuntimeFolder());
        const std::string key = cacheKeyOf({"k"});
        QVERIFY(cache.store(key, sample));
        // The cache picks the file names, so the entry is found by listing the folder while it is
        // the one file there; the second entry is stored afterwards.
        const QString entry = folder + "/" + QDir(folder).entryList(QDir::Files).constFirst();
        QVERIFY(cache.store(cacheKeyOf({"other"}), sample));
        QStringList others = QDir(folder).entryList(QDir::Files);
        others.removeOne(QFileInfo(entry).fileName());
        QCOMPARE(others.size(), 1);
        const QString otherEntry = folder + "/" + others.constFirst();
        // Kept for the last two checks: a store that opened the entry's path for writing would
        // follow a planted link and overwrite the file behind it.
        const QByteArray otherText = readFile(otherEntry);
        const QByteArray victimText = "[default]\naws_access_key_id = MINE\n";
        QFile victim(base.filePath("victim"));
        QVERIFY(victim.open(QIODevice::WriteOnly) && victim.write(victimText) > 0);
        victim.close();

        // A link or a FIFO cannot be made under a name that is taken. The foreign case keeps the
        // valid file and changes just its owner.
        if (planted != "foreign")
            QVERIFY(QFile::remove(entry));
        if (planted == "entry link")
            QVERIFY(QFile::link(otherEntry, entry));
        else if (planted == "victim link")
            QVERIFY(QFile::link(victim.fileName(), entry));
        else if (planted == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(entry).constData(), 0600), 0);
        else
            QCOMPARE(::chown(QFile::encodeName(entry).constData(), 65534, 65534), 0);

        const QDateTime now(QDate(2029, 1, 1), QTime(0, 0), Qt::UTC);
        // For the FIFO this also checks that the call returns, since a plain open for reading
        // would wait for a writer.
        QVERIFY(!cache.find(key, now));
        QVERIFY(cache.store(key, sample));
        const QFileInfo replaced(entry);
        // isFile() follows links and would be true for a link to a file, so isSymLink() has to be
        // asked too.
        QVERIFY(replaced.isFile() && !replaced.isSymLink());
        QCOMPARE(replaced.ownerId(), ::geteuid());
        QCOMPARE(QFile::permissions(entry), ownerReadWrite);
        QVERIFY(cache.find(key, now));
        QCOMPARE(readFile(victim.fileName()), victimText);
        QCOMPARE(readFile(otherEntry), otherText);
    }
};

QTEST_GUILESS_MAIN(CredentialsCacheTest)
#include "credentials_cache_test.moc"
