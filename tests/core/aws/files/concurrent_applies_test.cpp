/*
 * Starts several copies of a probe program against one credentials file and reads the outcome back
 * through botocore. Each probe gets a name prefix, a number of applies and a start time shortly
 * ahead, so that the applies of a round overlap. The tests require a zero exit code from the
 * probes, then look for the profile names that follow from the prefixes. The first test uses a new
 * file per round; the second lets its rounds pile up in one file reached under two names.
 */
#include "aws_readers.h"

#include <QDateTime>
#include <QDir>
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
    void linkAndTargetShareTheLock();
};

namespace {

// Starts the apply probe on the credentials file at path; all of them begin at start.
std::unique_ptr<QProcess> startProbe(const QString &path, const QString &prefix, int applies,
                                     const QString &start) {
    // The child gets a copy of this process's environment with the file's variable replaced, so
    // nothing set for one probe reaches the test process or the next probe.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("AWS_SHARED_CREDENTIALS_FILE"), path);
    auto probe = std::make_unique<QProcess>();
    probe->setProcessEnvironment(environment);
    probe->start(QStringLiteral(APPLY_PROBE), {prefix, QString::number(applies), start});
    return probe;
}

} // namespace

void ConcurrentAppliesTest::noProfileIsLost() {
    constexpr int rounds = 12;
    constexpr int processes = 4;
    constexpr int appliesEach = 3;
    // The long seed makes each rewrite of the file take longer, which gives the processes more
    // chance to collide.
    constexpr int profiles = 1'000;
    QTemporaryDir folder;
    QString seed;
    for (int i = 0; i < profiles; ++i)
        seed += QStringLiteral("[old-%1]\naws_access_key_id = OLD%1\n\n").arg(i);

    QStringList snapshots;
    int waits = 0;
    for (int round = 0; round < rounds; ++round) {
        const QString path = folder.filePath(QStringLiteral("credentials-%1").arg(round));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(seed.toUtf8());
        file.close();

        // The 300 ms give the processes time to start up; without them the first probe could be
        // done before the last one runs.
        const QString start = QString::number(QDateTime::currentMSecsSinceEpoch() + 300);
        std::vector<std::unique_ptr<QProcess>> probes;
        for (int p = 0; p < processes; ++p)
            probes.push_back(startProbe(path, QStringLiteral("p%1").arg(p), appliesEach, start));
        for (const auto &probe : probes) {
            QVERIFY(probe->waitForFinished(30'000));
            const QByteArray output = probe->readAllStandardOutput();
            QVERIFY2(probe->exitCode() == 0, output.constData());
            // The waits are reported but not checked, because how often applies collide depends on
            // the machine's timing.
            waits += output.count("waited");
        }
        snapshots.append(path);
    }
    qInfo("%d of %d applies waited for the lock", waits, rounds * processes * appliesEach);

    const QJsonObject read = botocoreSections(snapshots);
    for (const QString &path : snapshots) {
        const QJsonObject sections = read.value(path).toObject();
        // 1000 old profiles and 4 * 3 new ones make 1012. The exact count also rules out stray
        // sections, and a file that botocore refuses fails here.
        QCOMPARE(sections.size(), profiles + processes * appliesEach);
        for (int p = 0; p < processes; ++p) {
            for (int i = 0; i < appliesEach; ++i) {
                // Process 2 has the prefix p2, so its applies appear as p2-0, p2-1 and p2-2, the
                // second with the key id AK-p2-1.
                const QString profile = QStringLiteral("p%1-%2").arg(p).arg(i);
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

// Half the writers name a link, half the file it leads to: the lock is the file's, not the
// name's, so they still take turns, and neither folder keeps a lock or temporary file.
void ConcurrentAppliesTest::linkAndTargetShareTheLock() {
    constexpr int rounds = 5;
    constexpr int writers = 8;
    QTemporaryDir folder;
    const QString real = folder.filePath(QStringLiteral("real"));
    const QString named = folder.filePath(QStringLiteral("aws"));
    QVERIFY(QDir().mkdir(real) && QDir().mkdir(named));
    const QString target = real + QStringLiteral("/credentials");
    const QString link = named + QStringLiteral("/credentials");
    // The target does not exist yet: the link dangles until a writer of the first round creates
    // the file, possibly through the link.
    QVERIFY(QFile::link(target, link));

    for (int round = 0; round < rounds; ++round) {
        const QString start = QString::number(QDateTime::currentMSecsSinceEpoch() + 300);
        std::vector<std::unique_ptr<QProcess>> probes;
        // Odd writers name the target and even ones the link. With one apply each, writer 5 of
        // round 3 leaves the profile r3w5-0.
        for (int w = 0; w < writers; ++w)
            probes.push_back(startProbe(w % 2 ? target : link,
                                        QStringLiteral("r%1w%2").arg(round).arg(w), 1, start));
        for (const auto &probe : probes) {
            QVERIFY(probe->waitForFinished(30'000));
            QVERIFY2(probe->exitCode() == 0, probe->readAllStandardOutput().constData());
        }
    }

    const QJsonObject sections = botocoreSections({target}).value(target).toObject();
    // Nothing clears the file between rounds, so 5 * 8 = 40 profiles must have gathered in it.
    QCOMPARE(sections.size(), rounds * writers);
    for (int round = 0; round < rounds; ++round) {
        for (int w = 0; w < writers; ++w)
            QVERIFY2(sections.contains(QStringLiteral("r%1w%2-0").arg(round).arg(w)),
                     qPrintable(QStringLiteral("round %1, writer %2").arg(round).arg(w)));
    }
    // Hidden is needed to see leftovers whose names start with a dot.
    const auto entries = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    QCOMPARE(QDir(real).entryList(entries), QStringList{QStringLiteral("credentials")});
    QCOMPARE(QDir(named).entryList(entries), QStringList{QStringLiteral("credentials")});
    // A write that replaced the name instead of the file behind it would have left a regular file
    // here.
    QVERIFY(QFileInfo(link).isSymLink());
}

QTEST_GUILESS_MAIN(ConcurrentAppliesTest)
#include "concurrent_applies_test.moc"
