/*
 * Checks EntryRecord as a block of 135 bytes in which every field is a length byte followed by a
 * fixed room for text in code page 1252. Values go in through setText(), setBytes() or fromRaw()
 * and are compared through text(), bytes() or the raw block. This covers cutting of long values,
 * conversion of characters, damaged length bytes and the leftovers behind a shorter value. No
 * files are involved.
 */
#include "core/EntryRecord.h"
#include "platform/Cp1252.h"

#include <QtTest>

using namespace telkaro;

class TestEntryRecord : public QObject
{
    Q_OBJECT

private slots:
    void layoutOfTheFields();
    void storesAndCuts_data();
    void storesAndCuts();
    void everyByteSurvivesTextRoundTrip();
    void charactersOutsideTheCodePageBecomeQuestionMarks_data();
    void charactersOutsideTheCodePageBecomeQuestionMarks();
    void lengthByteAboveCapacityReadsAsCapacity();
    void settingAValueKeepsTheBytesAfterIt();
    void anEmptyViewWithoutBytesIsAnEmptyValue();
    void namelessRecords_data();
    void namelessRecords();
};

// Four fields of 1 + 20 bytes start at 0, 21, 42 and 63; Comments, with 1 + 50 bytes, starts at 84
// and ends at 135. Files hold records in this form, so moving a field would make existing files
// unreadable.
void TestEntryRecord::layoutOfTheFields()
{
    EntryRecord record;
    record.setText(Field::Name, QStringLiteral("ANNA"));
    record.setText(Field::Surname, QStringLiteral("BERG"));
    record.setText(Field::Phone1, QStringLiteral("1"));
    record.setText(Field::Phone2, QStringLiteral("22"));
    record.setText(Field::Comments, QStringLiteral("x"));
    const QByteArray raw(record.raw(), EntryRecord::kSize);
    QCOMPARE(raw.size(), 135);
    // The literal is split because a hex escape takes in every hex digit that follows: in
    // "\x04ANNA" the first A would become part of the number.
    QCOMPARE(raw.mid(0, 5),
        QByteArray("\x04"
                   "ANNA"));
    QCOMPARE(raw.mid(21, 5),
        QByteArray("\x04"
                   "BERG"));
    QCOMPARE(raw.mid(42, 2),
        QByteArray("\x01"
                   "1"));
    QCOMPARE(raw.mid(63, 3),
        QByteArray("\x02"
                   "22"));
    QCOMPARE(raw.mid(84, 2),
        QByteArray("\x01"
                   "x"));
}

void TestEntryRecord::storesAndCuts_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("stored");

    const QString twenty(20, QLatin1Char('a'));
    const QString fifty(50, QLatin1Char('c'));
    QTest::newRow("empty") << int(Field::Name) << QString() << QString();
    QTest::newRow("20 characters fill NAME") << int(Field::Name) << twenty << twenty;
    QTest::newRow("21st character dropped") << int(Field::Surname) << twenty + QLatin1Char('b') << twenty;
    QTest::newRow("50 characters fill COMMENTS") << int(Field::Comments) << fifty << fifty;
    QTest::newRow("51st character dropped") << int(Field::Comments) << fifty + QLatin1Char('d') << fifty;
    QTest::newRow("bytes above 127") << int(Field::Phone1) << QStringLiteral("Ærø €ÿ") << QStringLiteral("Ærø €ÿ");
    QTest::newRow("case kept") << int(Field::Phone2) << QStringLiteral("aBc") << QStringLiteral("aBc");
}

void TestEntryRecord::storesAndCuts()
{
    QFETCH(int, field);
    QFETCH(QString, value);
    QFETCH(QString, stored);
    EntryRecord record;
    record.setText(Field(field), value);
    QCOMPARE(record.text(Field(field)), stored);
    // Sizes can be compared because each character here takes one byte in the record. "Ærø €ÿ" is
    // 6 bytes in code page 1252, where UTF-8 would need 11.
    QCOMPARE(record.bytes(Field(field)).size(), stored.size());
}

void TestEntryRecord::everyByteSurvivesTextRoundTrip()
{
    for (int b = 0; b < 256; ++b) {
        const QByteArray byte(1, char(b));
        const QString text = cp1252::decode(byte);
        QCOMPARE(text.size(), 1);
        // The message names the byte, since a plain comparison inside the loop would not say which
        // of the 256 failed.
        QVERIFY2(cp1252::encode(text) == byte, qPrintable(QStringLiteral("byte %1").arg(b)));
    }
    // 0x80 is the euro sign and 0x9F is Ÿ. The code page leaves 0x81 and 0x9D undefined; they map
    // to the control characters of the same number, so they too can be turned back into the same
    // byte.
    QCOMPARE(cp1252::decodeByte(0x80), QChar(0x20AC));
    QCOMPARE(cp1252::decodeByte(0x81), QChar(0x0081));
    QCOMPARE(cp1252::decodeByte(0x9D), QChar(0x009D));
    QCOMPARE(cp1252::decodeByte(0x9F), QChar(0x0178));
}

void TestEntryRecord::charactersOutsideTheCodePageBecomeQuestionMarks_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("Greek") << QStringLiteral("αβ") << QByteArray("??");
    // Ł and ź have no place in the code page, ó is 0xF3 and d stays. The literal is split because
    // d is a hex digit.
    QTest::newRow("Polish l with stroke") << QStringLiteral("Łódź")
                                          << QByteArray("?\xf3"
                                                        "d?");
    QTest::newRow("emoji is one character") << QStringLiteral("a\U0001F600b") << QByteArray("a?b");
}

void TestEntryRecord::charactersOutsideTheCodePageBecomeQuestionMarks()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, stored);
    EntryRecord record;
    record.setText(Field::Name, typed);
    QCOMPARE(record.bytes(Field::Name).toByteArray(), stored);
}

void TestEntryRecord::lengthByteAboveCapacityReadsAsCapacity()
{
    QByteArray raw(EntryRecord::kSize, 'x');
    // Bytes 0 and 84 are the length bytes of Name and Comments. A length of 200 taken at its word
    // would reach past the 135-byte record, and read as a signed char it would be -56.
    raw[0] = char(200);
    raw[84] = char(255);
    const EntryRecord record = EntryRecord::fromRaw(raw);
    QCOMPARE(record.bytes(Field::Name).size(), 20);
    QCOMPARE(record.bytes(Field::Comments).size(), 50);
    QCOMPARE(record.text(Field::Comments), QString(50, QLatin1Char('x')));
}

void TestEntryRecord::settingAValueKeepsTheBytesAfterIt()
{
    EntryRecord record;
    record.setText(Field::Name, QStringLiteral("ABCDEFGH"));
    record.setText(Field::Name, QStringLiteral("XY"));
    // Nine bytes are the length and the eight letters of the first value. Only the length and the
    // first two letters changed; C to H stay behind the new value.
    QCOMPARE(QByteArray(record.raw(), 9), QByteArray("\x02XYCDEFGH"));
    // Sets the lengths to zero but leaves the text bytes where they are.
    record.clearLengths();
    QCOMPARE(record.bytes(Field::Name).size(), 0);
    QCOMPARE(QByteArray(record.raw() + 1, 8), QByteArray("XYCDEFGH"));
}

// A default QByteArrayView has no pointer; the sanitizer run fails on a memcpy from it.
void TestEntryRecord::anEmptyViewWithoutBytesIsAnEmptyValue()
{
    EntryRecord record;
    record.setText(Field::Name, QStringLiteral("ANNA"));
    record.setBytes(Field::Name, QByteArrayView());
    QCOMPARE(record.bytes(Field::Name).size(), 0);
    QCOMPARE(QByteArray(record.raw() + 1, 4), QByteArray("ANNA"));
    // Raw input without any bytes gives the same record as the default constructor.
    QCOMPARE(EntryRecord::fromRaw(QByteArrayView()), EntryRecord());
}

void TestEntryRecord::namelessRecords_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("nameless");
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("spaces") << QByteArray("   ") << true;
    // Bytes up to 32, the space, count as blank; the next one, 33, already makes a name.
    QTest::newRow("control bytes") << QByteArray("\x01\t\x1f ") << true;
    QTest::newRow("one letter") << QByteArray(" a ") << false;
    QTest::newRow("byte 33") << QByteArray("!") << false;
    // As a signed char 0xA0 would be -96 and pass for a control byte, so the bytes must be
    // compared as unsigned.
    QTest::newRow("byte above 127") << QByteArray("\xa0") << false;
}

void TestEntryRecord::namelessRecords()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, nameless);
    EntryRecord record;
    // A filled surname shows that only the Name field decides.
    record.setText(Field::Surname, QStringLiteral("SMITH"));
    record.setBytes(Field::Name, name);
    QCOMPARE(record.isNameless(), nameless);
}

QTEST_GUILESS_MAIN(TestEntryRecord)
#include "test_entryrecord.moc"
