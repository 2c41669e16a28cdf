/*
 * Checks that FoundRecords gives back, row by row, the record numbers and field values that were
 * appended to it. The raw bytes of a record go in through append, and the values come out through
 * bytes() or record(), to be compared with what the record itself reports. The rows try values
 * that are hard to store compactly, a large list tries access to rows far apart, and the last test
 * moves a list and goes on using both.
 */
#include "core/FoundRecords.h"
#include "support/RecordFixture.h"

#include <QtTest>

using namespace telkaro;
using namespace telkaro::testing;

namespace {

// Goes through kAllFields in the same order as rowValues, so the two lists can be compared field
// by field.
QList<QByteArray> valuesOf(const EntryRecord &record)
{
    QList<QByteArray> values;
    for (const Field field : kAllFields)
        values.append(record.bytes(field).toByteArray());
    return values;
}

QList<QByteArray> rowValues(const FoundRecords &found, qint64 row)
{
    QList<QByteArray> values;
    for (const Field field : kAllFields)
        values.append(found.bytes(row, field));
    return values;
}

// A record whose five values are given as bytes.
EntryRecord recordOf(const QList<QByteArray> &values)
{
    EntryRecord record;
    // Reads values[0] to values[4], so the list must hold at least five values.
    for (int i = 0; i < 5; ++i)
        record.setBytes(kAllFields[i], values[i]);
    return record;
}

} // namespace

// Lets EntryRecord be the type of a test data column. It stands outside the unnamed namespace
// because the macro has to be used at global scope.
Q_DECLARE_METATYPE(EntryRecord)

class TestFoundRecords : public QObject
{
    Q_OBJECT

private slots:
    void rowKeepsItsValues_data();
    void rowKeepsItsValues();
    void manyRowsAcrossGroupsAndChunks();
    void recordIsTheValuesWithNothingAfterThem();
    void movedRowsLeaveAnEmptyList();
};

void TestFoundRecords::rowKeepsItsValues_data()
{
    QTest::addColumn<EntryRecord>("record");
    QTest::newRow("blank") << EntryRecord();
    QTest::newRow("ordinary") << entry("ANNA", "BERG", "+45 33 12 34 56", "0045 33123456", "friend");
    QTest::newRow("digits of odd and even length") << entry("1", "22", "333", "4444", "55555");
    QTest::newRow("every mark of a number") << entry("", "", "(030) 12.34-5+6 7", "0123456789 +-.()", "");
    QTest::newRow("a slash is not one of them") << entry("", "", "030/1234", "", "");
    // The four short fields filled to 20 bytes and the comments to 50, the last with a byte
    // outside ASCII.
    QTest::newRow("capacities filled") << recordOf(
        {QByteArray(20, 'N'), QByteArray(20, '9'), QByteArray(20, ' '), QByteArray(20, '('), QByteArray(50, '\xe9')});
    QByteArray every;
    // Steps of 6 from 0 to 252 give 43 bytes. The name takes the first 20, and right(50) takes all
    // 43 for the comments.
    for (int b = 0; b < 256; b += 6)
        every.append(char(b));
    QTest::newRow("bytes of every kind") << recordOf({every.left(20), "\t\n\r", "\x80\xff", "", every.right(50)});
    EntryRecord overlong = entry("ANNA", "", "12");
    QByteArray raw(overlong.raw(), EntryRecord::kSize);
    raw[EntryRecord::offset(Field::Phone1)] = char(200); // a length byte above the capacity reads as the capacity
    QTest::newRow("length above capacity") << EntryRecord::fromRaw(raw);
}

void TestFoundRecords::rowKeepsItsValues()
{
    QFETCH(EntryRecord, record);
    FoundRecords found;
    // The record number is independent of the row: number 7 is kept at row 0.
    found.append(7, record.raw());
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.recordNumber(0), 7);
    QCOMPARE(rowValues(found, 0), valuesOf(record));
}

void TestFoundRecords::manyRowsAcrossGroupsAndChunks()
{
    // Rows as long as rows get, with record numbers whose steps take 1 to 5 bytes, over several chunks of 1 MiB.
    const QList<qint64> steps = {1, 2, 127, 128, 16384, 1, 1, 9876543210};
    QList<qint64> numbers;
    QList<EntryRecord> records;
    FoundRecords found;
    qint64 number = 0;
    for (int i = 0; i < 20000; ++i) {
        const QByteArray tag = QByteArray::number(i);
        // The row's index goes into its values, so a value taken from a neighbouring row is
        // noticed. The second phone is empty in two rows of three, which varies the row length.
        // The comments are longer than 50 bytes, so the comparison asks the record for its values
        // and not this list.
        const EntryRecord record = recordOf({tag.leftJustified(20, 'n'), QByteArray(20, 's'),
            tag.rightJustified(20, '0'), i % 3 ? QByteArray() : tag, QByteArray(50, 'c') + tag});
        found.append(number, record.raw());
        numbers.append(number);
        records.append(record);
        number += steps[i % steps.size()];
    }
    QCOMPARE(found.size(), 20000);
    // The first and last rows, the rows on both sides of 32 and some far inside, each read without
    // going through those before it.
    for (const int row : {0, 1, 31, 32, 33, 7000, 7300, 12345, 19999}) {
        QCOMPARE(found.recordNumber(row), numbers[row]);
        QCOMPARE(rowValues(found, row), valuesOf(records[row]));
    }
}

void TestFoundRecords::recordIsTheValuesWithNothingAfterThem()
{
    EntryRecord record = entry("ANNA-LOUISE", "BERG");
    record.setText(Field::Name, QStringLiteral("BO")); // leaves "NA-LOUISE" after the value
    FoundRecords found;
    found.append(0, record.raw());
    // The expected record never held the longer name.
    QCOMPARE(found.record(0), entry("BO", "BERG"));
}

void TestFoundRecords::movedRowsLeaveAnEmptyList()
{
    FoundRecords found;
    found.append(3, entry("ANNA").raw());
    FoundRecords taken = std::move(found);
    QCOMPARE(taken.size(), 1);
    QCOMPARE(found.size(), 0); // NOLINT(bugprone-use-after-move): what is left behind is asked on purpose
    // The emptied list must take rows again and count from its own first number, not from the 3
    // that moved away.
    found.append(5, entry("BO").raw());
    QCOMPARE(found.recordNumber(0), 5);
    // Filling the old list again must not disturb the rows that were moved out.
    QCOMPARE(taken.bytes(0, Field::Name), QByteArray("ANNA"));
}

QTEST_GUILESS_MAIN(TestFoundRecords)
#include "test_foundrecords.moc"
