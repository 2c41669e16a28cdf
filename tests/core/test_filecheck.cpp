/*
 * Puts files of chosen bytes into a temporary working directory, runs checkDirectoryFile on them
 * and compares the damaged flag and the describe() lines of the report. The rows of
 * describesTheFile_data go through one test body; two further tests cover a list of faults too
 * long to print and a file that is absent. File names are relative, so a TempWorkDir has to exist
 * before a file is touched.
 */
#include "core/FileCheck.h"
#include "platform/IoStatus.h"
#include "support/RecordFixture.h"
#include "support/TempWorkDir.h"

#include <QtTest>

using namespace telkaro;
using namespace telkaro::testing;

namespace {

const QString kFile = QStringLiteral("anna.tkr");

// Changes the length byte of one field in a raw copy and leaves the value bytes alone, so a record
// can claim a length its value does not have. The length is stored in one byte, so it has to be
// from 0 to 255.
EntryRecord withLength(EntryRecord record, Field field, int length)
{
    QByteArray raw(record.raw(), EntryRecord::kSize);
    raw[EntryRecord::offset(field)] = char(length);
    return EntryRecord::fromRaw(raw);
}

// A name of blanks counts as no name, but the surname keeps the record from being blank.
EntryRecord namelessWithSurname() { return entry(QStringLiteral("  "), QStringLiteral("GONE")); }

} // namespace

class TestFileCheck : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the slot of the same name without _data once for each row added here.
    void describesTheFile_data();
    void describesTheFile();
    void listsOnlyTheFirstOverlongLengths();
    void fileThatCannotBeRead();
};

void TestFileCheck::describesTheFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("damaged");
    QTest::addColumn<QStringList>("lines");

    const EntryRecord anna = entry(QStringLiteral("ANNA"), QStringLiteral("BERG"));
    const EntryRecord blank = EntryRecord();
    QTest::newRow("empty file") << QByteArray() << false
                                << QStringList{QStringLiteral("0 records"),
                                       QStringLiteral("0 nameless records (deleted entries), 0 of them blank")};
    // Nameless records are no damage. Records 1 and 2 have no name, and just the last is blank,
    // hence 2 and 1.
    QTest::newRow("sound file") << bytesOf({anna, namelessWithSurname(), blank}) << false
                                << QStringList{QStringLiteral("3 records"),
                                       QStringLiteral("2 nameless records (deleted entries), 1 of them blank")};
    QTest::newRow("one record") << bytesOf({anna}) << false
                                << QStringList{QStringLiteral("1 record"),
                                       QStringLiteral("0 nameless records (deleted entries), 0 of them blank")};
    // The 40 odd bytes are not counted as a record, and the damage line stands between the two
    // counts.
    QTest::newRow("partial record at the end")
        << bytesOf({anna}) + QByteArray(40, 'x') << true
        << QStringList{QStringLiteral("1 record"),
               QStringLiteral("damaged: 40 bytes after the last whole record (a partial record)"),
               QStringLiteral("0 nameless records (deleted entries), 0 of them blank")};
    QTest::newRow("one byte too many") << QByteArray(1, '\0') << true
                                       << QStringList{QStringLiteral("0 records"),
                                              QStringLiteral("damaged: 1 byte after the last whole record (a "
                                                             "partial record)"),
                                              QStringLiteral("0 nameless records (deleted entries), 0 of them "
                                                             "blank")};
    // Record numbers start at 0, so the two altered records are 1 and 2. A length of 21 is the
    // first one too long for surname, and 255 is the most a byte holds: it must not be read as a
    // negative char.
    QTest::newRow("length above capacity")
        << bytesOf({anna, withLength(anna, Field::Surname, 21), withLength(anna, Field::Comments, 255)}) << true
        << QStringList{QStringLiteral("3 records"),
               QStringLiteral("damaged: record 1: the length of surname is 21, above its capacity of 20"),
               QStringLiteral("damaged: record 2: the length of comments is 255, above its capacity of 50"),
               QStringLiteral("0 nameless records (deleted entries), 0 of them blank")};
    // A length equal to the capacity, 20 or 50 here, is still valid.
    QTest::newRow("lengths at capacity are sound")
        << bytesOf({withLength(withLength(anna, Field::Name, 20), Field::Comments, 50)}) << false
        << QStringList{
               QStringLiteral("1 record"), QStringLiteral("0 nameless records (deleted entries), 0 of them blank")};
}

void TestFileCheck::describesTheFile()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, damaged);
    QFETCH(QStringList, lines);
    TempWorkDir dir;
    dir.writeFile(kFile, content);

    const CheckReport report = checkDirectoryFile(kFile);

    QCOMPARE(report.damaged(), damaged);
    QCOMPARE(report.describe(), lines);
    // Checking must leave the bytes on disk as they were, damaged or not.
    QCOMPARE(dir.readFile(kFile), content);
}

void TestFileCheck::listsOnlyTheFirstOverlongLengths()
{
    TempWorkDir dir;
    QList<EntryRecord> records;
    for (int i = 0; i < 30; ++i)
        records.append(withLength(entry(QStringLiteral("ANNA")), Field::Phone1, 99));
    writeDirectoryFile(kFile, records);

    const CheckReport report = checkDirectoryFile(kFile);

    QCOMPARE(report.overlongCount, 30);
    const QStringList lines = report.describe();
    // The record count, the listed lengths, one line for the rest and the nameless count: 1 + 20 +
    // 1 + 1 = 23.
    QCOMPARE(lines.size(), 1 + CheckReport::kListedOverlong + 1 + 1);
    QCOMPARE(lines.at(CheckReport::kListedOverlong),
        QStringLiteral("damaged: record 19: the length of phone1 is 99, above its capacity of 20"));
    QCOMPARE(
        lines.at(CheckReport::kListedOverlong + 1), QStringLiteral("damaged: 10 more lengths above their capacity"));
}

void TestFileCheck::fileThatCannotBeRead()
{
    TempWorkDir dir;
    try {
        checkDirectoryFile(QStringLiteral("missing.tkr"));
        // Reached when nothing was thrown; without it a missing error would pass unnoticed.
        QFAIL("no error for a missing file");
    } catch (const io::IoError &error) {
        QCOMPARE(error.code(), io::code::FileNotFound);
    }
    // The error travels in the exception alone and must not stay pending for a later call.
    QCOMPARE(io::pending(), 0);
}

QTEST_GUILESS_MAIN(TestFileCheck)
#include "test_filecheck.moc"
