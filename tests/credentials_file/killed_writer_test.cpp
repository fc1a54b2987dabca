#include "kill_probe_text.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

// A writer killed at any moment leaves the whole old text or the whole new one, never a
// missing, empty or partial file.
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
    // A kill between naming the finished temporary file and renaming it over the old one can
    // leave that copy behind; it must never be readable by others.
    for (const QFileInfo &entry : QDir(folder.path()).entryInfoList(QDir::Files)) {
        if (entry.fileName() == QStringLiteral("credentials"))
            continue;
        QVERIFY2(entry.fileName().startsWith(QStringLiteral("credentials.")),
                 qPrintable(entry.fileName()));
        QCOMPARE(entry.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    }
}

QTEST_GUILESS_MAIN(KilledWriterTest)
#include "killed_writer_test.moc"
