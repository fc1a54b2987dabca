/*
 * Checks that two programs, QUILLMERE_BINARY and QUILLMERE_COMMANDS_BINARY, give the same bytes
 * and exit code for one credentials call, whatever lies at the name of its cache entry. For each
 * row the state is planted, the first program runs, the same state is planted again from the same
 * instant, and the second program runs. One portal serves all rows, while init() makes a new home
 * for each; the cache's path comes from that home, so plant() works only between init() and
 * cleanup().
 */
#include "core/road/cached_credentials.h"
#include "core/road/credentials_call_key.h"
#include "support/command_fixture.h"
#include "support/local_peers.h"
#include "support/peer_process.h"
#include "support/private_home.h"
#include "support/program_run.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QStringList call{"credentials", "--app", "AWS Development", "--role", "Developer"};

// Sorted keys, no spaces and a closing newline: the "fresh" row holds only while this is the form
// the program accepts. Qt::ISODate drops the milliseconds, so equal instants give equal bytes.
QByteArray entryText(const QDateTime &expiration) {
    return R"({"AccessKeyId":"ASIAPLANTED0000001","Expiration":")" +
           expiration.toUTC().toString(Qt::ISODate).toUtf8() +
           R"(","SecretAccessKey":"plantedSecret","SessionToken":"plantedToken","Version":1})"
           "\n";
}

} // namespace

// quillmere answers a cached credentials call itself; everything else goes to the commands
// program. Whatever is at the entry's name, both give the same output, lines and status.
class CachedAnswerTest : public QObject {
    Q_OBJECT

    QTemporaryDir _files;
    PeerProcess _devportal;
    QByteArray _portalUrl;
    std::unique_ptr<PrivateHome> _home;
    // The text last planted, which the answered row expects back byte for byte.
    QByteArray _planted;

    QString path(const QString &name) const { return _files.filePath(name); }
    QString cacheFolder() const { return _home->runtimeDir() + u"/quillmere/cache"_s; }

    ProgramRun run(const QString &program, const QStringList &arguments) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("BROWSER", path("browser"));
        environment.insert("SCRIPTED_BROWSER_HANDLER", QUILLMERE_BINARY);
        return runProgram(program, arguments, environment);
    }

    // Puts the state under the name of the call's entry (or of another duration's), its times
    // counted from now.
    void plant(const QString &state, const QDateTime &now) {
        // The run before may have left or replaced an entry here, and mkfifo() and QFile::link()
        // both fail on a name that exists.
        QDir(cacheFolder()).removeRecursively();
        QVERIFY(QDir().mkpath(cacheFolder()));
        // mkpath() leaves the mode to the umask; 0700 on both folders keeps their mode from being
        // the reason a row is not answered.
        for (const QString &folder : {QFileInfo(cacheFolder()).path(), cacheFolder()})
            QVERIFY(QFile::setPermissions(folder,
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // The call gives no duration, so an entry keyed with 3600 has another name and the call
        // finds none of its own.
        const QString duration = state == "another duration" ? u"3600"_s : QString();
        const std::string name = cacheFileNameOf(
            credentialsCallKey("AWS Development", "Developer", duration.toStdString()).key);
        const QString file = cacheFolder() + u'/' + QString::fromStdString(name);
        QByteArray text = entryText(now.addSecs(3600));
        // With 290 seconds left the entry must be refused and with 3600 accepted. Cutting 10 bytes
        // ends the text inside the "Version" key, while the added spaces leave the JSON valid and
        // only change its form or size.
        if (state == "within the margin")
            text = entryText(now.addSecs(290));
        else if (state == "expired")
            text = entryText(now.addSecs(-60));
        else if (state == "damaged")
            text.chop(10);
        else if (state == "not as written")
            text.replace(",", ", ");
        else if (state == "too large")
            text.append(QByteArray(70 * 1024, ' '));
        _planted = text;
        // Nothing ever writes to the FIFO, so a program that opened it and waited for a writer
        // would hang here.
        if (state == "fifo") {
            QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
            return;
        }
        const QString target = state == "link" ? path("elsewhere.json") : file;
        QFile entry(target);
        QVERIFY(entry.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(entry.write(text), text.size());
        entry.close();
        // The mode is set outright, since the one given at creation depends on the umask.
        QCOMPARE(::chmod(QFile::encodeName(target).constData(),
                         state == "open to the group" ? 0640 : 0600),
                 0);
        if (state == "link")
            QVERIFY(QFile::link(target, file));
        if (state == "another user's")
            QCOMPARE(::chown(QFile::encodeName(file).constData(), 65534, 65534), 0);
    }

private slots:
    void initTestCase() {
        QVERIFY(_files.isValid());
        QVERIFY(writeScriptedBrowser(path("browser")));
        _portalUrl = startDevportal(_devportal, u"TheRightSecret0001"_s, nullptr).toEncoded();
        QVERIFY2(!_portalUrl.isEmpty(), qPrintable(_devportal.errorText()));
    }

    void init() {
        _home = std::make_unique<PrivateHome>();
        QVERIFY(_home->isValid());
        // The portal refuses this client's secret: a call the cache does not answer ends at
        // once, the same way each time, so that both programs' whole answers compare.
        QVERIFY(_home->writeConfig(standInConfiguration(_portalUrl, "NotTheSecret0001")));
    }
    void cleanup() { _home.reset(); }
    void cleanupTestCase() { _devportal.stop(); }

    void sameAnswerBothWays_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("answered");
        QTest::newRow("fresh") << "fresh" << true;
        QTest::newRow("within the margin") << "within the margin" << false;
        QTest::newRow("expired") << "expired" << false;
        QTest::newRow("damaged") << "damaged" << false;
        QTest::newRow("not as written") << "not as written" << false;
        QTest::newRow("a link") << "link" << false;
        QTest::newRow("a FIFO") << "fifo" << false;
        QTest::newRow("open to the group") << "open to the group" << false;
        QTest::newRow("another user's") << "another user's" << false;
        QTest::newRow("too large") << "too large" << false;
        QTest::newRow("another duration") << "another duration" << false;
    }
    void sameAnswerBothWays() {
        QFETCH(QString, state);
        QFETCH(bool, answered);
        if (state == "another user's" && ::geteuid() != 0)
            QSKIP("giving a file to another user needs root");
        // Both programs see the same bytes, to the second.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // The same instant goes to both plantings; otherwise the two texts could differ by a
        // second.
        plant(state, now);
        const ProgramRun front = run(QUILLMERE_BINARY, call);
        plant(state, now);
        const ProgramRun full = run(QUILLMERE_COMMANDS_BINARY, call);
        QCOMPARE(front.out, full.out);
        QCOMPARE(front.err, full.err);
        QCOMPARE(front.exitCode, full.exitCode);
        if (answered) {
            QCOMPARE(front.exitCode, 0);
            QCOMPARE(front.out, _planted);
        } else {
            // Status 3 shows that the call got as far as the sign-in, which the portal ended by
            // refusing the secret from init().
            QCOMPARE(front.exitCode, 3);
            QVERIFY(front.out.isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(CachedAnswerTest)
#include "cached_answer_test.moc"
