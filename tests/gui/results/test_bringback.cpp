/*
 * Drives the results window's right-click menu to bring deleted entries back, then checks the
 * grid, the boxes, the directory file and its history. Deletions are made through the core under a
 * set clock, by a DONE that blanks the name or by a compaction, so the times in the list are known
 * beforehand. Each test deletes first, then searches, and opens the menu on a grid row after that.
 * Answers and box callbacks have to be in place before the menu entry is chosen, because the box
 * comes up during that choice. The history clock is shared, so it is put back after each test.
 */
#include "core/Compaction.h"
#include "core/DirectoryFile.h"
#include "core/EntryWriter.h"
#include "core/History.h"
#include "core/HistoryRestore.h"
#include "gui/results/ResultsWindow.h"
#include "support/Keyboard.h"
#include "support/LockingProcess.h"
#include "support/RecordFixture.h"
#include "support/ResultsSession.h"

#include <QApplication>
#include <QDateTime>
#include <QMenu>
#include <QtTest>

using namespace telkaro;
using namespace telkaro::testing;

namespace {

const QString kBringBack = QStringLiteral("Bring back deleted entries...");

// One entry for each case needed: a named one with a number, a named one without, and a nameless
// one that a compaction drops.
QList<EntryRecord> entries()
{
    return {entry("ANNA", "BERG", "555-0101", "", "neighbour"), entry("BO", "CARLSSON"), entry("", "GONE", "555-7")};
}

// Grid row 0 holds no entry, so the first entry found is on row 1.
constexpr int kFirstRow = 1;
constexpr int kSecondRow = 2;

// Today, so that a history that prunes what is older than 90 days keeps it.
const QDate kToday = QDate::currentDate();
// Worked out once from kToday, which has to stand above it. The clock times and the dates expected
// in the list then come from the same day.
const QString kDay = kToday.toString(Qt::ISODate);

// QDateTime takes date and time as local time, so 09:30 here is the 09:30 expected in the list.
qint64 at(int hour, int minute) { return QDateTime(kToday, QTime(hour, minute)).toMSecsSinceEpoch(); }

// DONE over record `number` as the file now holds it, at the given time.
void doneAt(qint64 time, qint64 number, const EntryRecord &becomes)
{
    // The clock stays set after the return; the caller replaces it or leaves that to cleanup().
    History::setClock([time] { return time; });
    // The record is read from the file anew for each write, because RecordOnFile pairs the number
    // with the content found there now. A copy kept from before an earlier write could differ from
    // it.
    writeEntry(
        ResultsSession::kFile, becomes, RecordOnFile{number, readDirectoryFile(ResultsSession::kFile).at(number)});
}

// ANNA blanked by DONE at 09:30; GONE, nameless, dropped by a compaction at 10:15.
void deleteTwo()
{
    // Only the name goes; surname, number and comment stay. The record is nameless from here on,
    // so the compaction below takes it out together with GONE, yet the list is expected to show it
    // once, as blanked by DONE.
    doneAt(at(9, 30), 0, entry("", "BERG", "555-0101", "", "neighbour"));
    History::setClock([] { return at(10, 15); });
    compactDirectoryFile(ResultsSession::kFile, QString());
    History::setClock({});
}

// Latest first. The index of a line is also what pick() is given: 0 is GONE, history serial 2, and
// 1 is ANNA, history serial 1.
const QStringList kListed = {kDay + " 10:15  GONE, 555-7  (dropped by a compaction)",
    kDay + " 09:30  ANNA BERG, 555-0101, neighbour  (blanked by DONE)"};

// The session's file with ANNA and GONE deleted, BO alone left, searched, the results window active.
void openWithTwoDeleted(ResultsSession &session)
{
    // The deletions come before the search, so the grid is filled from the compacted file and
    // agrees with it.
    deleteTwo();
    session.searchAll();
    QVERIFY(activate(session.results()));
}

// The grid row of the entry named so.
int rowOf(ResultsSession &session, const QString &name)
{
    // Starts at 1 because row 0 is no entry. A name that is not in the grid gives -1.
    for (int row = 1; row < session.gridRowCount(); ++row) {
        if (session.gridRow(row).first() == name)
            return row;
    }
    return -1;
}

// Right click on the row, then the menu's entry.
bool chooseBringBack(ResultsSession &session, int gridRow)
{
    session.rightClickRow(gridRow);
    // The menu opens through the event loop, hence the wait. If it does not open in time, && stops
    // before chooseInMenu() and the result is false.
    return QTest::qWaitFor([&session] { return session.openMenu() != nullptr; }) && session.chooseInMenu(kBringBack);
}

// The first choice box asked since the boxes were last cleared, or null if there was none. The
// pointer leads into the list of asked boxes, so it is to be used before boxes().clear().
const boxes::Request *choiceAsked(ResultsSession &session)
{
    for (const boxes::Request &request : session.boxes().asked()) {
        if (request.buttons == boxes::Buttons::Choice)
            return &request;
    }
    return nullptr;
}

} // namespace

// Qt Test runs the private slots in the order declared here, and a slot ending in _data supplies
// the rows for the slot of the same name without that ending.
class TestBringBack : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each data row, also after a failed one, so a clock set by doneAt() does not reach
    // the next test.
    void cleanup() { History::setClock({}); }
    void offeredOnEveryRowWhileDeletedEntriesAreKept_data();
    void offeredOnEveryRowWhileDeletedEntriesAreKept();
    void notOfferedWithoutDeletedEntries_data();
    void notOfferedWithoutDeletedEntries();
    void thePickedEntryIsAppendedAsItWas_data();
    void thePickedEntryIsAppendedAsItWas();
    void cancelBringsNothingBack();
    void anEntryBroughtBackMeanwhileIsRefused();
    void anotherProgramsLockIsWaitedForUnderTheBusyCursor();
    void theListHoldsTheLatestTwenty();
};

void TestBringBack::offeredOnEveryRowWhileDeletedEntriesAreKept_data()
{
    QTest::addColumn<bool>("addRow");
    QTest::addColumn<int>("gridRow"); // when not the add row
    QTest::addColumn<QStringList>("items");
    // Only a row with a number has the Call and Copy entries; the deleted entries are offered in
    // addition and come last.
    QTest::newRow("a row with a number") << false << kFirstRow
                                         << QStringList{"Call 555-0101", "Copy 555-0101", kBringBack};
    QTest::newRow("a row without one") << false << kSecondRow << QStringList{kBringBack};
    QTest::newRow("the add row") << true << 0 << QStringList{kBringBack};
}

void TestBringBack::offeredOnEveryRowWhileDeletedEntriesAreKept()
{
    QFETCH(bool, addRow);
    QFETCH(int, gridRow);
    QFETCH(QStringList, items);
    ResultsSession session({entry("CID", "DAHL", "555-0101"), entry("BO", "CARLSSON"), entry("ANNA", "BERG")});
    // The blanked entry is the last record, so rows 1 and 2 stay the ones with and without a
    // number that the data rows count on.
    doneAt(at(9, 30), 2, entry("", "BERG"));
    session.searchAll();
    QVERIFY(activate(session.results()));
    // The add row is the last row of the grid. Its index depends on how many rows the search
    // shows, so it is taken from the count.
    session.rightClickRow(addRow ? session.gridRowCount() - 1 : gridRow);
    QTRY_VERIFY(session.openMenu());
    QCOMPARE(session.menuItems(), items);
    QTest::keyClick(session.openMenu(), Qt::Key_Escape);
    QTRY_VERIFY(!session.openMenu());
    // Opening and leaving the menu asks nothing; the choice box belongs to the menu entry alone.
    QVERIFY(session.boxes().asked().isEmpty());
}

void TestBringBack::notOfferedWithoutDeletedEntries_data()
{
    QTest::addColumn<bool>("changed"); // a number overtyped: a change, no deletion
    QTest::addColumn<bool>("broughtBack"); // the one deleted entry back already
    QTest::newRow("only a change kept") << true << false;
    QTest::newRow("the deleted entry brought back") << false << true;
}

void TestBringBack::notOfferedWithoutDeletedEntries()
{
    QFETCH(bool, changed);
    QFETCH(bool, broughtBack);
    ResultsSession session(entries());
    // Overtyping the number leaves a change in the history but no deletion. The other case blanks
    // the name, and the restore below takes that deletion back.
    doneAt(at(9, 30), 0, changed ? entry("ANNA", "BERG", "555-9") : entry("", "BERG"));
    if (broughtBack)
        restoreFromHistory(ResultsSession::kFile, {1}, false);
    session.searchAll();
    QVERIFY(activate(session.results()));
    // Looked up by name because ANNA is first after a mere change, but a restore appends the entry
    // at the end. Her number makes the menu open in both cases, so the missing item can be
    // checked.
    session.rightClickRow(rowOf(session, "ANNA"));
    QTRY_VERIFY(session.openMenu());
    QVERIFY(!session.menuItems().contains(kBringBack));
    QTest::keyClick(session.openMenu(), Qt::Key_Escape);
    session.rightClickRow(rowOf(session, "BO")); // no number either
    // That no menu opens cannot be waited for as an event, so the check is made after a fixed
    // time. With neither a number nor a deleted entry there is nothing to put in the menu.
    QTest::qWait(50);
    QVERIFY(!session.openMenu());
}

void TestBringBack::thePickedEntryIsAppendedAsItWas_data()
{
    // The index in the list shown, latest first, and not the record number.
    QTest::addColumn<int>("line");
    QTest::addColumn<EntryRecord>("record");
    QTest::addColumn<QString>("said");
    QTest::newRow("blanked by DONE") << 1 << entries().at(0)
                                     << "ANNA BERG is back in phone.tkr. A new search shows the entry.";
    QTest::newRow("dropped, nameless")
        << 0 << entries().at(2) << "GONE is back in phone.tkr. It has no name: a new search by its surname shows it.";
}

void TestBringBack::thePickedEntryIsAppendedAsItWas()
{
    QFETCH(int, line);
    QFETCH(EntryRecord, record);
    QFETCH(QString, said);
    ResultsSession session(entries());
    openWithTwoDeleted(session);
    // Read after the deletions, so it holds BO alone; the restored entry is expected behind it.
    const QList<EntryRecord> before = readDirectoryFile(ResultsSession::kFile);
    const QStringList shown = session.gridRow(kFirstRow);
    const int rows = session.gridRowCount();
    session.boxes().pick(line);

    QVERIFY(chooseBringBack(session, session.gridRowCount() - 1)); // on the add row

    const boxes::Request *choice = choiceAsked(session);
    QVERIFY(choice);
    QCOMPARE(choice->caption, QStringLiteral("Bring back deleted entries"));
    QCOMPARE(choice->text, QStringLiteral("Deleted entries of phone.tkr, the latest first:"));
    QCOMPARE(choice->choices, kListed);
    // The last box reports the result; the choice box came before it.
    QCOMPARE(session.boxes().texts().last(), said);
    QCOMPARE(session.boxes().asked().last().kind, boxes::Kind::Information);
    QCOMPARE(readDirectoryFile(ResultsSession::kFile), before + QList<EntryRecord>{record});
    // The history notes it as `restore` does, so the tool refuses it a second time.
    const std::vector<HistoryEntry> history = History(ResultsSession::kFile).read();
    QCOMPARE(history.back().kind, HistoryKind::Restored);
    QCOMPARE(history.back().status, HistoryStatus::Done);
    QCOMPARE(history.back().restoredSerial, qint64(2 - line));
    // Records count from 0, so an appended one gets the old count as its number: with BO alone in
    // the file, that is 1.
    QCOMPARE(history.back().recordNumber, qint64(before.size()));
    QVERIFY_THROWS_EXCEPTION(
        RestoreRefused, restoreFromHistory(ResultsSession::kFile, {history.back().restoredSerial}, false));
    // The list shown stays as it was.
    QCOMPARE(session.gridRowCount(), rows);
    QCOMPARE(session.gridRow(kFirstRow), shown);

    // The next list holds only the other one.
    session.boxes().clear();
    QVERIFY(chooseBringBack(session, kFirstRow));
    QCOMPARE(choiceAsked(session)->choices, QStringList{kListed.at(1 - line)});
}

void TestBringBack::cancelBringsNothingBack()
{
    ResultsSession session(entries());
    openWithTwoDeleted(session);
    // Both files are compared byte for byte, so a history line written for a cancelled choice
    // would show as well.
    const QByteArray file = session.dir().readFile(ResultsSession::kFile);
    const QByteArray history = session.dir().readFile(History::fileNameFor(ResultsSession::kFile));

    QVERIFY(chooseBringBack(session, kFirstRow)); // nothing picked: Cancel

    QCOMPARE(session.boxes().asked().size(), 1);
    QVERIFY(choiceAsked(session));
    QCOMPARE(session.dir().readFile(ResultsSession::kFile), file);
    QCOMPARE(session.dir().readFile(History::fileNameFor(ResultsSession::kFile)), history);
}

// `telkaro-tool restore` brings the entry back while the list is up: the
// window's restore is then refused, as a second restore of the tool is.
void TestBringBack::anEntryBroughtBackMeanwhileIsRefused()
{
    ResultsSession session(entries());
    openWithTwoDeleted(session);
    const QList<EntryRecord> before = readDirectoryFile(ResultsSession::kFile);
    session.boxes().onShow([](const boxes::Request &request) {
        // The callback also sees the error box that follows. Without this condition it would
        // restore serial 1 again there, and that second restore throws.
        if (request.buttons == boxes::Buttons::Choice)
            restoreFromHistory(ResultsSession::kFile, {1}, false);
    });
    session.boxes().pick(1);

    QVERIFY(chooseBringBack(session, kFirstRow));

    QCOMPARE(session.boxes().errors(),
        QStringList{QStringLiteral("ANNA BERG was brought back already; nothing was brought back.")});
    // ANNA is there once, from the restore inside the callback; the window's own restore added no
    // copy.
    QCOMPARE(readDirectoryFile(ResultsSession::kFile), before + QList<EntryRecord>{entries().at(0)});
}

// Another program holds the file: the restore waits for it under the busy
// cursor; past the wait the box says so and the file stays as it was.
void TestBringBack::anotherProgramsLockIsWaitedForUnderTheBusyCursor()
{
    ResultsSession session(entries());
    openWithTwoDeleted(session);
    const QList<EntryRecord> before = readDirectoryFile(ResultsSession::kFile);
    LockingProcess otherProgram(ResultsSession::kFile);
    QVERIFY(otherProgram.holding());
    QList<Qt::CursorShape> cursors;
    // Takes the place of the waiting between tries and notes the cursor at each step. No override
    // cursor is noted as an arrow, which makes the comparison below fail.
    faults::replaceWaits([&cursors](int) {
        const QCursor *cursor = QApplication::overrideCursor();
        cursors.append(cursor ? cursor->shape() : Qt::ArrowCursor);
    });
    session.boxes().onShow([](const boxes::Request &) { QVERIFY(!QApplication::overrideCursor()); });
    session.boxes().pick(1);

    QVERIFY(chooseBringBack(session, kFirstRow));

    // Without a single wait the next comparison would hold for two empty lists and prove nothing.
    QVERIFY(!cursors.isEmpty());
    QCOMPARE(cursors, QList<Qt::CursorShape>(cursors.size(), Qt::WaitCursor));
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(session.boxes().errors(), QStringList{QStringLiteral("File access denied.")});
    QCOMPARE(readDirectoryFile(ResultsSession::kFile), before);

    // Once it has let go, the entry comes back.
    otherProgram.letGo();
    session.boxes().clear();
    // The second box needs an answer of its own, and the earlier error has to be cleared before
    // the check for none.
    session.boxes().pick(1);
    QVERIFY(chooseBringBack(session, kFirstRow));
    QVERIFY(session.boxes().errors().isEmpty());
    QCOMPARE(readDirectoryFile(ResultsSession::kFile), before + QList<EntryRecord>{entries().at(0)});
}

void TestBringBack::theListHoldsTheLatestTwenty()
{
    QList<EntryRecord> many;
    // Five more than the list holds, blanked a minute apart from 08:00 to 08:24. With the latest
    // first, twenty lines run from N24 down to N5, and N0 to N4 fall off.
    for (int i = 0; i < 25; ++i)
        many.append(entry(QStringLiteral("N%1").arg(i), QStringLiteral("S%1").arg(i)));
    ResultsSession session(many);
    for (int i = 0; i < 25; ++i)
        doneAt(at(8, i), i, entry("", QStringLiteral("S%1").arg(i)));
    session.searchAll();
    QVERIFY(activate(session.results()));

    QVERIFY(chooseBringBack(session, kFirstRow));

    const QStringList choices = choiceAsked(session)->choices;
    QCOMPARE(choices.size(), 20);
    QCOMPARE(choices.first(), kDay + QStringLiteral(" 08:24  N24 S24  (blanked by DONE)"));
    QCOMPARE(choices.last(), kDay + QStringLiteral(" 08:05  N5 S5  (blanked by DONE)"));
}

// The windows need a QApplication, which QTEST_MAIN sets up. The moc include after it is needed
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestBringBack)
#include "test_bringback.moc"
