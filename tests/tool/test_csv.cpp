/*
 * Checks the CSV writer and reader against literal bytes first, then against each other. Rows are
 * written from records, whose fields hold single bytes, while the reader gives back texts, so the
 * cases also cover the change to UTF-8 and back. Three of the tests take their cases from a _data
 * method, which Qt Test runs before them. The last test writes a header and several records into
 * one buffer and reads that buffer again.
 */
#include "RoundTrip.h"
#include "support/RecordFixture.h"
#include "tool/CsvFormat.h"
#include "tool/EntryFitting.h"

#include <QtTest>

using namespace telkaro;
using namespace telkaro::testing;
using namespace telkaro::tool;

namespace {

EntryTexts texts(
    const QString &name, const QString &surname, const QString &phone1, const QString &phone2, const QString &comments)
{
    EntryTexts entry;
    entry[Field::Name] = name;
    entry[Field::Surname] = surname;
    entry[Field::Phone1] = phone1;
    entry[Field::Phone2] = phone2;
    entry[Field::Comments] = comments;
    return entry;
}

// appendRow adds to the buffer it is given, so an empty one leaves exactly the bytes of a single
// row to compare.
QByteArray rowOf(const EntryRecord &record)
{
    QByteArray row;
    CsvWriter::appendRow(row, record);
    return row;
}

const QByteArray kHeader = "name,surname,phone1,phone2,comments\r\n";

} // namespace

class TestCsv : public QObject
{
    Q_OBJECT

private slots:
    void headerRow();
    void quotesOnlyWhenNeeded_data();
    void quotesOnlyWhenNeeded();
    void readsTheRfc4180Examples();
    void acceptsCommonVariants_data();
    void acceptsCommonVariants();
    void refusesInvalidFiles_data();
    void refusesInvalidFiles();
    void roundTripKeepsEveryValue();
};

void TestCsv::headerRow() { QCOMPARE(CsvWriter::header(), kHeader); }

void TestCsv::quotesOnlyWhenNeeded_data()
{
    QTest::addColumn<QByteArray>("comments");
    QTest::addColumn<QByteArray>("field");
    QTest::newRow("plain") << QByteArray("friend") << QByteArray("friend");
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("inner blank") << QByteArray("old friend") << QByteArray("old friend");
    QTest::newRow("comma") << QByteArray("a, b") << QByteArray("\"a, b\"");
    QTest::newRow("quotes doubled") << QByteArray("say \"hi\"") << QByteArray("\"say \"\"hi\"\"\"");
    // One quote becomes four: the field is enclosed in a pair, and the quote inside is doubled.
    QTest::newRow("only a quote") << QByteArray("\"") << QByteArray("\"\"\"\"");
    QTest::newRow("line break") << QByteArray("one\r\ntwo") << QByteArray("\"one\r\ntwo\"");
    QTest::newRow("tab") << QByteArray("a\tb") << QByteArray("\"a\tb\"");
    QTest::newRow("leading blank") << QByteArray(" x") << QByteArray("\" x\"");
    QTest::newRow("trailing blank") << QByteArray("x ") << QByteArray("\"x \"");
    // The record holds the euro sign as the single byte 0x80, its Windows-1252 code; the CSV needs
    // the three UTF-8 bytes E2 82 AC for it.
    QTest::newRow("euro sign as UTF-8") << QByteArray("12 \x80") << QByteArray("12 \xe2\x82\xac");
    QTest::newRow("bytes above 127 as UTF-8") << QByteArray("\xc6r\xf8") << QByteArray("\xc3\x86r\xc3\xb8");
}

void TestCsv::quotesOnlyWhenNeeded()
{
    QFETCH(QByteArray, comments);
    QFETCH(QByteArray, field);
    EntryRecord record = entry(QStringLiteral("ANNA"), QStringLiteral("BERG"), QStringLiteral("1"));
    record.setBytes(Field::Comments, comments);
    // phone2 stays empty, which gives the two commas after the 1.
    QCOMPARE(rowOf(record), QByteArray("ANNA,BERG,1,," + field + "\r\n"));
}

// RFC 4180, section 2: records on lines ended by CRLF, the last line break
// optional, a header line, fields quoted or not, commas, line breaks and
// doubled quotes inside quoted fields.
void TestCsv::readsTheRfc4180Examples()
{
    const QByteArray content = kHeader
        + "aaa,bbb,ccc,ddd,eee\r\n"
          "\"aaa\",\"bbb\",\"ccc\",\"ddd\",\"eee\"\r\n"
          "\"aaa\",\"b\r\nbb\",\"ccc\",ddd,eee\r\n"
          "\"aaa\",\"b\"\"bb\",\"ccc\",,\r\n"
          "zzz,yyy,xxx,,";
    const ReadResult result = CsvReader::read(content);
    QCOMPARE(result.error, QString());
    const std::vector<EntryTexts> expected = {
        texts("aaa", "bbb", "ccc", "ddd", "eee"),
        texts("aaa", "bbb", "ccc", "ddd", "eee"),
        texts("aaa", "b\r\nbb", "ccc", "ddd", "eee"),
        texts("aaa", "b\"bb", "ccc", "", ""),
        texts("zzz", "yyy", "xxx", "", ""),
    };
    // QCOMPARE leaves the test on a mismatch, which keeps the index in the loop below within
    // result.entries.
    QCOMPARE(result.entries.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        QVERIFY2(result.entries[i].texts == expected[i], qPrintable(QStringLiteral("entry %1").arg(i + 1)));
}

void TestCsv::acceptsCommonVariants_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("entries");
    QTest::addColumn<QString>("firstSurname");
    QTest::newRow("LF line ends") << QByteArray("name,surname,phone1,phone2,comments\nAnna,Berg,,,\nBo,Alm,,,\n") << 2
                                  << QStringLiteral("Berg");
    // Were the mark not dropped, it would become part of the first column's name and the header
    // would not match.
    QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbf") + kHeader + "Anna,Berg,,," << 1
                                     << QStringLiteral("Berg");
    // Fields go by the header's names, not by position: Berg comes first here and still has to
    // arrive as the surname.
    QTest::newRow("columns in another order, upper case")
        << QByteArray("SURNAME,Name,phone2,PHONE1,comments\r\nBerg,Anna,fax,voice,\r\n") << 1 << QStringLiteral("Berg");
    // Blank lines after the last row count neither as entries nor as rows of one field, which
    // refusesInvalidFiles shows to be an error.
    QTest::newRow("blank lines at the end") << kHeader + "Anna,Berg,,,\r\n\r\n\r\n" << 1 << QStringLiteral("Berg");
    QTest::newRow("header only") << kHeader << 0 << QString();
    QTest::newRow("UTF-8 beyond Windows-1252")
        << kHeader + "Zo\xc3\xab,\xce\xb1\xce\xb2,,," << 1 << QStringLiteral("αβ");
}

void TestCsv::acceptsCommonVariants()
{
    QFETCH(QByteArray, content);
    QFETCH(int, entries);
    QFETCH(QString, firstSurname);
    const ReadResult result = CsvReader::read(content);
    QCOMPARE(result.error, QString());
    QCOMPARE(int(result.entries.size()), entries);
    // front() must not be called on an empty vector, which is what the header-only case gives.
    if (entries > 0)
        QCOMPARE(result.entries.front().texts[Field::Surname], firstSurname);
}

void TestCsv::refusesInvalidFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("error");
    QTest::newRow("empty") << QByteArray() << QStringLiteral("the file is empty, a header row is expected");
    // 0xE9 announces a three-byte UTF-8 sequence, and the r after it cannot continue one.
    QTest::newRow("not UTF-8") << kHeader + "Anna,B\xe9rg,,," << QStringLiteral("the file is not valid UTF-8 text");
    QTest::newRow("no header") << QByteArray("Anna,Berg,1,2,x\r\n")
                               << QStringLiteral("line 1: the header row must name the columns name, surname, phone1, "
                                                 "phone2, comments (it names: Anna,Berg,1,2,x)");
    QTest::newRow("a column missing") << QByteArray("name,surname,phone1,phone2\r\n")
                                      << QStringLiteral(
                                             "line 1: the header row must name the columns name, surname, "
                                             "phone1, phone2, comments (it names: name,surname,phone1,phone2)");
    QTest::newRow("a column twice") << QByteArray("name,name,phone1,phone2,comments\r\n")
                                    << QStringLiteral(
                                           "line 1: the header row must name the columns name, surname, "
                                           "phone1, phone2, comments (it names: name,name,phone1,phone2,comments)");
    QTest::newRow("too few fields") << kHeader + "Anna,Berg,,,\r\nBo,Alm,1,2\r\n"
                                    << QStringLiteral("line 3: 4 fields, but the header row has 5");
    QTest::newRow("too many fields") << kHeader + "Anna,Berg,,,,\r\n"
                                     << QStringLiteral("line 2: 6 fields, but the header row has 5");
    QTest::newRow("a line of one field") << kHeader + "Anna\r\n"
                                         << QStringLiteral("line 2: 1 field, but the header row has 5");
    QTest::newRow("quote not closed") << kHeader + "Anna,\"Berg,,,\r\nBo,Alm,,,\r\n"
                                      << QStringLiteral("line 2: a quoted field is not closed");
    QTest::newRow("quote inside a field") << kHeader
            + "Anna,Be\"rg,,,\r\n" << QStringLiteral("line 2: a quote inside a field that does not start with one");
    QTest::newRow("text after the closing quote") << kHeader + "\"a\r\nb\",\"Berg\"x,,,\r\n"
                                                  << QStringLiteral("line 3: text after the closing quote of a field");
}

void TestCsv::refusesInvalidFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, error);
    const ReadResult result = CsvReader::read(content);
    QCOMPARE(result.error, error);
    // A refused file gives no entries at all, not even the rows before the bad one, such as Anna's
    // in the too-few-fields case.
    QVERIFY(result.entries.empty());
}

void TestCsv::roundTripKeepsEveryValue()
{
    QList<EntryRecord> records = {
        entry(QStringLiteral("Søren"), QStringLiteral("Ærø"), QStringLiteral("+45 1"), {}, QStringLiteral("12 € ±")),
        entry(QStringLiteral(" Anna "), QStringLiteral("O'Brien, jr."), {}, QStringLiteral("\"fax\""),
            QStringLiteral("line one\r\nline two")),
        entry(QStringLiteral("ZOË"), QStringLiteral("Œuvre"), QStringLiteral("‰"), QStringLiteral("…"),
            QString(50, QChar(0x20AC))),
    };
    EntryRecord everyByte;
    QByteArray high;
    // The twenty bytes 0x80 to 0x93, among them 0x81, 0x8D, 0x8F and 0x90, to which Windows-1252
    // assigns no character; they have to survive the way through UTF-8 too.
    for (int b = 0x80; b < 0x80 + 20; ++b)
        high.append(char(b));
    everyByte.setBytes(Field::Name, high);
    records.append(everyByte);

    QByteArray csv = CsvWriter::header();
    for (const EntryRecord &record : records)
        CsvWriter::appendRow(csv, record);
    const ReadResult result = CsvReader::read(csv);
    verifyReadGivesBack(result, records);
}

QTEST_GUILESS_MAIN(TestCsv)
#include "test_csv.moc"
