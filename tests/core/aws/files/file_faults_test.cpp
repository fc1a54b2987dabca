/*
 * Makes writes of credentials and related files fail for real and checks that the old state
 * survives. The two table-driven tests start probe programs as child processes, so that a hang or
 * a death by signal becomes a result to compare; the third calls the writers in this process and
 * looks at the errors they report. All three build the old state, record it, provoke the failure
 * and compare again. Cases that mount a disk or make a device node need root and are skipped
 * without it.
 */
#include "core/aws/files/config_profiles.h"
#include "core/fs/private_runtime_folder.h"
#include "core/model/errors.h"
#include "core/road/cached_credentials.h"
#include "core/road/credentials_cache.h"
#include "core/settings/recent_roles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

bool isRoot() {
    return ::geteuid() == 0;
}

// A file that cannot be opened reads as a marker text, so a lost file fails a comparison visibly
// and is not taken for an empty one.
QByteArray bytesOf(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The chain stops at the first step that fails, so true means that the file opened, took all the
// bytes and got mode 0600.
bool put(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size() &&
           file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

// A credentials file of about size bytes.
QByteArray oldText(int size) {
    QByteArray text;
    // The size is tested before a section is added, so the text ends with the first whole section
    // at or past size: 2'000 gives 60 sections and 2030 bytes, 6'000 gives 6015 bytes.
    for (int i = 0; text.size() < size; ++i)
        text += "[old-" + QByteArray::number(i) + "]\naws_access_key_id = OLD\n\n";
    return text;
}

// Hidden shows names that start with a dot, as temporary files may have; without System, QDir
// leaves out pipes, sockets and device nodes. The list is sorted by name, so two of them can be
// compared directly.
QStringList entriesOf(const QString &folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

struct Run {
    int exitCode = -1; // -1 also when it hung or was killed by a signal
    // Standard output alone, or "<hung>" when the wait for the program failed.
    QByteArray output;
};

// Runs program; one that does not end within 20 seconds is killed and counts as hung.
Run run(const QString &program, const QStringList &arguments, const QString &credentialsFile) {
    QProcess process;
    // setProcessEnvironment replaces the whole environment, so the variable is added to a copy of
    // the current one; a bare set would lose PATH and the like.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("AWS_SHARED_CREDENTIALS_FILE"), credentialsFile);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Run result;
    // The wait also returns false for a program that could not be started, which is therefore
    // reported as hung too.
    if (!process.waitForFinished(20'000)) {
        process.kill();
        // Waits for the killed child to be gone before its QProcess is destroyed.
        process.waitForFinished();
        result.output = "<hung>";
        return result;
    }
    // After a death by signal exitCode() means nothing, so the -1 stays.
    if (process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    result.output = process.readAllStandardOutput();
    return result;
}

Run applyProbe(const QString &credentialsFile, const QStringList &wrapper = {}) {
    const QStringList probe{QStringLiteral(APPLY_PROBE), QStringLiteral("new"), QStringLiteral("1"),
                            QStringLiteral("0")};
    // A wrapper goes first and receives the probe as its arguments. Behind bash -c and a script,
    // the probe's path becomes $0 and its three arguments become "$@"; with no wrapper the probe
    // is itself the program.
    const QStringList command = wrapper + probe;
    return run(command.first(), command.mid(1), credentialsFile);
}

// A tmpfs of 64 KiB mounted on a folder of its own for the test's life.
class SmallDisk {
public:
    // A failed mount does not throw: it leaves mounted() false and filePath pointing into an
    // ordinary folder, so callers must check mounted() before they rely on the small size.
    SmallDisk() {
        _mounted = QProcess::execute(QStringLiteral("mount"),
                                     {QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                      QStringLiteral("-o"), QStringLiteral("size=64k,mode=0700"),
                                      QStringLiteral("tmpfs"), _folder.path()}) == 0;
    }
    // Runs before the member _folder is destroyed. The order matters, as a folder that is still a
    // mount point cannot be removed.
    ~SmallDisk() {
        if (_mounted)
            QProcess::execute(QStringLiteral("umount"), {_folder.path()});
    }
    bool mounted() const { return _mounted; }
    QString filePath(const QString &name) const { return _folder.filePath(name); }

    // Fills the disk with dd until only about free bytes are left.
    bool fillLeaving(qint64 free) const {
        struct statvfs status;
        if (::statvfs(QFile::encodeName(_folder.path()).constData(), &status) != 0)
            return false;
        // f_bavail counts blocks of f_frsize bytes, and dd below writes blocks of the same size.
        // With 14 blocks of 4096 bytes available, a free of 4'096 makes dd write 13 and leaves
        // one; a free of 0 writes all 14.
        const qint64 blocks = qint64(status.f_bavail) - free / qint64(status.f_frsize);
        QProcess dd;
        dd.start(QStringLiteral("dd"), {QStringLiteral("if=/dev/zero"),
                                        QStringLiteral("of=") + filePath(QStringLiteral("filler")),
                                        QStringLiteral("bs=%1").arg(status.f_frsize),
                                        QStringLiteral("count=%1").arg(blocks)});
        return dd.waitForFinished() && dd.exitCode() == 0;
    }

private:
    QTemporaryDir _folder;
    bool _mounted = false;
};

} // namespace

// Writes that fail for real, and targets that are not what a file name seems to be: the old
// file stays byte for byte, the reason is named, nothing of the attempt is left behind, and
// nothing hangs.
class FileFaultsTest : public QObject {
    Q_OBJECT

private slots:
    void writeFails_data();
    void writeFails();
    void otherFilesOnAFullDisk();
    void notARegularFile_data();
    void notARegularFile();
};

void FileFaultsTest::writeFails_data() {
    QTest::addColumn<QString>("fault"); // "disk" (tmpfs, as root) or "size limit"
    QTest::addColumn<int>("free");      // bytes left on the disk
    QTest::addColumn<int>("oldSize");
    QTest::addColumn<QString>("reason"); // %1 is the file's path

    // The path is not known until the test has made its folder, so %1 stays open here and
    // writeFails fills it in.
    const QString noSpace = QStringLiteral("no space left on the device holding %1");
    QTest::newRow("disk full") << "disk" << 0 << 2'000 << noSpace;
    // The new text needs two pages and one is free: the first 4096 bytes would go in.
    QTest::newRow("one page free") << "disk" << 4'096 << 6'000 << noSpace;
    // The old file of 5'000 bytes is already past the limit, which is no obstacle, because the
    // test writes it itself and the limit binds the probe alone. The free column is not used in
    // this row.
    QTest::newRow("file size limit of 4 KiB")
        << "size limit" << 0 << 5'000
        << QStringLiteral("%1 would be larger than the largest file this process may write");
}

void FileFaultsTest::writeFails() {
    QFETCH(QString, fault);
    QFETCH(int, free);
    QFETCH(int, oldSize);
    QFETCH(QString, reason);

    if (fault == u"disk" && !isRoot())
        QSKIP("only root may mount a small disk");
    // Built for the size limit row as well, where a failed mount does not matter because mounted()
    // is checked for disk rows alone.
    SmallDisk disk;
    QTemporaryDir plain;
    const bool onDisk = fault == u"disk";
    if (onDisk)
        QVERIFY(disk.mounted());
    const QString folder = onDisk ? disk.filePath(QString()) : plain.path();
    const QString path = QDir(folder).filePath(QStringLiteral("credentials"));
    const QByteArray old = oldText(oldSize);
    QVERIFY(put(path, old));
    if (onDisk)
        QVERIFY(disk.fillLeaving(free));
    // Taken after the disk is filled, so that the filler file belongs to the expected entries.
    const QStringList before = entriesOf(folder);

    // bash counts the limit in KiB.
    const Run result =
        applyProbe(path, onDisk ? QStringList()
                                : QStringList{QStringLiteral("bash"), QStringLiteral("-c"),
                                              QStringLiteral("ulimit -f 4 && exec \"$0\" \"$@\"")});

    QCOMPARE(result.output, "failed: " + reason.arg(path).toUtf8() + '\n');
    // Crossing the file size limit raises SIGXFSZ, which ends a process by default and would give
    // -1 here. An exit code of 1 shows that the probe lived on to report the error.
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(bytesOf(path), old);
    QCOMPARE(entriesOf(folder), before);
}

// Recent roles, the command cache and the config file's profiles are written by the same
// writer: a full disk leaves their old files whole too.
void FileFaultsTest::otherFilesOnAFullDisk() {
    if (!isRoot())
        QSKIP("only root may mount a small disk");
    SmallDisk disk;
    QVERIFY(disk.mounted());
    const RecentRole role{QStringLiteral("app-1"),
                          QStringLiteral("App"),
                          QStringLiteral("arn:aws:iam::1:role/A"),
                          QStringLiteral("arn:aws:iam::1:saml-provider/P"),
                          std::nullopt,
                          QStringLiteral("dev"),
                          false};
    // The mounted disk starts out empty, so the first remember has to make the state folder too.
    RecentRoles recent(disk.filePath(QStringLiteral("state/recent-roles.json")));
    recent.remember(role);
    const QString cacheFolder = disk.filePath(QStringLiteral("cache"));
    ensurePrivateFolder(cacheFolder);
    const CredentialsCache cache(cacheFolder);
    const std::string key = cacheKeyOf({"portal", "app"});
    // An hour ahead, so that the entry has not expired when find is asked with the current time at
    // the end.
    const QDateTime expiry = QDateTime::currentDateTimeUtc().addSecs(3600);
    const Credentials first{QStringLiteral("AK1"), expiry, QStringLiteral("SK1"),
                            QStringLiteral("ST1"), expiry.toString(Qt::ISODate)};
    QVERIFY(cache.store(key, first));
    const QString config = disk.filePath(QStringLiteral("config"));
    QVERIFY(put(config, QByteArrayLiteral("[profile mine]\nregion = eu-west-1\n")));
    const QString arn = QStringLiteral("arn:aws:iam::1:role/A");
    const ProfilesRequest profiles{
        {{QStringLiteral("one-a"),
          QStringLiteral("app-1"),
          arn,
          credentialProcessFor(QStringLiteral("/usr/bin/quillmere"), QStringLiteral("app-1"), arn),
          {}}},
        {QStringLiteral("app-1")}};
    const QByteArray recentBefore = bytesOf(recent.filePath());
    const QStringList cacheBefore = entriesOf(cacheFolder);
    // One key makes one file, which is what lets first() name it here and after the failed store.
    QCOMPARE(cacheBefore.size(), 1);
    const QByteArray cacheBytes = bytesOf(cacheFolder + u'/' + cacheBefore.first());
    // Comes after the three good writes and the snapshots of what they left; from here on a write
    // that needs a new block fails.
    QVERIFY(disk.fillLeaving(0));

    RecentRole other = role;
    other.appId = QStringLiteral("app-2");
    try {
        recent.remember(other);
        // QFAIL leaves the test function, so the steps below run only if remember threw.
        QFAIL("remembered on a full disk");
    } catch (const FileError &error) {
        QCOMPARE(error.message(),
                 QStringLiteral("no space left on the device holding %1").arg(recent.filePath()));
    }
    Credentials second = first;
    second.AccessKeyId = QStringLiteral("AK2");
    // The cache reports the failure through its result, where the other two writers throw a
    // FileError.
    QVERIFY(!cache.store(key, second));
    try {
        syncConfigProfiles(config, profiles);
        QFAIL("profiles written on a full disk");
    } catch (const FileError &error) {
        QVERIFY2(error.message().contains(QStringLiteral("no space left on the device")),
                 qPrintable(error.message()));
    }

    QCOMPARE(bytesOf(config), QByteArrayLiteral("[profile mine]\nregion = eu-west-1\n"));
    QCOMPARE(bytesOf(recent.filePath()), recentBefore);
    // The filler file lies here too, so the top folder is searched for the temporary name, while
    // the state and cache folders are compared entry by entry.
    QVERIFY(!entriesOf(disk.filePath(QString())).join(u' ').contains(u"quillmere-"));
    QCOMPARE(entriesOf(disk.filePath(QStringLiteral("state"))),
             QStringList{QStringLiteral("recent-roles.json")});
    QCOMPARE(entriesOf(cacheFolder), cacheBefore);
    QCOMPARE(bytesOf(cacheFolder + u'/' + cacheBefore.first()), cacheBytes);
    QCOMPARE(cache.find(key, QDateTime::currentDateTimeUtc())->AccessKeyId, QStringLiteral("AK1"));
}

void FileFaultsTest::notARegularFile_data() {
    QTest::addColumn<QString>("thing");   // what is made at "thing" in the folder
    QTest::addColumn<bool>("behindLink"); // whether "credentials" is a link to it
    QTest::addColumn<QString>("kind");

    QTest::newRow("folder") << "folder" << false << "a folder";
    QTest::newRow("named pipe") << "fifo" << false << "a named pipe (FIFO)";
    QTest::newRow("named pipe behind a link") << "fifo" << true << "a named pipe (FIFO)";
    QTest::newRow("socket") << "socket" << false << "a socket";
    QTest::newRow("device node") << "device" << false << "a character device";
    QTest::newRow("device node behind a link") << "device" << true << "a character device";
}

// Each is refused by the apply, which reads it first, and by the writer alone; neither opens
// it for writing nor waits on it.
void FileFaultsTest::notARegularFile() {
    QFETCH(QString, thing);
    QFETCH(bool, behindLink);
    QFETCH(QString, kind);

    if (thing == u"device" && !isRoot())
        QSKIP("only root may make a device node");
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("credentials"));
    // With a link, the object gets a name of its own and "credentials" points to it; otherwise the
    // object itself is called "credentials".
    const QString made = behindLink ? folder.filePath(QStringLiteral("thing")) : path;
    const QByteArray name = QFile::encodeName(made);
    if (thing == u"folder") {
        QVERIFY(QDir().mkdir(made));
    } else if (thing == u"fifo") {
        // Nobody holds the other end of the pipe, so a plain blocking open of it would wait until
        // run() gives up and yields "<hung>".
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    } else if (thing == u"device") {
        // What /dev/null is, made here: writing it would swallow the credentials.
        QCOMPARE(::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)), 0);
    } else {
        const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // Strictly smaller, which leaves room for the closing zero that address{} has already put
        // there.
        QVERIFY(size_t(name.size()) < sizeof address.sun_path);
        std::copy(name.begin(), name.end(), address.sun_path);
        // bind makes the socket's entry in the folder, and the entry stays when the descriptor is
        // closed.
        QCOMPARE(::bind(listening, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        ::close(listening);
    }
    if (behindLink)
        QVERIFY(QFile::link(made, path));
    struct stat before;
    QCOMPARE(::stat(name.constData(), &before), 0);
    const QStringList entries = entriesOf(folder.path());

    // The message names the path that was asked for, even when that is a link and the object
    // behind it has another name.
    const QByteArray refusal =
        "failed: " + QStringLiteral("%1 is %2, not a regular file").arg(path, kind).toUtf8() + '\n';
    const Run applied = applyProbe(path);
    QCOMPARE(applied.output, refusal);
    QCOMPARE(applied.exitCode, 1);
    const Run written = run(QStringLiteral(WRITER_PROBE), {path, QStringLiteral("1")}, path);
    QCOMPARE(written.output, refusal);
    QCOMPARE(written.exitCode, 1);

    struct stat after;
    QCOMPARE(::stat(name.constData(), &after), 0);
    // st_mode holds the file type besides the permissions, so an object replaced by a regular file
    // would show here; st_rdev does the same for the device number.
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_rdev, before.st_rdev);
    QCOMPARE(entriesOf(folder.path()), entries);
}

QTEST_GUILESS_MAIN(FileFaultsTest)
#include "file_faults_test.moc"
