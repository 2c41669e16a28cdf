#include "platform/Cp1252.h"

#include <QtTest>

using namespace telkaro;

// The bytes 0x80-0x9F are where Windows-1252 differs from Latin-1, so each is
// checked against the code page's published table: a round trip alone would
// pass any one-to-one table.
class TestCp1252 : public QObject
{
    Q_OBJECT

private slots:
    void theBytesBetween80And9F_data();
    void theBytesBetween80And9F();
    void latin1Elsewhere();
};

void TestCp1252::theBytesBetween80And9F_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("codePoint");
    // The five bytes the code page leaves undefined stand for the C1 controls of the same value.
    const char16_t expected[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030,
        0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    for (int i = 0; i < 32; ++i)
        QTest::addRow("0x%X", 0x80 + i) << 0x80 + i << int(expected[i]);
}

void TestCp1252::theBytesBetween80And9F()
{
    QFETCH(int, byte);
    QFETCH(int, codePoint);
    QCOMPARE(int(cp1252::decodeByte(static_cast<unsigned char>(byte)).unicode()), codePoint);
    QCOMPARE(cp1252::decode(QByteArray(1, char(byte))), QString(QChar(codePoint)));
    QCOMPARE(cp1252::encode(QString(QChar(codePoint))), QByteArray(1, char(byte)));
    QVERIFY(cp1252::canEncode(QString(QChar(codePoint))));
}

void TestCp1252::latin1Elsewhere()
{
    for (int byte = 0; byte < 256; ++byte) {
        if (byte >= 0x80 && byte <= 0x9F)
            continue;
        QCOMPARE(int(cp1252::decodeByte(static_cast<unsigned char>(byte)).unicode()), byte);
    }
}

QTEST_GUILESS_MAIN(TestCp1252)
#include "test_cp1252.moc"
