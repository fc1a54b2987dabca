/*
 * Exercises reading and applying credentials on real files in a temporary home folder. A typical
 * test prepares ~/.aws/credentials with a chosen content and mode, calls read or apply, waits on
 * the returned future and then checks bytes, permissions and folder entries. Failures arrive as
 * exceptions when the future is waited for. HOME, the file's variable, the current folder and the
 * umask belong to the whole process, so tests that change them depend on init, cleanup or their
 * own restoring. The last test hands the written file to botocore, the JavaScript SDK and the AWS
 * CLI.
 */
#include "aws_readers.h"
#include "core/aws/files/credentials_file.h"
#include "core/model/errors.h"
#include "support/error_kind.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// None of these values occurs in a file the tests prepare, so finding AKNEW proves that an apply
// wrote it.
const Credentials fresh{
    QStringLiteral("AKNEW"), {}, QStringLiteral("SKNEW"), QStringLiteral("STNEW"), {}};

// The mask drops the file type and keeps the permission, set-id and sticky bits. A missing file
// gives -1, which equals no mode, and a link gives the mode of its target.
int modeOf(const QString &path) {
    struct stat status;
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : -1;
}

void put(const QString &path, const QByteArray &bytes, int mode = 0600) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
    // The mode is set after writing because the mode of a newly created file depends on the umask,
    // and because modes such as 0 would prevent opening it for writing.
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// The marker keeps a file that cannot be opened apart from an empty one.
QByteArray bytesOf(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The effective user decides file access. Tests that rely on a refused read skip for root, who is
// not held back by the mode bits.
bool isRoot() {
    return ::geteuid() == 0;
}

} // namespace

// Each test gets a fresh HOME without a .aws folder and no AWS_SHARED_CREDENTIALS_FILE.
class CredentialsFileTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void read_data();
    void read();
    void newFile_data();
    void newFile();
    void existingFileKeepsItsMode_data();
    void existingFileKeepsItsMode();
    void symbolicLinkStays_data();
    void symbolicLinkStays();
    void nothingWritten_data();
    void nothingWritten();
    void longTermKeys_data();
    void longTermKeys();
    void ownerAndGroupKept();
    void waitsForTheLock();
    void lockNeverHad();
    void applyMergesIntoTheFileOnDisk();
    void quickAppliesLandInOrder();
    void awsToolsReadTheResult_data();
    void awsToolsReadTheResult();

private:
    // The lock that another process's apply would hold, taken on a descriptor of its own.
    int holdLock() const {
        // A flock lock belongs to the open file, not to the process, so this descriptor blocks an
        // apply in the same process too. The name must be the one an apply locks: the credentials
        // path plus ".lock". Closing the descriptor releases the lock.
        const int descriptor =
            ::open(QFile::encodeName(credentials() + QStringLiteral(".lock")).constData(),
                   O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        // LOCK_NB makes a lock that is already taken a failure at once instead of a hang; the
        // caller sees -1, as when the file cannot be opened.
        if (descriptor >= 0 && ::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
            ::close(descriptor);
            return -1;
        }
        return descriptor;
    }
    QString home() const { return _folder->filePath(QStringLiteral("home")); }
    QString aws() const { return home() + QStringLiteral("/.aws"); }
    QString credentials() const { return aws() + QStringLiteral("/credentials"); }

    // A pointer lets each test have its own folder: init replaces it, and resetting it deletes the
    // folder with its contents.
    std::unique_ptr<QTemporaryDir> _folder;
    QByteArray _savedHome;
    QString _savedCurrent;
};

// Creates the home folder but not .aws, because some tests check what happens when that folder is
// missing. The old HOME and current folder must be saved before a test can change them.
void CredentialsFileTest::init() {
    _folder = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir().mkdir(home()));
    _savedHome = qgetenv("HOME");
    _savedCurrent = QDir::currentPath();
    qputenv("HOME", QFile::encodeName(home()));
    qunsetenv("AWS_SHARED_CREDENTIALS_FILE");
}

void CredentialsFileTest::cleanup() {
    qputenv("HOME", _savedHome);
    qunsetenv("AWS_SHARED_CREDENTIALS_FILE");
    // The current folder is left before the temporary one is deleted, since nothingWritten moves
    // into it.
    QDir::setCurrent(_savedCurrent);
    _folder.reset();
}

void CredentialsFileTest::read_data() {
    QTest::addColumn<QString>("setup"); // "file", "none", "no folder", "directory", "dangling"
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("error");

    // A file that is not there is no error: this row and the next two expect empty text, no fault
    // and no exception.
    QTest::newRow("missing file") << "none" << QByteArray() << 0 << QString() << QString()
                                  << QString();
    QTest::newRow("missing folder")
        << "no folder" << QByteArray() << 0 << QString() << QString() << QString();
    QTest::newRow("dangling link")
        << "dangling" << QByteArray() << 0 << QString() << QString() << QString();
    // The literal is split before the f, which would otherwise be read as another digit of the
    // \xbc escape.
    QTest::newRow("CR LF and non-ASCII kept")
        << "file"
        << QByteArray("[pr\xc3\xbc"
                      "f]\r\nx = \xe2\x82\xac\r\n")
        << 0600 << QStringLiteral("[prüf]\r\nx = €\r\n") << QString() << QString();
    // Shown as it is, with the line the AWS tools stop at.
    QTest::newRow("BOM") << "file" << QByteArray("\xef\xbb\xbf[dev]\r\n") << 0600
                         << QStringLiteral("\ufeff[dev]\r\n")
                         << "line 1 starts with a byte order mark; the AWS tools cannot read this "
                            "file"
                         << QString();
    // A fault does not stop the read: the text still comes back whole, along with the line that
    // the tools stop at.
    QTest::newRow("a section twice")
        << "file" << QByteArray("[dev]\nx = 1\n[dev]\n") << 0600
        << QStringLiteral("[dev]\nx = 1\n[dev]\n")
        << "line 3 repeats the section [dev]; the AWS tools cannot read this file" << QString();
    QTest::newRow("invalid byte") << "file" << QByteArray("[dev]\n\xff\n") << 0600 << QString()
                                  << QString() << "FileError";
    // C0 AF is a two-byte spelling of the slash, which UTF-8 forbids because one byte is enough.
    QTest::newRow("overlong form")
        << "file" << QByteArray("[dev\xc0\xaf]") << 0600 << QString() << QString() << "FileError";
    // ED A0 80 would decode to U+D800, half of a surrogate pair and not a character.
    QTest::newRow("surrogate") << "file" << QByteArray("[\xed\xa0\x80]") << 0600 << QString()
                               << QString() << "FileError";
    // E2 82 are the first two of the three bytes of the euro sign, so the error shows only at the
    // end of the input.
    QTest::newRow("cut at the end")
        << "file" << QByteArray("[dev]\n\xe2\x82") << 0600 << QString() << QString() << "FileError";
    QTest::newRow("directory") << "directory" << QByteArray() << 0 << QString() << QString()
                               << "FileError";
    QTest::newRow("no permission")
        << "file" << QByteArray("[dev]\n") << 0 << QString() << QString() << "FileError";
}

void CredentialsFileTest::read() {
    QFETCH(QString, setup);
    QFETCH(QByteArray, bytes);
    QFETCH(int, mode);
    QFETCH(QString, text);
    QFETCH(QString, fault);
    QFETCH(QString, error);

    if (setup != u"no folder")
        QVERIFY(QDir().mkdir(aws()));
    if (setup == u"file")
        put(credentials(), bytes, mode);
    if (setup == u"directory")
        QVERIFY(QDir().mkdir(credentials()));
    if (setup == u"dangling")
        QVERIFY(QFile::link(aws() + QStringLiteral("/gone"), credentials()));
    if (mode == 0 && setup == u"file" && isRoot())
        QSKIP("root reads files without read permission");

    CredentialsFile file;
    CredentialsFileText read;
    // If the read throws, the variable keeps its initial state, which is why the rows with an
    // error expect empty text and an empty fault.
    QCOMPARE(errorKind([&] { read = file.read().result(); }), error);
    QCOMPARE(read.text, text);
    QCOMPARE(read.fault, fault);
}

void CredentialsFileTest::newFile_data() {
    QTest::addColumn<int>("umask");
    QTest::addColumn<bool>("variable");

    QTest::newRow("umask 000") << 0 << false;
    QTest::newRow("umask 022") << 022 << false;
    // This umask also takes away the owner's write permission: 0600 would become 0400, and a
    // folder asked for as 0700 would become 0500. The modes therefore have to be set explicitly
    // after creation.
    QTest::newRow("umask 277") << 0277 << false;
    QTest::newRow("umask 000, file named by the variable") << 0 << true;
}

void CredentialsFileTest::newFile() {
    QFETCH(int, umask);
    QFETCH(bool, variable);

    QString path = credentials();
    if (variable) {
        const QString folder = _folder->filePath(QStringLiteral("shared"));
        QVERIFY(QDir().mkdir(folder));
        // The folder gets a mode other than 0700 so that the check below can tell whether an apply
        // altered a folder it did not create.
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
        path = folder + QStringLiteral("/creds");
        qputenv("AWS_SHARED_CREDENTIALS_FILE", QFile::encodeName(path));
    }

    // The umask holds for the whole process, so it reaches the worker thread as well. It may be
    // restored only after result() has waited for the apply.
    const mode_t saved = ::umask(umask);
    CredentialsFile file;
    const ApplyOutcome outcome = file.apply(QStringLiteral("dev"), fresh).result();
    ::umask(saved);

    QCOMPARE(outcome.path, path);
    QCOMPARE(bytesOf(path), outcome.bytes);
    QCOMPARE(modeOf(path), 0600);
    // A .aws folder made by the apply is private to the user; the existing folder keeps its 0755.
    QCOMPARE(modeOf(QFileInfo(path).path()), variable ? 0755 : 0700);
    const QString name = QFileInfo(path).fileName();
    QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{name});
}

void CredentialsFileTest::existingFileKeepsItsMode_data() {
    QTest::addColumn<int>("mode");

    QTest::newRow("0640") << 0640;
    QTest::newRow("0604") << 0604;
    // A common umask of 022 would turn 0660 into 0640, so this row fails if the mode is merely
    // requested on creation and not set afterwards.
    QTest::newRow("0660") << 0660;
}

void CredentialsFileTest::existingFileKeepsItsMode() {
    QFETCH(int, mode);

    QVERIFY(QDir().mkdir(aws()));
    put(credentials(), "[default]\naws_access_key_id = OLD\n", mode);

    CredentialsFile file;
    const ApplyOutcome outcome = file.apply(QStringLiteral("dev"), fresh).result();

    // The old content must still stand at the front, byte for byte, with the new profile behind
    // it.
    QVERIFY(outcome.bytes.startsWith("[default]\naws_access_key_id = OLD\n"));
    QCOMPARE(bytesOf(credentials()), outcome.bytes);
    QCOMPARE(modeOf(credentials()), mode);
    QCOMPARE(QDir(aws()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("credentials")});
}

void CredentialsFileTest::symbolicLinkStays_data() {
    QTest::addColumn<QString>("linkText"); // as stored in the link at ~/.aws/credentials
    QTest::addColumn<bool>("targetExists");
    QTest::addColumn<bool>("chain");

    QTest::newRow("absolute") << QStringLiteral("<folder>/real/creds") << true << false;
    // A relative target counts from the link's own folder: from home/.aws, two levels up is the
    // temporary folder and then real/creds.
    QTest::newRow("relative") << QStringLiteral("../../real/creds") << true << false;
    QTest::newRow("chain of two") << QStringLiteral("<folder>/real/creds") << true << true;
    QTest::newRow("dangling") << QStringLiteral("<folder>/real/creds") << false << false;
}

void CredentialsFileTest::symbolicLinkStays() {
    QFETCH(QString, linkText);
    QFETCH(bool, targetExists);
    QFETCH(bool, chain);

    const QString real = _folder->filePath(QStringLiteral("real"));
    const QString target = real + QStringLiteral("/creds");
    QVERIFY(QDir().mkdir(real));
    QVERIFY(QDir().mkdir(aws()));
    if (targetExists)
        put(target, "[default]\nx = 1\n", 0640);
    // The symlink call stores this text unchanged, so the relative row really tests a relative
    // link.
    const QByteArray link =
        QFile::encodeName(linkText.replace(QStringLiteral("<folder>"), _folder->path()));
    // In the chain row, credentials leads to middle and middle to the target; otherwise
    // credentials is itself the link to the target.
    const QString first = chain ? aws() + QStringLiteral("/middle") : credentials();
    QCOMPARE(::symlink(link.constData(), QFile::encodeName(first).constData()), 0);
    if (chain)
        QVERIFY(QFile::link(first, credentials()));

    CredentialsFile file;
    const ApplyOutcome outcome = file.apply(QStringLiteral("dev"), fresh).result();

    // The outcome names the path the user knows, not the file the links lead to.
    QCOMPARE(outcome.path, credentials());
    // symLinkTarget follows a single step, so both links of a chain are checked separately.
    QCOMPARE(QFileInfo(credentials()).symLinkTarget(), chain ? first : target);
    QCOMPARE(QFile::symLinkTarget(first), target);
    QCOMPARE(bytesOf(target), outcome.bytes);
    // An existing target keeps its 0640, while one created through a dangling link gets the 0600
    // of a new file.
    QCOMPARE(modeOf(target), targetExists ? 0640 : 0600);
    QCOMPARE(QDir(real).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("creds")});
}

void CredentialsFileTest::nothingWritten_data() {
    QTest::addColumn<QString>("location"); // "home", "none", "empty variable"
    QTest::addColumn<QByteArray>("bytes"); // the file before, if any
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("profile");
    QTest::addColumn<Credentials>("credentials");
    QTest::addColumn<QString>("error");

    const QByteArray other = "[prod]\naws_access_key_id = KEEP\n";
    Credentials spilling = fresh;
    // Written as it is, this token would end its line and start a second [prod] section.
    spilling.SessionToken += QStringLiteral("\n[prod]");
    QTest::newRow("invalid UTF-8")
        << "home" << QByteArray(other + "# \xff\n") << 0600 << "dev" << fresh << "FileError";
    // The header is a repeat although a comment follows it, so the check cannot simply compare
    // whole lines.
    QTest::newRow("a file the AWS tools cannot read")
        << "home" << QByteArray(other + "[dev]\n[prod] # again\n") << 0600 << "dev" << fresh
        << "FileError";
    QTest::newRow("BOM") << "home" << QByteArray("\xef\xbb\xbf" + other) << 0600 << "dev" << fresh
                         << "FileError";
    QTest::newRow("DEFAULT") << "home" << other << 0600 << "DEFAULT" << fresh
                             << "InvalidArgumentError";
    // With mode 0200 the file can be written but not read. An apply that took it for empty would
    // wipe out the [prod] keys.
    QTest::newRow("no permission to read")
        << "home" << other << 0200 << "dev" << fresh << "FileError";
    QTest::newRow("no HOME and no variable")
        << "none" << QByteArray() << 0 << "dev" << fresh << "FileError";
    QTest::newRow("empty variable")
        << "empty variable" << QByteArray() << 0 << "dev" << fresh << "FileError";
    QTest::newRow("empty profile name")
        << "home" << other << 0600 << "" << fresh << "InvalidArgumentError";
    QTest::newRow("line break in the profile name")
        << "home" << other << 0600 << "dev\n[prod]" << fresh << "InvalidArgumentError";
    QTest::newRow("line break in a credential value")
        << "home" << other << 0600 << "dev" << spilling << "FormatError";
}

void CredentialsFileTest::nothingWritten() {
    QFETCH(QString, location);
    QFETCH(QByteArray, bytes);
    QFETCH(int, mode);
    QFETCH(QString, profile);
    QFETCH(Credentials, credentials);
    QFETCH(QString, error);

    if (mode == 0200 && isRoot())
        QSKIP("root reads files without read permission");
    if (!bytes.isEmpty()) {
        QVERIFY(QDir().mkdir(aws()));
        put(this->credentials(), bytes, mode);
    }
    if (location == u"none")
        qunsetenv("HOME");
    if (location == u"empty variable")
        qputenv("AWS_SHARED_CREDENTIALS_FILE", "");
    // A write to a relative path would land here.
    QVERIFY(QDir::setCurrent(home()));
    // The home folder's entries are listed after the setup, so what the test itself created does
    // not count as a change.
    const QStringList before = QDir(home()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    CredentialsFile file;
    // The call stands outside errorKind, so even a refused profile name has to arrive through the
    // future rather than as an exception from apply itself.
    QFuture<ApplyOutcome> outcome = file.apply(profile, credentials);
    QCOMPARE(errorKind([&] { outcome.waitForFinished(); }), error);

    QCOMPARE(QDir(home()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    if (!bytes.isEmpty()) {
        QCOMPARE(modeOf(this->credentials()), mode);
        // The mode has been compared by now, so it can be widened; the file with mode 0200 could
        // not be read back otherwise.
        QCOMPARE(::chmod(QFile::encodeName(this->credentials()).constData(), 0600), 0);
        QCOMPARE(bytesOf(this->credentials()), bytes);
        QCOMPARE(QDir(aws()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("credentials")});
    }
}

void CredentialsFileTest::longTermKeys_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("replace");
    QTest::addColumn<QString>("keyEnding"); // of the keys kept; empty when the apply writes

    // There is no session token here, which is what marks keys as long-term; the rows below add
    // one under its current or its old name.
    const QByteArray longTerm = "[dev]\naws_access_key_id = AKIAIOSFODNN7WXYZ\n"
                                "aws_secret_access_key = wJalrXUtnFEMI\n";
    QTest::newRow("long-term keys") << longTerm << false << "WXYZ";
    // Neither the spelling of the key, the colon, the missing secret nor an unusual prefix may
    // hide the key id. The error carries its last four characters, 1234.
    QTest::newRow("keys in upper case, key id of any prefix")
        << QByteArray("[dev]\nAWS_ACCESS_KEY_ID : OLDKEY1234\nregion = eu-west-1\n") << false
        << "1234";
    QTest::newRow("long-term keys, replace") << longTerm << true << "";
    QTest::newRow("temporary keys")
        << QByteArray(longTerm + "aws_session_token = OLD\n") << false << "";
    QTest::newRow("temporary keys, old token name")
        << QByteArray(longTerm + "aws_security_token = OLD\n") << false << "";
    // Only the keys of the profile being written matter: those in [prod] do not block an apply to
    // [dev].
    QTest::newRow("in another profile")
        << QByteArray(longTerm).replace("[dev]", "[prod]") << false << "";
    QTest::newRow("a profile without keys") << QByteArray("[dev]\nregion = x\n") << false << "";
}

// Keys without a session token may be the only copy of a user's long-term keys: an apply
// keeps them, and the file byte for byte, unless told to replace them.
void CredentialsFileTest::longTermKeys() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, replace);
    QFETCH(QString, keyEnding);

    QVERIFY(QDir().mkdir(aws()));
    put(credentials(), bytes);
    CredentialsFile file;
    // The third argument is the callback for waiting on the lock, which this test leaves empty.
    QFuture<ApplyOutcome> outcome = file.apply(
        QStringLiteral("dev"), fresh, {}, replace ? LongTermKeys::Replace : LongTermKeys::Keep);
    if (keyEnding.isEmpty()) {
        QVERIFY(outcome.result().bytes.contains("aws_access_key_id = AKNEW"));
        return;
    }
    try {
        outcome.waitForFinished();
        QFAIL("written");
    } catch (const LongTermKeysError &error) {
        QCOMPARE(error.profile(), QStringLiteral("dev"));
        QCOMPARE(error.keyEnding(), keyEnding);
    }
    // The refusal must leave the whole file as it was, not just the two keys.
    QCOMPARE(bytesOf(credentials()), bytes);
}

// As after `sudo quillmere`: root writes the user's file, which stays the user's.
void CredentialsFileTest::ownerAndGroupKept() {
    if (!isRoot())
        QSKIP("only root may give a file to another owner");
    QVERIFY(QDir().mkdir(aws()));
    put(credentials(), "[default]\nx = 1\n", 0640);
    const QByteArray path = QFile::encodeName(credentials());
    // The ids need no accounts behind them, since chown takes plain numbers. They differ from
    // root's 0, so a replacement file that was never handed back to its owner is noticed.
    QCOMPARE(::chown(path.constData(), 4321, 5432), 0);

    CredentialsFile file;
    file.apply(QStringLiteral("dev"), fresh).waitForFinished();

    struct stat status;
    QCOMPARE(::stat(path.constData(), &status), 0);
    QCOMPARE(status.st_uid, uid_t(4321));
    QCOMPARE(status.st_gid, gid_t(5432));
    QCOMPARE(status.st_mode & 07777, mode_t(0640));
    QVERIFY(bytesOf(credentials()).contains("AKNEW"));
}

// Another process holds the lock for a moment: the apply says it waits, once, from its worker
// thread, then goes on.
void CredentialsFileTest::waitsForTheLock() {
    QVERIFY(QDir().mkdir(aws()));
    put(credentials(), "[default]\nx = 1\n");
    // The lock must be held before the apply starts, or the apply could finish without waiting.
    const int held = holdLock();
    QVERIFY(held >= 0);

    // The callback runs on another thread while this one polls, hence the atomics.
    std::atomic<int> calls = 0;
    std::atomic<bool> onWorker = false;
    QThread *const testThread = QThread::currentThread();
    CredentialsFile file;
    QFuture<ApplyOutcome> outcome = file.apply(QStringLiteral("dev"), fresh, [&] {
        ++calls;
        onWorker = QThread::currentThread() != testThread;
    });
    QTRY_COMPARE(calls.load(), 1);
    // While the lock is held, the future stays open and the file keeps its old content.
    QVERIFY(!outcome.isFinished());
    QCOMPARE(bytesOf(credentials()), QByteArray("[default]\nx = 1\n"));
    ::close(held);

    QVERIFY(outcome.result().bytes.contains("AKNEW"));
    // Checked again after the end, because further calls could have come between the first check
    // and the release.
    QCOMPARE(calls.load(), 1);
    // Read after result() on purpose: the callback raises calls first and sets onWorker
    // afterwards, so an earlier check could come too soon.
    QVERIFY(onWorker);
}

// The lock is held through the whole apply, which must give up with an error and not write anyway.
// This test therefore takes at least ten seconds.
void CredentialsFileTest::lockNeverHad() {
    QVERIFY(QDir().mkdir(aws()));
    put(credentials(), "[default]\nx = 1\n");
    const int held = holdLock();
    QVERIFY(held >= 0);

    CredentialsFile file;
    // The clock starts before the apply, so the measured time cannot come out shorter than the
    // apply's own wait.
    QElapsedTimer waited;
    waited.start();
    QFuture<ApplyOutcome> outcome = file.apply(QStringLiteral("dev"), fresh);
    try {
        outcome.waitForFinished();
        QFAIL("applied without the lock");
    } catch (const FileError &error) {
        // The message names the credentials file that the user knows, not the lock file beside it.
        QCOMPARE(
            error.message(),
            QStringLiteral("another program kept %1 locked for 10 seconds").arg(credentials()));
    }
    QVERIFY(waited.elapsed() >= 10'000);
    QCOMPARE(bytesOf(credentials()), QByteArray("[default]\nx = 1\n"));
    ::close(held);
}

// Profiles that another program wrote after the first Apply survive the second.
void CredentialsFileTest::applyMergesIntoTheFileOnDisk() {
    CredentialsFile file;
    file.apply(QStringLiteral("dev"), fresh).waitForFinished();
    put(credentials(), bytesOf(credentials()) + "\n\n[ci]\naws_access_key_id = CI\n", 0600);

    const Credentials second{
        QStringLiteral("AK2"), {}, QStringLiteral("SK2"), QStringLiteral("ST2"), {}};
    const ApplyOutcome outcome = file.apply(QStringLiteral("dev"), second).result();

    // [dev] is rewritten in place and not moved behind [ci], and the blank lines the other program
    // added are kept as they were.
    QCOMPARE(outcome.bytes, QByteArray("[dev]\naws_access_key_id = AK2\n"
                                       "aws_secret_access_key = SK2\naws_session_token = ST2\n"
                                       "\n\n[ci]\naws_access_key_id = CI\n"));
    QCOMPARE(bytesOf(credentials()), outcome.bytes);
}

void CredentialsFileTest::quickAppliesLandInOrder() {
    CredentialsFile file;
    QList<QFuture<ApplyOutcome>> outcomes;
    // None of these applies is waited for before the next is requested. Even numbers go to ci and
    // odd ones to dev, so neighbours never overwrite each other's keys.
    for (int i = 0; i < 30; ++i) {
        const Credentials credentials{
            QStringLiteral("AK%1").arg(i), {}, QStringLiteral("SK"), QStringLiteral("ST"), {}};
        outcomes.append(
            file.apply(i % 2 ? QStringLiteral("dev") : QStringLiteral("ci"), credentials));
    }

    // Each Apply built on the one before it, and the last text is the file's.
    for (int i = 1; i < outcomes.size(); ++i) {
        const QString text = QString::fromUtf8(outcomes.at(i).result().bytes);
        // The line break is part of the search, so that AK1 is not found inside AK10. For i = 5,
        // dev must hold AK5 while ci still holds AK4.
        QVERIFY(text.contains(QStringLiteral("= AK%1\n").arg(i)));
        QVERIFY(text.contains(QStringLiteral("= AK%1\n").arg(i - 1)));
        // The section is updated where it stands; a second header would make the file unreadable
        // to the AWS tools.
        QCOMPARE(text.count(QStringLiteral("[dev]")), 1);
    }
    QCOMPARE(bytesOf(credentials()), outcomes.constLast().result().bytes);
}

void CredentialsFileTest::awsToolsReadTheResult_data() {
    QTest::addColumn<QByteArray>("before");

    // [dev] carries the awkward parts: a token key in mixed case with a continuation line, the
    // token's old name, and a comment that belongs to the next section.
    const QByteArray lf("# mine\n[default]\naws_access_key_id = D\n"
                        "aws_secret_access_key = DS\n\n[dev]\n# work\n"
                        "aws_access_key_id = OLD\nregion = eu-west-1\nAWS_Session_Token = OLD\n"
                        "  continued\naws_security_token = OLD\n\n"
                        "# production below: ask before use\n[prod]\naws_access_key_id = P\n");
    QTest::newRow("LF") << lf;
    QTest::newRow("CR LF") << QByteArray(lf).replace("\n", "\r\n");
    // Written back with LF: the JavaScript SDK breaks lines only at LF and CR LF.
    QTest::newRow("lone CR") << QByteArray(lf).replace("\n", "\r");
    QTest::newRow("no file") << QByteArray();
}

void CredentialsFileTest::awsToolsReadTheResult() {
    QFETCH(QByteArray, before);

    QVERIFY(QDir().mkdir(aws()));
    if (!before.isEmpty())
        put(credentials(), before);
    CredentialsFile file;
    file.apply(QStringLiteral("dev"), fresh).waitForFinished();

    // With no file before, these three keys are the whole result. The rows with a file add what
    // must have survived.
    QJsonObject expected{
        {QStringLiteral("dev"),
         QJsonObject{{QStringLiteral("aws_access_key_id"), QStringLiteral("AKNEW")},
                     {QStringLiteral("aws_secret_access_key"), QStringLiteral("SKNEW")},
                     {QStringLiteral("aws_session_token"), QStringLiteral("STNEW")}}}};
    if (!before.isEmpty()) {
        // The profile's other keys and its comments stay where they were.
        const QByteArray lineBreak = before.contains("\r\n") ? "\r\n" : "\n";
        // Carriage returns may remain only in the CR LF row; the row with lone CRs has to come out
        // with LF alone.
        QVERIFY(!bytesOf(credentials()).contains("\r") || lineBreak == "\r\n");
        QVERIFY(bytesOf(credentials())
                    .contains("[dev]" + lineBreak + "# work" + lineBreak + "aws_access_key_id"));
        // The old token lines stood between region and the blank line. Finding the two next to
        // each other shows that those lines, the continuation included, are gone, and that the
        // comment still sits above [prod].
        QVERIFY(bytesOf(credentials())
                    .contains("region = eu-west-1" + lineBreak + lineBreak +
                              "# production below: ask before use" + lineBreak + "[prod]"));
        QJsonObject dev = expected.value(QStringLiteral("dev")).toObject();
        dev.insert(QStringLiteral("region"), QStringLiteral("eu-west-1"));
        expected.insert(QStringLiteral("dev"), dev);
        expected.insert(
            QStringLiteral("default"),
            QJsonObject{{QStringLiteral("aws_access_key_id"), QStringLiteral("D")},
                        {QStringLiteral("aws_secret_access_key"), QStringLiteral("DS")}});
        expected.insert(QStringLiteral("prod"),
                        QJsonObject{{QStringLiteral("aws_access_key_id"), QStringLiteral("P")}});
    }
    // The comparison is exact, so a leftover aws_security_token or a line wrongly joined to a
    // value would fail it in either reader.
    QCOMPARE(botocoreSections({credentials()}).value(credentials()).toObject(), expected);
    QCOMPARE(javascriptSdkSections({credentials()}).value(credentials()).toObject(), expected);

    // The CLI looks values up by profile and key, which checks the route a user takes in addition
    // to the two parsers above.
    QCOMPARE(
        awsConfigureGet(credentials(), QStringLiteral("aws_access_key_id"), QStringLiteral("dev")),
        QStringLiteral("AKNEW"));
    QCOMPARE(
        awsConfigureGet(credentials(), QStringLiteral("aws_session_token"), QStringLiteral("dev")),
        QStringLiteral("STNEW"));
    if (!before.isEmpty()) {
        QCOMPARE(awsConfigureGet(credentials(), QStringLiteral("aws_access_key_id"),
                                 QStringLiteral("prod")),
                 QStringLiteral("P"));
        QCOMPARE(awsConfigureGet(credentials(), QStringLiteral("region"), QStringLiteral("dev")),
                 QStringLiteral("eu-west-1"));
    }
}

QTEST_GUILESS_MAIN(CredentialsFileTest)
#include "credentials_file_test.moc"
