/*
 * Checks the list of recently used roles that RecentRoles keeps in a JSON file: where the file
 * lies, what is written and read back, the order and limit of the list, and what damaged or
 * unwritable files lead to. Entries are made by role() and compared whole, or by ARN alone where
 * order is the point. Each run works in its own temporary folder, which init() makes before the
 * test asks for path().
 */
#include "core/model/errors.h"
#include "core/settings/recent_roles.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Derives the fields from number, so that entries with different numbers differ. Numbers 1 to 3
// cover both states of the duration and the switch: role(1) has 900 seconds and is not kept fresh,
// role(2) has no duration, role(3) has 2700 seconds and is kept fresh.
RecentRole role(int number, const QString &appId = QStringLiteral("0oa1")) {
    return RecentRole{
        .appId = appId,
        .appName = QStringLiteral("Console %1").arg(number),
        .roleArn = QStringLiteral("arn:aws:iam::123456789012:role/R%1").arg(number),
        .principalArn = QStringLiteral("arn:aws:iam::123456789012:saml-provider/P"),
        .durationSeconds = number % 2 ? std::optional<qint64>(900 * number) : std::nullopt,
        .profile = QStringLiteral("profile-%1").arg(number),
        .keepFresh = number % 3 == 0,
    };
}

// Keeps the order of the list, so that comparing the results checks order and membership without
// the other fields.
QStringList roleArns(const QList<RecentRole> &roles) {
    QStringList arns;
    for (const RecentRole &entry : roles)
        arns.append(entry.roleArn);
    return arns;
}

} // namespace

class RecentRolesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> _dir;

    // Lies two folders deep in a new temporary folder, so the store has to make both before its
    // first write. Valid only after init() has set _dir.
    QString path() const { return _dir->filePath(QStringLiteral("state/quillmere/recent.json")); }

private slots:
    // Qt Test calls this before each test function and each row of data. Replacing the pointer
    // deletes the folder of the run before, so no file is carried over.
    void init() {
        _dir = std::make_unique<QTemporaryDir>();
        QVERIFY(_dir->isValid());
    }

    void defaultPath_data() {
        QTest::addColumn<QString>("stateHome"); // null: not set
        QTest::addColumn<QString>("expected");
        QTest::newRow("XDG_STATE_HOME set") << "/xdg/state"
                                            << "/xdg/state/quillmere/recent-roles.json";
        QTest::newRow("not set") << QString() << "/home/u/.local/state/quillmere/recent-roles.json";
        // An empty string is not null, so the variable is set here, to nothing, and the path under
        // HOME still applies.
        QTest::newRow("empty") << ""
                               << "/home/u/.local/state/quillmere/recent-roles.json";
        // The XDG base directory specification has relative paths ignored.
        QTest::newRow("relative, ignored") << "state"
                                           << "/home/u/.local/state/quillmere/recent-roles.json";
    }
    void defaultPath() {
        QFETCH(QString, stateHome);
        QFETCH(QString, expected);
        // Starts out empty, so the HOME and XDG_STATE_HOME of whoever runs the test have no
        // effect.
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("HOME"), QStringLiteral("/home/u"));
        if (!stateHome.isNull())
            environment.insert(QStringLiteral("XDG_STATE_HOME"), stateHome);
        QCOMPARE(RecentRoles::defaultPath(environment), expected);
    }

    // Every field comes back as it went in; a new folder is the user's alone.
    void roundTrip() {
        RecentRoles store(path());
        // Reading before anything was stored gives an empty list, not an error.
        QCOMPARE(store.list(), QList<RecentRole>());
        store.remember(role(1));
        store.remember(role(2));
        store.remember(role(3));
        // A second object has to read the file, which shows that the entries were written and not
        // just held in store.
        QCOMPARE(RecentRoles(path()).list(), (QList<RecentRole>{role(3), role(2), role(1)}));
        QCOMPARE(store.find("0oa1", role(2).roleArn), role(2));
        QCOMPARE(store.find("0oa2", role(2).roleArn), std::nullopt);
        // Qt reports the rights of the owner and those of the current user separately; the user
        // running the test owns the folder, so both sets appear. Rights for the group or others
        // would break the equality.
        QCOMPARE(QFile::permissions(QFileInfo(path()).absolutePath()),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser |
                     QFile::WriteUser | QFile::ExeUser);
        // Nothing is left beside the file.
        QCOMPARE(QFileInfo(path()).dir().entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList{"recent.json"});
    }

    // Newest first, one entry per application and role, five at most.
    void remember() {
        RecentRoles store(path());
        for (int number = 1; number <= 6; ++number)
            store.remember(role(number));
        // The sixth entry pushes out role(1), the oldest.
        QCOMPARE(roleArns(store.list()), roleArns({role(6), role(5), role(4), role(3), role(2)}));

        RecentRole again = role(4);
        // Application and role stay the same, so the entry replaces the old role(4) and moves to
        // the front instead of adding a sixth.
        again.profile = QStringLiteral("renamed");
        store.remember(again);
        QCOMPARE(store.list(), (QList<RecentRole>{again, role(6), role(5), role(3), role(2)}));

        // The same role of another application is another entry.
        store.remember(role(4, QStringLiteral("0oa2")));
        QCOMPARE(store.list().size(), RecentRoles::capacity);
        QCOMPARE(store.find("0oa1", again.roleArn), again);
        QCOMPARE(store.find("0oa2", again.roleArn), role(4, QStringLiteral("0oa2")));
    }

    void forgetAndKeepFresh() {
        RecentRoles store(path());
        store.remember(role(1));
        store.remember(role(2));
        // role(1) starts with the switch off, so both calls make a real change, and the second
        // brings back the entry that the comparisons below expect.
        store.setKeepFresh("0oa1", role(1).roleArn, true);
        QCOMPARE(store.find("0oa1", role(1).roleArn)->keepFresh, true);
        store.setKeepFresh("0oa1", role(1).roleArn, false);
        QCOMPARE(store.find("0oa1", role(1).roleArn)->keepFresh, false);
        // The order is the order of use, not of changes to the switch.
        QCOMPARE(roleArns(store.list()), roleArns({role(2), role(1)}));

        store.forget("0oa1", role(2).roleArn);
        QCOMPARE(store.list(), QList<RecentRole>{role(1)});
        // A role that is not in the list is passed over by both calls: nothing is removed, and no
        // entry is made for the switch.
        store.forget("0oa1", "arn:aws:iam::123456789012:role/Unknown");
        store.setKeepFresh("0oa1", "arn:aws:iam::123456789012:role/Unknown", true);
        QCOMPARE(store.list(), QList<RecentRole>{role(1)});
    }

    // A damaged file reads as no recent roles, or as the entries that can still be used.
    void damagedFile_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("expected");
        // The least an entry needs to be used. The rows below leave out one of these fields or
        // give it another type.
        const QByteArray good = R"({"appId":"0oa1","roleArn":"arn:r","principalArn":"arn:p"})";
        QTest::newRow("empty") << QByteArray() << QStringList();
        QTest::newRow("not JSON") << QByteArray("[{\"appId\":") << QStringList();
        // The length is given because the text holds a zero byte, at which it would otherwise end.
        QTest::newRow("binary") << QByteArray("\xff\xfe\x00[", 4) << QStringList();
        QTest::newRow("an object") << QByteArray(R"({"appId":"0oa1"})") << QStringList();
        QTest::newRow("entries of the wrong kind")
            << "[1, \"x\", null, [], " + good + "]" << QStringList{"arn:r"};
        QTest::newRow("entry without a principal")
            << QByteArray(R"([{"appId":"0oa1","roleArn":"arn:r"}])") << QStringList();
        QTest::newRow("fields of the wrong kind")
            << QByteArray(R"([{"appId":1,"roleArn":"arn:r","principalArn":"arn:p"}])")
            << QStringList();
        // Six copies with a comma each and one more make seven equal entries. Reading cuts them to
        // five and does not merge them, though remember() keeps one entry per application and
        // role.
        QTest::newRow("more than five") << "[" + QByteArray(good + ",").repeated(6) + good + "]"
                                        << QStringList(RecentRoles::capacity, "arn:r");
    }
    void damagedFile() {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, expected);
        QVERIFY(QDir().mkpath(QFileInfo(path()).absolutePath()));
        QVERIFY(writeFile(path(), text));
        RecentRoles store(path());
        QCOMPARE(roleArns(store.list()), expected);
        // Remembering over it leaves a readable file.
        store.remember(role(1));
        // Looks at the first place only, since the rows differ in how many old entries remain
        // behind it.
        QCOMPARE(store.list().first(), role(1));
    }

    // A bad value in an optional field costs that field and not the entry: a duration given as
    // text or below zero reads as none, "yes" does not turn the switch on, and a number as profile
    // reads as empty.
    void damagedFields() {
        QVERIFY(QDir().mkpath(QFileInfo(path()).absolutePath()));
        QVERIFY(writeFile(path(), R"([{"appId":"0oa1","roleArn":"arn:r","principalArn":"arn:p",
            "durationSeconds":"900","keepFresh":"yes","profile":7},
            {"appId":"0oa1","roleArn":"arn:s","principalArn":"arn:p","durationSeconds":-5}])"));
        const QList<RecentRole> roles = RecentRoles(path()).list();
        QCOMPARE(roles.size(), 2);
        QCOMPARE(roles[0].durationSeconds, std::nullopt);
        QCOMPARE(roles[0].keepFresh, false);
        QCOMPARE(roles[0].profile, QString());
        QCOMPARE(roles[1].durationSeconds, std::nullopt);
    }

    // A folder that cannot be made: the failure is told, not swallowed.
    void unwritable() {
        // A regular file stands where path() needs its first folder, so making the folder fails
        // whatever rights the user has.
        const QString blocker = _dir->filePath(QStringLiteral("state"));
        QVERIFY(writeFile(blocker, "not a folder"));
        RecentRoles store(path());
        QVERIFY_THROWS_EXCEPTION(FileError, store.remember(role(1)));
        // The role that could not be written does not show up in the list either.
        QCOMPARE(store.list(), QList<RecentRole>());
    }
};

QTEST_GUILESS_MAIN(RecentRolesTest)
#include "recent_roles_test.moc"
