#include "core/aws/files/credentials_file.h"
#include "kill_probe_text.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <sys/stat.h>
#include <unistd.h>

// A writer killed at any moment leaves the whole old text or the whole new one, never a
// missing, empty or partial file; the temporary file it may leave is private, and the next
// apply removes it.
class KilledWriterTest : public QObject {
    Q_OBJECT

private slots:
    void fileIsAlwaysWhole();
};

void KilledWriterTest::fileIsAlwaysWhole() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("credentials"));
    const QStringList texts = {killProbeText(0), killProbeText(1)};
    QFile seed(path);
    QVERIFY(seed.open(QIODevice::WriteOnly));
    seed.write(texts.at(1).toUtf8());
    seed.close();
    // As the AWS tools create it: only the owner may read it.
    QVERIFY(seed.setPermissions(QFile::ReadOwner | QFile::WriteOwner));

    QRandomGenerator random(7);
    for (int round = 0; round < 40; ++round) {
        QProcess writer;
        writer.start(QStringLiteral(WRITER_PROBE), {path});
        QVERIFY(writer.waitForStarted());
        QThread::msleep(random.bounded(5, 80));
        writer.kill();
        QVERIFY(writer.waitForFinished());

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY2(texts.contains(text),
                 qPrintable(QStringLiteral("round %1: %2 characters").arg(round).arg(text.size())));
    }
    const auto all = QDir::Files | QDir::Hidden | QDir::System;
    const QString ours = QStringLiteral(".credentials.quillmere-");
    const QFileInfoList left = QDir(folder.path()).entryInfoList(all);
    for (const QFileInfo &entry : left) {
        if (entry.fileName() == QStringLiteral("credentials"))
            continue;
        QVERIFY2(entry.fileName().startsWith(ours), qPrintable(entry.fileName()));
        QCOMPARE(entry.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    }
    qInfo("%lld temporary files left by the kills", left.size() - 1);

    // Beside them, one certainly left, and files that only look like ours.
    const QStringList kept = {QStringLiteral(".credentials.quillmere-ab"),
                              QStringLiteral(".credentials.quillmere-abcdef.bak"),
                              QStringLiteral("credentials.quillmere-abcdef"),
                              QStringLiteral(".other.quillmere-abcdef")};
    for (const QString &name : kept + QStringList{ours + QStringLiteral("Zz09aB")}) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // A folder of our scheme's name is not a file we left.
    QVERIFY(QDir(folder.path()).mkdir(ours + QStringLiteral("dir000")));
    if (::geteuid() == 0) {
        // Someone else's stays theirs.
        const QString foreign = folder.filePath(ours + QStringLiteral("other1"));
        QFile file(foreign);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(::chown(QFile::encodeName(foreign).constData(), 4321, 4321), 0);
    }

    qputenv("AWS_SHARED_CREDENTIALS_FILE", QFile::encodeName(path));
    CredentialsFile file;
    file.apply(QStringLiteral("after"),
               {QStringLiteral("AK"), {}, QStringLiteral("SK"), QStringLiteral("ST"), {}})
        .waitForFinished();
    qunsetenv("AWS_SHARED_CREDENTIALS_FILE");

    QStringList expected = kept + QStringList{QStringLiteral("credentials")};
    if (::geteuid() == 0)
        expected.append(ours + QStringLiteral("other1"));
    expected.sort();
    QCOMPARE(QDir(folder.path()).entryList(all), expected);
    QVERIFY(QFileInfo(folder.filePath(ours + QStringLiteral("dir000"))).isDir());
}

QTEST_GUILESS_MAIN(KilledWriterTest)
#include "killed_writer_test.moc"
