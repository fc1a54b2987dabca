/*
 * Tests taking, refusing and releasing a file lock, both in the private runtime folder and beside
 * a guarded file. Each data row gets a fresh home, puts something at the lock's path if the row
 * asks for it, then checks either that the lock is taken or which errno the refusal carries. A
 * second test sets two lock objects, a raw descriptor and a moved-to object against each other for
 * one file.
 */
#include "core/fs/file_lock.h"
#include "core/fs/private_runtime_folder.h"
#include "support/private_home.h"

#include <QFile>
#include <QTest>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class Place { PrivateFolder, Beside };
enum class AtTheName { Nothing, LeftoverFile, Link, NamedPipe };

// lstat looks at the name itself, so a link whose target is missing still counts as existing.
bool exists(const QString &path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

} // namespace

class FileLockTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PrivateHome> _home;

    QString lockPath(Place place) const {
        return place == Place::PrivateFolder ? privateRuntimeFolder() + QStringLiteral("/turn.lock")
                                             : _home->configDir() + QStringLiteral("/file.lock");
    }
    // The private folder variant gets only the file name, so that name has to match the one in
    // lockPath; otherwise the test would prepare and check a different file.
    static FileLock lockAt(Place place, const QString &path) {
        return place == Place::PrivateFolder
                   ? FileLock::inPrivateFolder(QStringLiteral("turn.lock"))
                   : FileLock::beside(path);
    }

private slots:
    void init() {
        _home = std::make_unique<PrivateHome>();
        QVERIFY(_home->isValid());
    }
    void cleanup() { _home.reset(); }

    // What already stands at the lock file's name: a file a dead holder left serves, a link
    // or a named pipe is neither followed nor waited on.
    void takesOrRefuses_data() {
        QTest::addColumn<Place>("place");
        QTest::addColumn<AtTheName>("atTheName");
        QTest::addColumn<int>("refusal"); // errno, 0 when taken
        for (const Place place : {Place::PrivateFolder, Place::Beside}) {
            const char *where = place == Place::PrivateFolder ? "private folder" : "beside";
            QTest::addRow("%s, nothing", where) << place << AtTheName::Nothing << 0;
            QTest::addRow("%s, left by a dead holder", where)
                << place << AtTheName::LeftoverFile << 0;
            QTest::addRow("%s, link", where) << place << AtTheName::Link << ELOOP;
        }
        QTest::addRow("private folder, named pipe")
            << Place::PrivateFolder << AtTheName::NamedPipe << EPERM;
    }
    void takesOrRefuses() {
        QFETCH(Place, place);
        QFETCH(AtTheName, atTheName);
        QFETCH(int, refusal);
        const QString path = lockPath(place);
        const QByteArray encoded = QFile::encodeName(path);
        const QString target = _home->configDir() + QStringLiteral("/target");
        switch (atTheName) {
        case AtTheName::Nothing:
            break;
        case AtTheName::LeftoverFile:
            // The temporary QFile closes at the end of the statement and leaves an empty file that
            // nobody holds.
            QVERIFY(QFile(path).open(QIODevice::WriteOnly));
            break;
        case AtTheName::Link:
            // The target is never created here, so if it exists at the end, opening the lock went
            // through the link.
            QVERIFY(QFile::link(target, path));
            break;
        case AtTheName::NamedPipe:
            QCOMPARE(::mkfifo(encoded.constData(), 0600), 0);
            break;
        }
        FileLock lock = lockAt(place, path);
        // A lock that is merely held gives false, while an unusable name throws. Both ways out
        // compare against refusal: a lock taken in the ELOOP row fails at QCOMPARE(refusal, 0),
        // and an ELOOP thrown in a row with 0 fails on the error number.
        try {
            QVERIFY(lock.tryTake());
            QCOMPARE(refusal, 0);
        } catch (const LockError &error) {
            QCOMPARE(error.errorNumber(), refusal);
            QCOMPARE(error.lockPath(), path);
        }
        QVERIFY2(!exists(target), "a link was followed");
    }

    // One holder at a time, through two objects of one process as through another process;
    // the lock file stays in the private folder and goes beside the guarded file.
    void oneHolderAtATime_data() {
        QTest::addColumn<Place>("place");
        QTest::addColumn<bool>("fileStays");
        QTest::newRow("private folder") << Place::PrivateFolder << true;
        QTest::newRow("beside") << Place::Beside << false;
    }
    void oneHolderAtATime() {
        QFETCH(Place, place);
        QFETCH(bool, fileStays);
        const QString path = lockPath(place);
        FileLock first = lockAt(place, path);
        FileLock second = lockAt(place, path);
        QVERIFY(first.tryTake());
        // Taking is not reentrant: the holder itself gets false too.
        QVERIFY(!first.tryTake());
        QVERIFY(!second.tryTake());
        // flock is per open file: a descriptor of another process's is refused as well.
        const int other = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(other >= 0);
        QCOMPARE(::flock(other, LOCK_EX | LOCK_NB), -1);
        ::close(other);

        first.release();
        QCOMPARE(exists(path), fileStays);
        QVERIFY(second.tryTake());
        // The move carries the held lock along, so first is still refused until moved releases it.
        FileLock moved(std::move(second));
        QVERIFY(!first.tryTake());
        moved.release();
        QVERIFY(first.tryTake());
    }
};

QTEST_GUILESS_MAIN(FileLockTest)
#include "file_lock_test.moc"
