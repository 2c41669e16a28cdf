/*
 * Follows the history kept beside a directory file: what DONE and a compaction are about to lose
 * is written there first, then the file is changed, then the history entry is marked as done. The
 * tests make changes through writeEntry and compactDirectoryFile, read the history back from disk
 * and restore entries from it. Others stop the sequence between its steps by a kill or a full
 * disk, and the rest cover age, size, permissions and forgetting. File names are relative, so each
 * test makes its TempWorkDir first.
 */
#include "core/Compaction.h"
#include "core/EntryWriter.h"
#include "core/History.h"
#include "core/HistoryRestore.h"
#include "platform/Faults.h"
#include "platform/IoStatus.h"
#include "support/HostFault.h"
#include "support/RecordFixture.h"
#include "support/TempWorkDir.h"

#include <QFile>
#include <QtTest>
#include <functional>
#include <sys/stat.h>

using namespace telkaro;
using namespace telkaro::testing;

namespace {

const QString kFile = QStringLiteral("friends.tkr");
// A dot, the file's name and ".history", in the same directory.
const QString kHistory = QStringLiteral(".friends.tkr.history");
constexpr qint64 kDayMs = 24 * 60 * 60 * 1000;

QList<EntryRecord> threeEntries() { return {entry("ANNA", "BERG", "555-1"), entry("BO", "EK"), entry("CID", "DAHL")}; }

// DONE over record `number` of the file as threeEntries() wrote it.
void done(qint64 number, const EntryRecord &becomes)
{
    // The record is read from disk at the time of the call, so what is passed as the old content
    // is current even after earlier changes. The number must be that of a record in the file, as
    // at() does not accept another.
    writeEntry(kFile, becomes, RecordOnFile{number, readDirectoryFile(kFile).at(number)});
}

std::vector<HistoryEntry> history() { return History(kFile).read(); }

// "KIND NAME/SURNAME STATUS" of each entry, oldest first, for short comparisons.
QStringList told(const std::vector<HistoryEntry> &entries)
{
    QStringList lines;
    for (const HistoryEntry &entry : entries)
        lines.append(QStringLiteral("%1 %2 %3")
                         .arg(int(entry.kind))
                         .arg(namesOf({entry.before}).first())
                         .arg(QChar(char(entry.status))));
    return lines;
}

// Builds the same text as told() does for one entry, so the two formats must be changed together.
// The status is shown as the character its value stands for.
QString kindAnd(HistoryKind kind, const char *names, HistoryStatus status = HistoryStatus::Done)
{
    return QStringLiteral("%1 %2 %3").arg(int(kind)).arg(QLatin1String(names)).arg(QChar(char(status)));
}

// Returns an empty text when nothing was thrown, so comparing it with a message also fails when
// the work succeeded.
QString failureOf(const std::function<void()> &work)
{
    try {
        work();
    } catch (const io::IoError &error) {
        return error.message();
    }
    return {};
}

} // namespace

class TestHistory : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and each data row, so an error left pending by one does not reach the
    // next.
    void init() { io::take(); }
    // Runs even after a failed test. It matters for the test that sets a clock: its lambda refers
    // to a local variable and must not outlive it.
    void cleanup() { History::setClock({}); }
    void doneKeepsWhatItOverwrites_data();
    void doneKeepsWhatItOverwrites();
    void compactionKeepsWhatOnlyItWouldLose();
    void eachKindComesBackAsItWas_data();
    void eachKindComesBackAsItWas();
    void aSecondRestoreIsRefusedUnlessAgain();
    void aKillBetweenHistoryAndChange_data();
    void aKillBetweenHistoryAndChange();
    void aFullDiskStopsTheChange_data();
    void aFullDiskStopsTheChange();
    void aTornLastEntryIsLeftBehind();
    void entriesOlderThanNinetyDaysGo();
    void theHistoryStaysWithinItsSize();
    void theHistoryIsAsPrivateAsTheFile();
    void forgetEmptiesIt();
};

void TestHistory::doneKeepsWhatItOverwrites_data()
{
    QTest::addColumn<EntryRecord>("becomes");
    QTest::addColumn<QStringList>("kept");
    // Overtyping a value is kept as Changed, and emptying the name as Blanked. Writing the same
    // values again loses nothing and is not kept.
    QTest::newRow("a number overtyped") << entry("ANNA", "BERG", "555-9")
                                        << QStringList{kindAnd(HistoryKind::Changed, "ANNA/BERG")};
    QTest::newRow("the name blanked") << entry("", "BERG", "555-1")
                                      << QStringList{kindAnd(HistoryKind::Blanked, "ANNA/BERG")};
    QTest::newRow("nothing changed") << entry("ANNA", "BERG", "555-1") << QStringList{};
}

void TestHistory::doneKeepsWhatItOverwrites()
{
    QFETCH(EntryRecord, becomes);
    QFETCH(QStringList, kept);
    TempWorkDir dir;
    writeDirectoryFile(kFile, threeEntries());

    done(0, becomes);
    writeEntry(kFile, entry("DORA"), std::nullopt); // an append loses nothing

    const std::vector<HistoryEntry> entries = history();
    QCOMPARE(told(entries), kept);
    if (!entries.empty()) {
        QCOMPARE(entries[0].recordNumber, qint64(0));
        QCOMPARE(entries[0].before, threeEntries()[0]);
        QVERIFY(entries[0].after.hasSameValues(becomes));
    }
    // The history file is made by the first entry; a change that loses nothing does not create it.
    QCOMPARE(dir.hasFile(kHistory), !kept.isEmpty());
}

void TestHistory::compactionKeepsWhatOnlyItWouldLose()
{
    TempWorkDir dir;
    const EntryRecord surnameOnly = entry("", "GONE");
    const EntryRecord commentOnly = entry("  ", {}, {}, {}, "call back");
    const EntryRecord blanks = entry(" ", " ", "\t");
    // After the three entries, the nameless ones are records 3, 4 and 5. The middle one holds
    // blanks and a tab, no value worth keeping.
    writeDirectoryFile(kFile, threeEntries() + QList<EntryRecord>{surnameOnly, blanks, commentOnly});
    // Blanks BO before the compaction, which then drops that record too but must not put it in the
    // history a second time.
    done(1, entry("", "EK"));

    compactDirectoryFile(kFile, QString());

    // BO's blanking is in the history already; the record of blanks holds nothing to keep.
    QCOMPARE(told(history()),
        (QStringList{kindAnd(HistoryKind::Blanked, "BO/EK"), kindAnd(HistoryKind::Dropped, "/GONE"),
            kindAnd(HistoryKind::Dropped, "  /")}));
    // The number is the record's place before the compaction, when three entries stood ahead of
    // it.
    QCOMPARE(history()[1].recordNumber, qint64(3));
    // The name is two blanks, so told() shows "  /"; comparing the whole record proves the comment
    // was kept.
    QCOMPARE(history()[2].before, commentOnly);
    QCOMPARE(namesOf(readDirectoryFile(kFile)), (QStringList{"ANNA/BERG", "CID/DAHL"}));
}

void TestHistory::eachKindComesBackAsItWas_data()
{
    QTest::addColumn<EntryRecord>("start"); // record 1
    QTest::addColumn<bool>("edit"); // DONE makes it "" / EK
    QTest::addColumn<bool>("compact");
    const EntryRecord bo = entry("BO", "EK");
    // Already nameless but with a phone number: DONE takes the number away, which is a change and
    // not a blanking, and a compaction drops the record with the number still in it.
    const EntryRecord nameless = entry("", "EK", "555-2");
    QTest::newRow("changed by DONE") << nameless << true << false;
    QTest::newRow("blanked by DONE") << bo << true << false;
    QTest::newRow("blanked by DONE, then compacted") << bo << true << true;
    QTest::newRow("dropped by a compaction") << nameless << false << true;
}

// The last entry of the history brings back record 1 as it was before that change.
void TestHistory::eachKindComesBackAsItWas()
{
    QFETCH(EntryRecord, start);
    QFETCH(bool, edit);
    QFETCH(bool, compact);
    TempWorkDir dir;
    QList<EntryRecord> records = threeEntries();
    records[1] = start;
    writeDirectoryFile(kFile, records);
    // The order matters for the row with both steps: DONE blanks BO, then the compaction removes
    // the blanked record. The last entry is still the one from DONE and holds the full BO.
    if (edit)
        done(1, entry("", "EK"));
    if (compact)
        compactDirectoryFile(kFile, QString());
    // Counted after the change: 3 records when there was no compaction, 2 when there was.
    const qint64 count = readDirectoryFile(kFile).size();

    const std::vector<Restoration> restored = restoreFromHistory(kFile, {history().back().serial}, false);

    QCOMPARE(restored.size(), std::size_t(1));
    // A restored record goes to the end and not back to its old place, so its number is the old
    // count.
    QCOMPARE(restored[0].recordNumber, count);
    const QList<EntryRecord> after = readDirectoryFile(kFile);
    QCOMPARE(after.size(), count + 1);
    QCOMPARE(after.last(), start);
}

void TestHistory::aSecondRestoreIsRefusedUnlessAgain()
{
    TempWorkDir dir;
    writeDirectoryFile(kFile, threeEntries());
    done(0, entry("", "BERG"));
    const QList<EntryRecord> before = readDirectoryFile(kFile);

    // Serials start at 1. The file has records 0 to 2, so the entry comes back as record 3.
    restoreFromHistory(kFile, {1}, false);
    QString refusal;
    // The first serial was used already and the second does not exist, which also shows that the
    // restore added no entry of its own.
    for (const QList<qint64> &serials : {QList<qint64>{1}, QList<qint64>{2}}) {
        try {
            restoreFromHistory(kFile, serials, false);
        } catch (const RestoreRefused &refused) {
            refusal += refused.why + QLatin1Char('\n');
        }
    }
    QCOMPARE(refusal,
        QStringLiteral("entry 1 was brought back already, as record 3 (--again brings it back once more)\n"
                       "its history holds no entry 2\n"));
    // One record more from the first restore, and none from the two refused ones.
    QCOMPARE(readDirectoryFile(kFile).size(), before.size() + 1);

    restoreFromHistory(kFile, {1}, true);
    QCOMPARE(namesOf(readDirectoryFile(kFile).mid(3)), (QStringList{"ANNA/BERG", "ANNA/BERG"}));
}

void TestHistory::aKillBetweenHistoryAndChange_data()
{
    QTest::addColumn<bool>("compaction");
    QTest::addColumn<int>("call"); // killed just before it
    QTest::addColumn<int>("skip");
    QTest::addColumn<bool>("changed");
    // DONE writes the history, then the record, then marks the history.
    QTest::newRow("DONE, before its write") << false << int(HostCall::Write) << 1 << false;
    // skip is the number of calls let through first. With 2, the history and the record are
    // written and the mark is not.
    QTest::newRow("DONE, before the mark") << false << int(HostCall::Write) << 2 << true;
    // The compaction writes the history, renames the new file in, then marks the history.
    QTest::newRow("compaction, before its rename") << true << int(HostCall::Rename) << 0 << false;
    // The two writes let through are the history and the new file, so the rename has happened by
    // the time of the third.
    QTest::newRow("compaction, before the mark") << true << int(HostCall::Write) << 2 << true;
}

void TestHistory::aKillBetweenHistoryAndChange()
{
    QFETCH(bool, compaction);
    QFETCH(int, call);
    QFETCH(int, skip);
    QFETCH(bool, changed);
    TempWorkDir dir;
    writeDirectoryFile(kFile, {entry("ANNA", "BERG"), entry("", "GONE"), entry("BO", "EK")});
    const QList<EntryRecord> before = readDirectoryFile(kFile);
    const auto change = [compaction] {
        if (compaction)
            compactDirectoryFile(kFile, QString());
        else
            done(0, entry("ANNA", "BERG", "555-9"));
    };

    QVERIFY(killedJustBefore(HostCall(call), skip, change));

    QCOMPARE(readDirectoryFile(kFile) == before, !changed);
    // The mark is missing in all four rows, so the status cannot come from it: reading the history
    // has to tell from the file whether the change took place.
    const HistoryStatus status = changed ? HistoryStatus::Done : HistoryStatus::NotDone;
    const QString kept = compaction ? kindAnd(HistoryKind::Dropped, "/GONE", status)
                                    : kindAnd(HistoryKind::Changed, "ANNA/BERG", status);
    QCOMPARE(told(history()), QStringList{kept});
    // A drop that was not done left its record in the file: nothing to offer as deleted.
    QCOMPARE(deletedEntries(kFile, 20).size(), std::size_t(compaction && changed ? 1 : 0));
    // The next change settles the one cut short for good, before it makes its own.
    done(readDirectoryFile(kFile).size() - 1, entry("BO", "EK", "1"));
    // The entry cut short keeps the status it was read with, and the new change follows it.
    QCOMPARE(told(history()), (QStringList{kept, kindAnd(HistoryKind::Changed, "BO/EK")}));
    if (!changed) {
        QString refusal;
        try {
            restoreFromHistory(kFile, {1}, false);
        } catch (const RestoreRefused &refused) {
            refusal = refused.why;
        }
        QCOMPARE(refusal, QStringLiteral("entry 1 is a change that was not done: its record is still in the file"));
    }
}

void TestHistory::aFullDiskStopsTheChange_data()
{
    QTest::addColumn<bool>("compaction");
    QTest::addColumn<qint64>("bytesThatFit");
    // Room for nothing, for half an entry and for one of two entries: the history write fails at
    // its start, inside an entry and between entries.
    QTest::newRow("DONE, nothing fits") << false << qint64(0);
    QTest::newRow("DONE, half an entry fits") << false << qint64(HistoryEntry::kSize / 2);
    QTest::newRow("compaction, one entry of two fits") << true << qint64(HistoryEntry::kSize);
}

void TestHistory::aFullDiskStopsTheChange()
{
    QFETCH(bool, compaction);
    QFETCH(qint64, bytesThatFit);
    TempWorkDir dir;
    // Two nameless records with a surname, so the compaction has two entries to write and the
    // limit of one entry stops it halfway.
    writeDirectoryFile(kFile, {entry("ANNA", "BERG"), entry("", "GONE"), entry("BO", "EK"), entry("", "AWAY")});
    const QByteArray before = dir.readFile(kFile);
    FaultScope faults;
    faults::stopWritesAfter(bytesThatFit);

    const QString failure = failureOf([compaction] {
        if (compaction)
            compactDirectoryFile(kFile, QString());
        else
            done(0, entry("", "BERG"));
    });

    QCOMPARE(failure, QStringLiteral("Disk full."));
    // The history is written first, so when that fails the file must not have been touched.
    QCOMPARE(dir.readFile(kFile), before);
    // The part that did fit is taken away again, along with the history file that was made for it.
    QVERIFY(!dir.hasFile(kHistory));
    QCOMPARE(dir.fileNames(), QStringList{kFile});
}

void TestHistory::aTornLastEntryIsLeftBehind()
{
    TempWorkDir dir;
    writeDirectoryFile(kFile, threeEntries());
    done(0, entry("ANNA", "BERG", "1"));
    const QByteArray whole = dir.readFile(kHistory);
    // A second entry cut short, and one of the right size whose bytes never reached the disk.
    for (const QByteArray &torn : {whole.left(100), QByteArray(HistoryEntry::kSize, '\0')}) {
        dir.writeFile(kHistory, whole + torn);
        QCOMPARE(told(history()), QStringList{kindAnd(HistoryKind::Changed, "ANNA/BERG")});
    }

    // The history still ends in the zero-filled entry from the loop. The new entry has to take its
    // place: the size ends at two entries, not three, and the serial goes on from 1 to 2.
    done(1, entry("BO", "EK", "2"));

    const std::vector<HistoryEntry> entries = history();
    QCOMPARE(told(entries),
        (QStringList{kindAnd(HistoryKind::Changed, "ANNA/BERG"), kindAnd(HistoryKind::Changed, "BO/EK")}));
    QCOMPARE(entries[1].serial, qint64(2));
    QCOMPARE(dir.readFile(kHistory).size(), 2 * HistoryEntry::kSize);
}

void TestHistory::entriesOlderThanNinetyDaysGo()
{
    TempWorkDir dir;
    writeDirectoryFile(kFile, threeEntries());
    qint64 now = 1700000000000;
    // The lambda holds now by reference, so adding to the variable moves the clock.
    History::setClock([&now] { return now; });
    done(0, entry("ANNA", "BERG", "1"));
    now += 50 * kDayMs;
    done(1, entry("BO", "EK", "2"));
    now += 41 * kDayMs; // the first is 91 days old, the second 41

    // Old entries go when a change is written. Here the first is past 90 days and is dropped while
    // the second stays.
    done(2, entry("CID", "DAHL", "3"));

    QCOMPARE(told(history()),
        (QStringList{kindAnd(HistoryKind::Changed, "BO/EK"), kindAnd(HistoryKind::Changed, "CID/DAHL")}));
    // Serials are not given out again: the newest is 3 although two entries are left.
    QCOMPARE(history().back().serial, qint64(3));
}

void TestHistory::theHistoryStaysWithinItsSize()
{
    TempWorkDir dir;
    // Each compaction of this file drops 20,000 records: 6 MB of history.
    QList<EntryRecord> records{entry("ANNA")};
    for (int i = 0; i < 20000; ++i)
        records.append(entry({}, QStringLiteral("GONE %1").arg(i)));
    for (int round = 0; round < 3; ++round) {
        // Written anew in each round, because the compaction has just dropped the 20,000 nameless
        // records.
        writeDirectoryFile(kFile, records);
        compactDirectoryFile(kFile, QString());
        QVERIFY(QFileInfo(kHistory).size() <= History::kMaxBytes);
    }

    const std::vector<HistoryEntry> entries = history();
    // The newest compaction is whole; what goes is the oldest.
    QCOMPARE(entries.back().serial, qint64(60000));
    // Serials 1 to 20000 belong to the first round, so nothing of it is left.
    QVERIFY(entries.front().serial > 20000);
    // The serials run without a gap, which shows that entries went from the old end and none from
    // the middle.
    QCOMPARE(entries.back().serial - entries.front().serial + 1, qint64(entries.size()));
}

void TestHistory::theHistoryIsAsPrivateAsTheFile()
{
    TempWorkDir dir;
    writeDirectoryFile(kFile, threeEntries());
    // Set before the first change, so the history is created while the file is already private.
    QFile::setPermissions(kFile, QFile::ReadOwner | QFile::WriteOwner);
    done(0, entry("", "BERG"));
    struct stat st
    {
    };
    QCOMPARE(::stat(QFile::encodeName(kHistory).constData(), &st), 0);
    // The mask leaves out the file type bits that st_mode also carries.
    QCOMPARE(st.st_mode & 0777, mode_t(0600));
    // A history that was less private before follows the file at its next change.
    ::chmod(QFile::encodeName(kHistory).constData(), 0644);
    done(1, entry("", "EK"));
    QCOMPARE(::stat(QFile::encodeName(kHistory).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, mode_t(0600));
}

void TestHistory::forgetEmptiesIt()
{
    TempWorkDir dir;
    writeDirectoryFile(kFile, threeEntries());
    done(0, entry("", "BERG"));
    // QFileInfo gives 0 for a missing file too, so this makes sure there was a history to forget.
    QVERIFY(QFileInfo(kHistory).size() > 0);

    History(kFile).forget();

    QCOMPARE(QFileInfo(kHistory).size(), qint64(0));
    QVERIFY(history().empty());
    // Forgetting does not switch the history off: the next change is kept, and ANNA's entry does
    // not return.
    done(1, entry("", "EK"));
    QCOMPARE(told(history()), QStringList{kindAnd(HistoryKind::Blanked, "BO/EK")});
}

QTEST_GUILESS_MAIN(TestHistory)
#include "test_history.moc"
