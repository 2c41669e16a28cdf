/*
 * Feeds vCard and CSV bytes in many encodings through the contacts import and checks the texts and
 * report lines that come out. Two of the tests run the whole import into a collecting sink, while
 * the one about guessed encodings calls the readers directly and looks at their entries and notes.
 * In both cases a record is flattened to one string with slashes, in the order of kAllFields, so a
 * single comparison covers all its fields. Each test takes its rows from the _data slot of the
 * same name, and the column names and types there must match what the test fetches.
 */
#include "contacts/FileEncoding.h"
#include "contacts/csv/CsvReader.h"
#include "contacts/import/EntryImport.h"
#include "contacts/vcard/VCardReader.h"

#include <QRegularExpression>
#include <QStringEncoder>
#include <QtTest>

using namespace telkaro;
using namespace telkaro::contacts;

namespace {

// What an import hands on: each record's five texts and each report line.
struct Collected : ImportSink
{
    QStringList records; // "NAME/SURNAME/PHONE1/PHONE2/COMMENTS"
    QStringList reports;

    void report(const QString &line) override { reports.append(line); }
    void record(const EntryRecord &record) override
    {
        QStringList texts;
        for (const Field field : kAllFields)
            texts.append(record.text(field));
        records.append(texts.join(QLatin1Char('/')));
    }
};

// Runs one import from bytes in memory to collected results. With the encoding left empty the
// import has to work it out from the content.
Collected imported(const QByteArray &content, bool csv, const QString &encoding = {})
{
    ImportOptions options;
    options.csv = csv;
    options.encoding = encoding;
    options.transliterate = false;
    const ImportInput input(content, options);
    Collected collected;
    // An input error goes in as the first report line, so a test that expects no reports fails
    // with the message in view.
    if (!input.error().isEmpty())
        collected.reports.append(input.error());
    input.importInto(collected, ExistingEntries());
    return collected;
}

// The encoder is a temporary, and encode() gives a proxy that refers to it. The conversion to
// QByteArray happens within the return statement, while the encoder still exists.
QByteArray encoded(const QString &text, QStringConverter::Encoding encoding, bool byteOrderMark)
{
    return QStringEncoder(encoding, byteOrderMark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default)
        .encode(text);
}

// Holds the same person as the CSV text below, so one expected record serves both formats. The
// surname stands first in N but second in the record, and the escaped comma must come out bare.
// The euro sign, U+20AC, has two nonzero bytes in UTF-16, so a wrong byte order shows.
const QString kCard = QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Ny;\u00c5sa;;;\r\nTEL;TYPE=cell:070-1\r\n"
                                     "NOTE:caf\u00e9\\, 12 \u20ac\r\nEND:VCARD\r\n");
// Here quotes, not a backslash, keep the comma of the note from ending the field.
const QString kCsv
    = QStringLiteral("First Name,Last Name,Mobile Phone,Notes\r\n\u00c5sa,Ny,070-1,\"caf\u00e9, 12 \u20ac\"\r\n");

} // namespace

class TestFileEncoding : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs this slot with the test by its _data suffix and does not run it as a test
    // itself.
    void readsUtf16AndUtf32_data();
    void readsUtf16AndUtf32();
    void guessesWhatIsNotUtf8_data();
    void guessesWhatIsNotUtf8();
    void reportLinesCarryNoControlCharacters_data();
    void reportLinesCarryNoControlCharacters();
};

void TestFileEncoding::readsUtf16AndUtf32_data()
{
    QTest::addColumn<bool>("csv");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("encoding");
    using E = QStringConverter;
    // UTF-32 without a mark is not among these forms; its row further down names the encoding.
    const struct
    {
        const char *name;
        E::Encoding encoding;
        bool byteOrderMark;
    } forms[] = {{"UTF-16LE with a byte-order mark", E::Utf16LE, true}, {"UTF-16LE without one", E::Utf16LE, false},
        {"UTF-16BE with a byte-order mark", E::Utf16BE, true}, {"UTF-16BE without one", E::Utf16BE, false},
        {"UTF-32LE with a byte-order mark", E::Utf32LE, true}, {"UTF-32BE with a byte-order mark", E::Utf32BE, true}};
    // Six forms in two formats make twelve rows, all with an empty encoding.
    for (const auto &form : forms) {
        QTest::addRow("vCard, %s", form.name)
            << false << encoded(kCard, form.encoding, form.byteOrderMark) << QString();
        QTest::addRow("CSV, %s", form.name) << true << encoded(kCsv, form.encoding, form.byteOrderMark) << QString();
    }
    // These three rows carry no byte-order mark and pass the encoding as an option instead. Qt
    // Test stores the plain literal as a QString, which fits the column's type.
    QTest::newRow("vCard, UTF-16BE named") << false << encoded(kCard, E::Utf16BE, false) << "UTF-16BE";
    QTest::newRow("vCard, UTF-32LE named") << false << encoded(kCard, E::Utf32LE, false) << "UTF-32LE";
    QTest::newRow("CSV, UTF-16LE named") << true << encoded(kCsv, E::Utf16LE, false) << "UTF-16LE";
}

void TestFileEncoding::readsUtf16AndUtf32()
{
    QFETCH(bool, csv);
    QFETCH(QByteArray, content);
    QFETCH(QString, encoding);
    const Collected result = imported(content, csv, encoding);
    // Compared before the records, so that a complaint from the import is what a failure shows.
    // Text whose encoding was recognised or named must cause no report at all.
    QCOMPARE(result.reports, QStringList());
    QCOMPARE(result.records, QStringList{QStringLiteral("\u00c5sa/Ny/070-1//caf\u00e9, 12 \u20ac")});
}

void TestFileEncoding::guessesWhatIsNotUtf8_data()
{
    QTest::addColumn<bool>("csv");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QString>("read"); // the encoding the report names, or empty for none

    // Builds cards from values given in threes: surname, given name, note. The expected records
    // start with the given name, so the first two appear swapped there.
    const auto cards = [](const QList<QByteArray> &values) {
        QByteArray content;
        for (qsizetype i = 0; i + 2 < values.size() + 1; i += 3)
            content += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:" + values[i] + ";" + values[i + 1]
                + ";;;\r\nNOTE:" + values[i + 2] + "\r\nEND:VCARD\r\n";
        return content;
    };
    // A hex escape in C++ takes in every hex digit that follows. That is why the second bytes 0x63
    // and 0x46, the letters c and F, are written as escapes, while R, Y, q and l can stand as
    // themselves.
    QTest::newRow("Shift_JIS") << false
                               << cards({"\x8eR\x93\x63", "\x91\xbe\x98Y", "\x93\x8c\x8b\x9e\x82\xcc\x97\x46\x90l",
                                      "\x8d\xb2\x93\xa1", "\x89\xd4\x8eq", "\x91\xe5\x8d\xe3\x82\xcc\x89\xef\x8e\xd0"})
                               << QStringList{"太郎/山田///東京の友人", "花子/佐藤///大阪の会社"} << "Shift_JIS";
    QTest::newRow("EUC-KR") << false
                            << cards({"\xb1\xe8", "\xb9\xce\xc1\xd8", "\xbc\xad\xbf\xef \xc4\xa3\xb1\xb8", "\xc0\xcc",
                                   "\xbc\xad\xbf\xac", "\xc8\xb8\xbb\xe7 \xb5\xbf\xb7\xe1"})
                            << QStringList{"민준/김///서울 친구", "서연/이///회사 동료"} << "EUC-KR";
    // Expects the same records as the Windows-1251 row, so the two differ only in their bytes and
    // in the encoding reported.
    QTest::newRow("KOI8-R") << false
                            << cards({"\xe9\xd7\xc1\xce\xcf\xd7", "\xf0\xa3\xd4\xd2",
                                   "\xc4\xd2\xd5\xc7 \xc9\xda \xed\xcf\xd3\xcb\xd7\xd9",
                                   "\xf3\xcd\xc9\xd2\xce\xcf\xd7\xc1", "\xe1\xce\xce\xc1", "\xd2\xc1\xc2\xcf\xd4\xc1"})
                            << QStringList{"Пётр/Иванов///друг из Москвы", "Анна/Смирнова///работа"} << "KOI8-R";
    // Cyrillic in Windows-1251 is also a likely GB18030 text.
    QTest::newRow("Windows-1251, not GB18030")
        << false
        << cards({"\xc8\xe2\xe0\xed\xee\xe2", "\xcf\xb8\xf2\xf0", "\xe4\xf0\xf3\xe3 \xe8\xe7 \xcc\xee\xf1\xea\xe2\xfb",
               "\xd1\xec\xe8\xf0\xed\xee\xe2\xe0", "\xc0\xed\xed\xe0", "\xf0\xe0\xe1\xee\xf2\xe0"})
        << QStringList{"Пётр/Иванов///друг из Москвы", "Анна/Смирнова///работа"} << "Windows-1251";
    QTest::newRow("ISO-8859-2") << false
                                << cards({"Ko\xb3odziej", "\xa3ukasz", "przyjaciel z \xa3odzi", "Wi\xb6niewska",
                                       "Zofia", "praca"})
                                << QStringList{"Łukasz/Kołodziej///przyjaciel z Łodzi", "Zofia/Wiśniewska///praca"}
                                << "ISO-8859-2";
    // The same records as in the first row, now through the CSV reader, which must reach the same
    // guess.
    QTest::newRow("CSV in Shift_JIS")
        << true
        << QByteArray(
               "First Name,Last Name,Notes\r\n\x91\xbe\x98Y,\x8eR\x93\x63,\x93\x8c\x8b\x9e\x82\xcc\x97\x46\x90l\r\n"
               "\x89\xd4\x8eq,\x8d\xb2\x93\xa1,\x91\xe5\x8d\xe3\x82\xcc\x89\xef\x8e\xd0\r\n")
        << QStringList{"太郎/山田///東京の友人", "花子/佐藤///大阪の会社"} << "Shift_JIS";
    // Only three bytes lie outside ASCII. 0x80 is the euro sign in Windows-1252 but a control code
    // in ISO-8859-1.
    QTest::newRow("a few Western letters stay Windows-1252")
        << false << cards({"B\xe9rg", "Ren\xe9", "12 \x80"}) << QStringList{"René/Bérg///12 €"} << QString();
}

void TestFileEncoding::guessesWhatIsNotUtf8()
{
    QFETCH(bool, csv);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, records);
    QFETCH(QString, read);
    const ReadResult result = csv ? CsvReader::read(content) : VCardReader::read(content);
    QStringList texts;
    for (const ReadEntry &entry : result.entries) {
        QStringList fields;
        for (const Field field : kAllFields)
            fields.append(entry.texts[field]);
        texts.append(fields.join(QLatin1Char('/')));
    }
    QCOMPARE(texts, records);
    // A failed QCOMPARE returns from the test, so the note at index 0 exists in the lines below.
    QCOMPARE(result.notes.size(), 1);
    // An empty name stands for the fallback, whose sentence gives no confidence figure.
    if (read.isEmpty()) {
        QCOMPARE(result.notes[0],
            QStringLiteral("the file is not valid UTF-8; read as Windows-1252 (--encoding names another)"));
    } else {
        // The percentage is left open, since only the encoding's name is fixed by the row. The
        // name goes into the pattern unescaped, which works because the names used here hold only
        // letters, digits, hyphens and underscores.
        const QRegularExpression note(QStringLiteral("^the file is not valid UTF-8; read as %1 \\(detected with "
                                                     "\\d+% confidence; --encoding names another\\)$")
                                          .arg(read));
        QVERIFY2(note.match(result.notes[0]).hasMatch(), qPrintable(result.notes[0]));
    }
}

void TestFileEncoding::reportLinesCarryNoControlCharacters_data()
{
    QTest::addColumn<bool>("csv");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("reports");

    // Two numbers fit in a record, so the third is reported with its label. The label must lose
    // both its _$!< >!$_ wrapping and the extra carriage return at the end of its line.
    QTest::newRow("Apple's label, line ends converted twice")
        << false
        << QByteArray("BEGIN:VCARD\r\r\nVERSION:3.0\r\r\nN:Holm;Gry;;;\r\r\nitem1.TEL:1\r\r\nitem2.TEL:2\r\r\nitem3."
                      "TEL:3\r\r\n"
                      "item3.X-ABLabel:_$!<AssistantPhone>!$_\r\r\nEND:VCARD\r\r\n")
        << QStringList{"entry 1 (Gry Holm): 1 more phone number not stored: AssistantPhone 3"};
    // The escape byte must be reported as four visible characters, \\x1b, with the rest of the
    // label unchanged.
    QTest::newRow("a label with an escape")
        << false
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Holm;Gry;;;\r\nTEL:1\r\nTEL:2\r\nitem1.TEL:3\r\n"
                      "item1.X-ABLabel:red\x1b[31m\r\nEND:VCARD\r\n")
        << QStringList{"entry 1 (Gry Holm): 1 more phone number not stored: red\\x1b[31m 3"};
    // The quotes keep the carriage return inside the field, and the report shows it as a backslash
    // and an r. The surname counts 9 + 1 + 9 + 1 + 4 = 24 characters although it takes 25 bytes in
    // UTF-8, so the limit of 20 goes by characters.
    QTest::newRow("a carriage return in a CSV name")
        << true << QByteArray("First Name,Last Name\r\n\"Bo\rx\",Bergstr\xc3\xb6m-Lindqvist-Holm\r\n")
        << QStringList{"entry 1 (Bo\\rx Bergstr\u00f6m-Lindqvist-Holm): surname: 24 characters, cut to 20"};
    QTest::newRow("a control character in a skipped line")
        << false << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Alm;Bo;;;\r\nNOTE;CHARSET=x\x07y:z\r\nEND:VCARD\r\n")
        << QStringList{"line 4: CHARSET=x\\x07y is not known; read as UTF-8"};
}

void TestFileEncoding::reportLinesCarryNoControlCharacters()
{
    QFETCH(bool, csv);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, reports);
    // Only the reports are compared, as a whole list, so an additional line fails the test too.
    QCOMPARE(imported(content, csv).reports, reports);
}

// Runs with a QCoreApplication, so no display is needed. The moc include after it is required
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestFileEncoding)
#include "test_fileencoding.moc"
