/*
 * Starts several probe processes against one seeded credentials file and checks that no profile is
 * lost when their read-merge-write cycles overlap. Each round has a file of its own and a common
 * start time, which the probes wait for before their first apply. The files are kept until all
 * rounds are over, and botocore then reads them together to check both the count and the names of
 * the profiles.
 */
#include "aws_readers.h"

#include <QDateTime>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>

// Several processes apply different profiles to one large file at the same moment, round after
// round: every profile of every process is there afterwards, and none of the file's others
// went missing.
class ConcurrentAppliesTest : public QObject {
    Q_OBJECT

private slots:
    void noProfileIsLost();
};

void ConcurrentAppliesTest::noProfileIsLost() {
    // 12 rounds of 4 processes with 3 applies each make 144 applies. The 1,000 seeded profiles
    // make every read and write longer, which gives the processes more chance to overlap.
    constexpr int rounds = 12;
    constexpr int processes = 4;
    constexpr int appliesEach = 3;
    constexpr int profiles = 1'000;
    QTemporaryDir folder;
    QString seed;
    // arg() replaces both %1 marks, so i = 7 gives [old-7] with the key id OLD7.
    for (int i = 0; i < profiles; ++i)
        seed += QStringLiteral("[old-%1]\naws_access_key_id = OLD%1\n\n").arg(i);

    QStringList snapshots;
    int waits = 0;
    for (int round = 0; round < rounds; ++round) {
        // A new file per round keeps a profile lost in one round from being hidden by the applies
        // of a later one.
        const QString path = folder.filePath(QStringLiteral("credentials-%1").arg(round));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(seed.toUtf8());
        file.close();

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("AWS_SHARED_CREDENTIALS_FILE"), path);
        // The start lies 300 ms ahead so that all four processes can be up and waiting by then.
        // Without it the first could finish before the last has started.
        const QString start = QString::number(QDateTime::currentMSecsSinceEpoch() + 300);
        // QProcess can be neither copied nor moved, so the vector holds pointers. If a check below
        // returns early, their destructors kill the probes still running.
        std::vector<std::unique_ptr<QProcess>> probes;
        for (int p = 0; p < processes; ++p) {
            auto probe = std::make_unique<QProcess>();
            probe->setProcessEnvironment(environment);
            // The prefixes p0 to p3 keep the processes' profiles apart: together they write p0-0
            // to p3-2.
            probe->start(QStringLiteral(APPLY_PROBE),
                         {QStringLiteral("p%1").arg(p), QString::number(appliesEach), start});
            probes.push_back(std::move(probe));
        }
        for (const auto &probe : probes) {
            QVERIFY(probe->waitForFinished(30'000));
            const QByteArray output = probe->readAllStandardOutput();
            // A probe whose apply fails prints the reason and exits with 1, so its output serves
            // as the failure message.
            QVERIFY2(probe->exitCode() == 0, output.constData());
            // A probe prints the word at most once per apply, so the count is the number of
            // applies that had to wait.
            waits += output.count("waited");
        }
        snapshots.append(path);
    }
    // Reported but not checked, because how often the processes meet at the lock depends on
    // timing.
    qInfo("%d of %d applies waited for the lock", waits, rounds * processes * appliesEach);

    // One Python process reads all twelve files, which saves starting the interpreter in every
    // round.
    const QJsonObject read = botocoreSections(snapshots);
    for (const QString &path : snapshots) {
        const QJsonObject sections = read.value(path).toObject();
        // 1,000 seeded and 4 × 3 applied profiles make 1,012. With the name checks below, this
        // also rules out any section that nobody wrote.
        QCOMPARE(sections.size(), profiles + processes * appliesEach);
        for (int p = 0; p < processes; ++p) {
            for (int i = 0; i < appliesEach; ++i) {
                const QString profile = QStringLiteral("p%1-%2").arg(p).arg(i);
                // The probe derives the key id from the profile name, so p2-1 must hold AK-p2-1. A
                // value that landed in another process's section would show here.
                QCOMPARE(sections.value(profile)
                             .toObject()
                             .value(QStringLiteral("aws_access_key_id"))
                             .toString(),
                         QStringLiteral("AK-") + profile);
            }
        }
        for (int i = 0; i < profiles; ++i)
            QVERIFY2(sections.contains(QStringLiteral("old-%1").arg(i)), qPrintable(path));
    }
}

// Runs on a QCoreApplication, so no display is needed. The .moc include after it is required
// because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(ConcurrentAppliesTest)
#include "concurrent_applies_test.moc"
