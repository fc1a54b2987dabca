/*
 * Checks in three table-driven tests how console_browser text becomes a command line:
 * splitShellWords cuts it into words, consoleBrowserWords refuses what cannot serve as a command,
 * and consoleBrowserCommand puts the values into the words. Qt Test runs a slot once per row of
 * the slot of the same name ending in _data. Splitting comes before filling, so blanks in a
 * filled-in value cannot make new words.
 */
#include "core/model/errors.h"
#include "core/settings/console_browser.h"
#include "core/text/shell_words.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The console_browser setting: split as a shell splits words, and filled in word by word.
class ConsoleBrowserTest : public QObject {
    Q_OBJECT

private slots:
    void split_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("words"); // empty with unsplittable: refused
        QTest::addColumn<bool>("splits");
        QTest::newRow("blanks") << u"  a \tb\nc  "_s << QStringList{"a", "b", "c"} << true;
        QTest::newRow("single quotes keep everything")
            << u"a 'b \"c\" \\d $e'"_s << QStringList{"a", "b \"c\" \\d $e"} << true;
        // A backslash goes away before a double quote, a backslash or a dollar sign; before n it
        // stays, so \n comes out as two characters and not as a line break.
        QTest::newRow("double quotes keep a backslash before others")
            << u"\"a \\\"b\\\" \\\\ \\$ \\n\""_s << QStringList{"a \"b\" \\ $ \\n"} << true;
        QTest::newRow("backslash outside quotes")
            << u"a\\ b c\\'d"_s << QStringList{"a b", "c'd"} << true;
        QTest::newRow("quotes join a word") << u"a'b'\"c\"d"_s << QStringList{"abcd"} << true;
        QTest::newRow("empty quotes are a word")
            << u"a '' b"_s << QStringList{"a", "", "b"} << true;
        // Blank text splits well, into no words; it is consoleBrowserWords that refuses it.
        QTest::newRow("nothing") << u"   "_s << QStringList{} << true;
        QTest::newRow("unclosed single quote") << u"a 'b"_s << QStringList{} << false;
        // The last quote is escaped and so part of the word, which leaves the opening one
        // unclosed.
        QTest::newRow("unclosed double quote") << u"a \"b\\\""_s << QStringList{} << false;
        QTest::newRow("backslash at the end") << u"a b\\"_s << QStringList{} << false;
    }
    void split() {
        QFETCH(QString, text);
        QFETCH(QStringList, words);
        QFETCH(bool, splits);
        const std::optional<QStringList> split = splitShellWords(text);
        QCOMPARE(split.has_value(), splits);
        // A refused text leaves the optional empty, and reading it would be undefined behaviour.
        if (splits)
            QCOMPARE(*split, words);
    }

    void refusedValues_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no program") << u"  "_s << u"names no program"_s;
        QTest::newRow("unclosed") << u"firefox '{url}"_s << u"cannot be split"_s;
        // Case counts: {url} is a placeholder, {URL} is not.
        QTest::newRow("unknown placeholder") << u"firefox {URL}"_s << u"{URL}"_s;
    }
    void refusedValues() {
        QFETCH(QString, value);
        QFETCH(QString, reason);
        try {
            consoleBrowserWords(value);
            QFAIL("accepted");
        } catch (const InvalidArgumentError &error) {
            QCOMPARE(error.name(), u"console_browser"_s);
            QVERIFY2(error.message().contains(reason), qPrintable(error.message()));
        }
    }

    void fill_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("command");
        QTest::newRow("a profile per account")
            << u"firefox -P {account} --new-window {url}"_s
            << QStringList{"firefox", "-P", "123456789012", "--new-window", "http://127.0.0.1:1/x"};
        QTest::newRow("values with blanks stay one word")
            << u"open-console --title '{account_name}: {role} in {app}' {url}"_s
            << QStringList{"open-console", "--title",
                           "Payments production: Dev Ops in AWS {url} & co",
                           "http://127.0.0.1:1/x"};
        QTest::newRow("the URL goes last when no word holds it")
            << u"chromium --profile-directory=acct-{account}"_s
            << QStringList{"chromium", "--profile-directory=acct-123456789012",
                           "http://127.0.0.1:1/x"};
    }
    // A value holding a placeholder's name is not filled in again.
    void fill() {
        QFETCH(QString, value);
        QFETCH(QStringList, command);
        // Set by position: URL, account id, account name, role, application. All are strings, so
        // two swapped values would still compile.
        const ConsoleBrowserValues values{u"http://127.0.0.1:1/x"_s, u"123456789012"_s,
                                          u"Payments production"_s, u"Dev Ops"_s,
                                          u"AWS {url} & co"_s};
        QCOMPARE(consoleBrowserCommand(consoleBrowserWords(value), values), command);
    }
};

// The class with Q_OBJECT stands in a .cpp file, so its moc output has to be included after it.
QTEST_GUILESS_MAIN(ConsoleBrowserTest)
#include "console_browser_test.moc"
