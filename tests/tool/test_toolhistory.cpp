/*
 * Runs the history and restore commands on a file with two known changes and compares what they
 * print and what they leave on file. writeTwoChanges makes those changes with the history's clock
 * set by hand, so that the listed times are fixed, and cleanup takes that clock away after each
 * test. Changes are numbered from 1 in the order they were made, records in the file from 0. Exit
 * code 1 stands for a command that could not be done, 2 for words the tool does not accept.
 */
#include "core/EntryWriter.h"
#include "core/History.h"
#include "platform/IoStatus.h"
#include "support/RecordFixture.h"
#include "support/TempWorkDir.h"
#include "support/ToolRun.h"

#include <QDateTime>
#include <QtTest>

using namespace telkaro;
using namespace telkaro::testing;

namespace {

const QString kFile = QStringLiteral("anna.tkr");
// Local time, as are the times in the list, so the expected 09:30:00 does not depend on the time
// zone of the machine.
const qint64 kMay1 = QDateTime(QDate(2024, 5, 1), QTime(9, 30)).toMSecsSinceEpoch();

// The file after DONE changed BO's number on May 1st and blanked ANNA the day
// after; the history's clock stays on that day, so that nothing is too old.
void writeTwoChanges()
{
    writeDirectoryFile(kFile, {entry("ANNA", "BERG", "555-1"), entry("BO", "EK", "555-2", "", "work")});
    History::setClock([] { return kMay1; });
    // RecordOnFile takes the place and the record as it stands there, so it is read afresh. Here
    // that is place 1, BO with 555-2, and these older values are what the history lists.
    writeEntry(kFile, entry("BO", "EK", "555-9", "", "work"), RecordOnFile{1, readDirectoryFile(kFile).at(1)});
    History::setClock([] { return kMay1 + 24 * 60 * 60 * 1000; });
    // Writing an empty name is what blanks an entry. This is the second change, so it gets number
    // 2.
    writeEntry(kFile, entry("", "BERG", "555-1"), RecordOnFile{0, readDirectoryFile(kFile).at(0)});
}

QByteArray line(const char *number, const char *time, const char *values, const char *what)
{
    return QByteArray(number) + '\t' + time + '\t' + values + '\t' + what + '\n';
}

} // namespace

class TestToolHistory : public QObject
{
    Q_OBJECT

private slots:
    // Done here and not at the end of the tests, because a failing QCOMPARE returns from a test at
    // once.
    void cleanup() { History::setClock({}); }
    void historyListsNewestFirst_data();
    void historyListsNewestFirst();
    void restoreSaysWhatItDidAndRefusesASecondTime();
    void forgetEmptiesTheHistory();
    void wrongWordsAreWrongUsage_data();
    void wrongWordsAreWrongUsage();
};

void TestToolHistory::historyListsNewestFirst_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("out");
    // The values are those from before the change. There are always five, so ANNA's end in two
    // tabs for the empty second phone and comment.
    const QByteArray blanked = line("2", "2024-05-02 09:30:00", "ANNA\tBERG\t555-1\t\t", "blanked by DONE");
    const QByteArray changed = line("1", "2024-05-01 09:30:00", "BO\tEK\t555-2\t\twork",
        "changed by DONE to \"BO\" \"EK\" \"555-9\" \"\" \"work\"");
    QTest::newRow("all") << QStringList{} << blanked + changed;
    // The given day itself counts: ANNA was blanked at 09:30 on it and is listed.
    QTest::newRow("since a day") << QStringList{QStringLiteral("--since"), QStringLiteral("2024-05-02")} << blanked;
    QTest::newRow("since later") << QStringList{QStringLiteral("--since=2024-06-01")} << QByteArray();
}

void TestToolHistory::historyListsNewestFirst()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, out);
    TempWorkDir dir;
    writeTwoChanges();

    const ToolRun run = runToolHere(QStringList{QStringLiteral("history"), kFile} + options);

    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, out);
}

void TestToolHistory::restoreSaysWhatItDidAndRefusesASecondTime()
{
    TempWorkDir dir;
    writeTwoChanges();
    const QStringList restore{QStringLiteral("restore"), kFile, QStringLiteral("2"), QStringLiteral("1")};

    const ToolRun first = runToolHere(restore);
    QCOMPARE(first.exitCode, 0);
    QCOMPARE(first.out,
        QByteArray("anna.tkr: entry 2 brought back as record 2: ANNA BERG\n"
                   "anna.tkr: entry 1 brought back as record 3: BO EK\n"));
    // The file had records 0 and 1, so what comes back is added as 2 and 3, in the order the
    // numbers were given.
    QCOMPARE(namesOf(readDirectoryFile(kFile).mid(2)), (QStringList{"ANNA/BERG", "BO/EK"}));
    // The number from before the change, not the 555-9 that record 1 still has.
    QCOMPARE(readDirectoryFile(kFile).at(3).text(Field::Phone1), QStringLiteral("555-2"));
    const QByteArray listed = runToolHere({QStringLiteral("history"), kFile}).out;
    QVERIFY(listed.contains("\tblanked by DONE; brought back as record 2\n"));

    const ToolRun second = runToolHere({QStringLiteral("restore"), kFile, QStringLiteral("1")});
    QCOMPARE(second.exitCode, 1);
    QCOMPARE(second.err,
        QByteArray("telkaro-tool: anna.tkr: entry 1 was brought back already, as record 3 (--again "
                   "brings it back once more); nothing was brought back\n"));
    QCOMPARE(readDirectoryFile(kFile).size(), 4);

    const ToolRun again
        = runToolHere({QStringLiteral("restore"), kFile, QStringLiteral("--again"), QStringLiteral("1")});
    QCOMPARE(again.exitCode, 0);
    QCOMPARE(readDirectoryFile(kFile).size(), 5);
}

void TestToolHistory::forgetEmptiesTheHistory()
{
    TempWorkDir dir;
    writeTwoChanges();

    const ToolRun run = runToolHere({QStringLiteral("history"), kFile, QStringLiteral("--forget")});

    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray("anna.tkr: its history is empty now\n"));
    QCOMPARE(dir.readFile(QStringLiteral(".anna.tkr.history")), QByteArray());
    QCOMPARE(runToolHere({QStringLiteral("history"), kFile}).out, QByteArray());
    // The number is well formed but there is no such entry any more, hence exit code 1 and not 2.
    QCOMPARE(runToolHere({QStringLiteral("restore"), kFile, QStringLiteral("1")}).exitCode, 1);
}

void TestToolHistory::wrongWordsAreWrongUsage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("error");
    QTest::newRow("a date that is none") << QStringList{QStringLiteral("history"), kFile, QStringLiteral("--since"),
        QStringLiteral("May")} << QByteArray("--since takes a date as YYYY-MM-DD, not 'May'");
    QTest::newRow("no entry number") << QStringList{QStringLiteral("restore"), kFile} << QByteArray("N... is missing");
    // The 1 is a good number and comes first, yet it must not be restored when a later word is
    // wrong; the comparison of the file's bytes checks that.
    QTest::newRow("a number that is none") << QStringList{QStringLiteral("restore"), kFile, QStringLiteral("1"),
        QStringLiteral("x")} << QByteArray("'x' is no entry number of 'history'");
}

void TestToolHistory::wrongWordsAreWrongUsage()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, error);
    TempWorkDir dir;
    writeTwoChanges();
    const QByteArray before = dir.readFile(kFile);

    const ToolRun run = runToolHere(arguments);

    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(error), run.err.constData());
    QCOMPARE(dir.readFile(kFile), before);
}

QTEST_GUILESS_MAIN(TestToolHistory)
#include "test_toolhistory.moc"
