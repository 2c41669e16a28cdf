/*
 * Checks the search through a directory file, both as a scan that hands over matches one by one
 * and as searchFile, which keeps them. The records are built so that every seventh one matches and
 * each carries its own number in its name, which lets the helper scan prove that number and bytes
 * belong together. The file is longer than two runs of the reader, so that failures can be placed
 * between runs and inside one. A failed scan still shows the matches found before it stopped.
 */
#include "core/Search.h"
#include "platform/Faults.h"
#include "platform/IoStatus.h"
#include "support/RecordFixture.h"
#include "support/TempWorkDir.h"

#include <QtTest>
#include <unistd.h>

using namespace telkaro;
using namespace telkaro::testing;

namespace {

const QString kFile = QStringLiteral("many.tkr");
constexpr int kRecords = 2500; // the scan reads 1024 at a time: two whole runs and a part

// Records 0, 7, 14 and so on get the surname smith, the others BERG. The lower case is on purpose:
// the rules search for SM, so a match also proves that letter case is ignored.
QList<EntryRecord> manyRecords()
{
    QList<EntryRecord> records;
    for (int i = 0; i < kRecords; ++i)
        records.append(entry(QStringLiteral("N%1").arg(i), i % 7 ? QStringLiteral("BERG") : QStringLiteral("smith")));
    return records;
}

// The record numbers a scan of the file hands over, and the code it stopped with (0 when it ran to its end).
struct Scanned
{
    // Holds -1 in place of a number whose record bytes did not fit it, which no expected list
    // contains.
    QList<qint64> numbers;
    int code = 0;
};

Scanned scan(const SearchRule &rule)
{
    // Declared outside the try block, so the numbers gathered before an IoError are returned along
    // with its code.
    Scanned scanned;
    try {
        scanMatches(kFile, rule, [&](qint64 recordNumber, const char *raw) {
            if (EntryRecord::bytesIn(raw, Field::Name) != QByteArray("N" + QByteArray::number(recordNumber)))
                scanned.numbers.append(-1); // the bytes handed over are not the record's
            else
                scanned.numbers.append(recordNumber);
        });
    } catch (const io::IoError &error) {
        scanned.code = error.code();
    }
    return scanned;
}

QList<qint64> everySeventh(qint64 below)
{
    // For 2500 records this gives 0 to 2499, 358 numbers; for the first run of 1024 it gives 0 to
    // 1022, 147 numbers.
    QList<qint64> numbers;
    for (qint64 k = 0; k < below; k += 7)
        numbers.append(k);
    return numbers;
}

} // namespace

class TestSearch : public QObject
{
    Q_OBJECT

private slots:
    void init() { io::take(); }

    void scanHandsOverEachMatchOnceInOrder();
    void readFailurePartwayStopsTheScan();
    void fileShortenedWhileReadFailsTheRead();
    void fileThatDoesNotOpenHasNoRecords();
    void searchFileKeepsWhatItFound();
};

void TestSearch::scanHandsOverEachMatchOnceInOrder()
{
    TempWorkDir dir;
    // The extra bytes at the end must not come out as a record: the empty search text below
    // matches each record, and the count has to be exactly 2500.
    writeDirectoryFile(kFile, manyRecords(), "partial");
    QCOMPARE(scan(SearchRule(QStringLiteral("SM"), Field::Surname)).numbers, everySeventh(kRecords));
    QCOMPARE(scan(SearchRule(QString(), Field::Surname)).numbers.size(), kRecords);
}

void TestSearch::readFailurePartwayStopsTheScan()
{
    TempWorkDir dir;
    writeDirectoryFile(kFile, manyRecords());
    FaultScope faults;
    // One read is let through and the next fails, so the scan breaks off between its first and
    // second run.
    faults::inject(FileOp::Read, io::code::AccessDenied, 1);
    const Scanned scanned = scan(SearchRule(QStringLiteral("SM"), Field::Surname));
    QCOMPARE(scanned.code, io::code::AccessDenied);
    QCOMPARE(scanned.numbers, everySeventh(1024)); // the first run, and nothing after it
}

void TestSearch::fileShortenedWhileReadFailsTheRead()
{
    TempWorkDir dir;
    writeDirectoryFile(kFile, manyRecords());
    // This object hides the helper function scan for the rest of the test; the runs are fetched by
    // hand so that the file can be cut between two of them.
    RecordScan scan(kFile);
    QCOMPARE(scan.next().count, 1024);
    // Another program cuts the file in the middle of the second run.
    QCOMPARE(::truncate(kFile.toLocal8Bit().constData(), 1500 * EntryRecord::kSize), 0);
    try {
        scan.next();
        QFAIL("the read past the end of the shortened file did not fail");
    } catch (const io::GroupFailed &failure) {
        QCOMPARE(failure.code(), io::code::ReadBeyondEnd);
        QCOMPARE(failure.message(), QStringLiteral("Read beyond end of file."));
    }
}

void TestSearch::fileThatDoesNotOpenHasNoRecords()
{
    TempWorkDir dir;
    // No file was written, so the name leads nowhere. The scan hands over nothing but still fails,
    // which sets a missing file apart from an empty one.
    const Scanned scanned = scan(SearchRule(QString(), Field::Surname));
    QCOMPARE(scanned.numbers, QList<qint64>());
    QCOMPARE(scanned.code, io::code::NotOpen); // the reported close says so
}

void TestSearch::searchFileKeepsWhatItFound()
{
    TempWorkDir dir;
    const QList<EntryRecord> records = manyRecords();
    writeDirectoryFile(kFile, records);
    // The blanks around the text must not matter: " sm " finds the same records as SM.
    const FoundRecords found = searchFile(kFile, SearchRule(QStringLiteral(" sm "), Field::Surname));
    const QList<qint64> expected = everySeventh(kRecords);
    QCOMPARE(found.size(), expected.size());
    for (qint64 row = 0; row < found.size(); ++row) {
        // A row counts the matches, a record number the place in the file: row 1 is record 7, row
        // 2 record 14.
        QCOMPARE(found.recordNumber(row), expected[row]);
        QCOMPARE(found.record(row), records[expected[row]]);
    }
}

QTEST_GUILESS_MAIN(TestSearch)
#include "test_search.moc"
