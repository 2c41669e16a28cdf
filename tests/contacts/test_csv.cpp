/*
 * Tests the CSV writer and reader, first apart and then against each other. Rows written from an
 * EntryRecord are compared byte for byte, and hand-made files go through CsvReader::read, whose
 * entries, notes and error are checked. Where a method has a partner ending in _data, that partner
 * fills a table and Qt Test runs the method once for each row of it. The last test feeds the
 * writer's output to the reader and fits the texts back into records.
 */
#include "RoundTrip.h"
#include "contacts/EntryFitting.h"
#include "contacts/csv/CsvReader.h"
#include "contacts/csv/CsvWriter.h"
#include "support/RecordFixture.h"

#include <QStringEncoder>
#include <QtTest>

using namespace telkaro;
using namespace telkaro::testing;
using namespace telkaro::contacts;

namespace {

// Takes the values in the order of the columns in kHeader, so that an expected entry reads like
// its row in the file.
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

QByteArray rowOf(const EntryRecord &record)
{
    // appendRow adds to what the buffer holds, so a row on its own needs an empty one.
    QByteArray row;
    CsvWriter::appendRow(row, record);
    return row;
}

const QByteArray kHeader = "name,surname,phone1,phone2,comments\r\n";

QByteArray utf16(const QString &text, QStringConverter::Encoding encoding)
{
    // With the mark in front, the reading side can tell the byte order from the content, so the
    // UTF-16 rows name no encoding.
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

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
    void readsTheExportersHeaders_data();
    void readsTheExportersHeaders();
    void readsTheEncodings_data();
    void readsTheEncodings();
    void takesTheColumnsByHand_data();
    void takesTheColumnsByHand();
    void roundTripKeepsEveryValue();
};

void TestCsv::headerRow() { QCOMPARE(CsvWriter::header(), kHeader); }

void TestCsv::quotesOnlyWhenNeeded_data()
{
    // The first column holds the raw bytes of a record, the second the text they must become
    // within a CSV row.
    QTest::addColumn<QByteArray>("comments");
    QTest::addColumn<QByteArray>("field");
    QTest::newRow("plain") << QByteArray("friend") << QByteArray("friend");
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("inner blank") << QByteArray("old friend") << QByteArray("old friend");
    QTest::newRow("comma") << QByteArray("a, b") << QByteArray("\"a, b\"");
    // Both inner quotes are doubled and the whole is wrapped in two more, so 8 characters become
    // 12.
    QTest::newRow("quotes doubled") << QByteArray("say \"hi\"") << QByteArray("\"say \"\"hi\"\"\"");
    // One quote becomes four: the opening one, the doubled pair and the closing one.
    QTest::newRow("only a quote") << QByteArray("\"") << QByteArray("\"\"\"\"");
    QTest::newRow("line break") << QByteArray("one\r\ntwo") << QByteArray("\"one\r\ntwo\"");
    // The separator is a comma, yet a tab is quoted as well.
    QTest::newRow("tab") << QByteArray("a\tb") << QByteArray("\"a\tb\"");
    // A blank at either end calls for quotes, while the one between two words above does not.
    QTest::newRow("leading blank") << QByteArray(" x") << QByteArray("\" x\"");
    QTest::newRow("trailing blank") << QByteArray("x ") << QByteArray("\"x \"");
    // Records hold Windows-1252, where the euro sign is the single byte 0x80; the row holds UTF-8,
    // where it takes three bytes.
    QTest::newRow("euro sign as UTF-8") << QByteArray("12 \x80") << QByteArray("12 \xe2\x82\xac");
    // The escape \xc6 ends at the r because r is no hexadecimal digit. A letter from a to f in its
    // place would be read as part of the escape.
    QTest::newRow("bytes above 127 as UTF-8") << QByteArray("\xc6r\xf8") << QByteArray("\xc3\x86r\xc3\xb8");
}

void TestCsv::quotesOnlyWhenNeeded()
{
    QFETCH(QByteArray, comments);
    QFETCH(QByteArray, field);
    EntryRecord record = entry(QStringLiteral("ANNA"), QStringLiteral("BERG"), QStringLiteral("1"));
    // Set as bytes and not as text, so that values above 127 reach the writer without a conversion
    // on the way.
    record.setBytes(Field::Comments, comments);
    // PHONE2 is empty, hence the two commas between the 1 and the field under test.
    QCOMPARE(rowOf(record), QByteArray("ANNA,BERG,1,," + field + "\r\n"));
}

// RFC 4180, section 2: records on lines ended by CRLF, the last line break
// optional, a header line, fields quoted or not, commas, line breaks and
// doubled quotes inside quoted fields.
void TestCsv::readsTheRfc4180Examples()
{
    // The third row has a CRLF inside a quoted field, which must stay in the value and not end the
    // record. The fourth ends in two commas, which give two empty fields. The last has no line
    // break, and must still count as a row.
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
    // A failed QCOMPARE leaves the method, so the loop below never indexes beyond the entries that
    // were read.
    QCOMPARE(result.entries.size(), expected.size());
    // Names the entry in the failure message, counted from 1 in the order of the rows above.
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
    // The mark must be taken off before the columns are matched, or it would become part of the
    // first column's name. The row also lacks its final line break.
    QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbf") + kHeader + "Anna,Berg,,," << 1
                                     << QStringLiteral("Berg");
    // Columns are found by their names, whatever their order and letter case: here the surname
    // stands first and is still the surname.
    QTest::newRow("columns in another order, upper case")
        << QByteArray("SURNAME,Name,phone2,PHONE1,comments\r\nBerg,Anna,fax,voice,\r\n") << 1 << QStringLiteral("Berg");
    QTest::newRow("blank lines at the end") << kHeader + "Anna,Berg,,,\r\n\r\n\r\n" << 1 << QStringLiteral("Berg");
    // A header without rows is a valid file with no entries; a file with no bytes at all is an
    // error, as refusesInvalidFiles_data() has it.
    QTest::newRow("header only") << kHeader << 0 << QString();
    // Windows-1252 has no Greek letters, so this shows that the reader hands on the full text.
    // Whether it fits a record is settled later, in fitIntoRecord.
    QTest::newRow("UTF-8 beyond Windows-1252")
        << kHeader + "Zo\xc3\xab,\xce\xb1\xce\xb2,,," << 1 << QStringLiteral("αβ");
    QTest::newRow("a subset of the columns")
        << QByteArray("surname,name\r\nBerg,Anna\r\n") << 1 << QStringLiteral("Berg");
    // A row may stop before the header's last column; this is no error.
    QTest::newRow("rows shorter than the header") << kHeader + "Anna,Berg\r\n" << 1 << QStringLiteral("Berg");
    // The separator is not given by the caller but found from the content, for semicolons here and
    // for tabs in the next row.
    QTest::newRow("semicolons") << QByteArray("name;surname;phone1\r\nAnna;Berg;1\r\n") << 1 << QStringLiteral("Berg");
    QTest::newRow("tabs") << QByteArray("name\tsurname\r\nAnna\tBerg\r\n") << 1 << QStringLiteral("Berg");
}

void TestCsv::acceptsCommonVariants()
{
    QFETCH(QByteArray, content);
    QFETCH(int, entries);
    QFETCH(QString, firstSurname);
    const ReadResult result = CsvReader::read(content);
    QCOMPARE(result.error, QString());
    QCOMPARE(int(result.entries.size()), entries);
    // The file with only a header gives no entries, and front() must not be called on an empty
    // vector.
    if (entries > 0)
        QCOMPARE(result.entries.front().texts[Field::Surname], firstSurname);
}

void TestCsv::refusesInvalidFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("error");
    QTest::newRow("empty") << QByteArray() << QStringLiteral("the file is empty, a header row is expected");
    // With no header the first row of values is taken for one. The message repeats what was read
    // as column names and shows how to give the mapping.
    QTest::newRow("no name column") << QByteArray("Anna,Berg,1,2,x\r\n")
                                    << QStringLiteral("line 1: no column for a name was found (the columns are: "
                                                      "Anna,Berg,1,2,x); --columns name,surname,phone1,... gives "
                                                      "the mapping by hand");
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
    // Along with the error there must be no entries, so that a caller cannot import a part of a
    // refused file.
    QVERIFY(result.entries.empty());
}

// Header rows after the exporters' documented column names (shortened), and
// what each row gives: "Name/Surname/PHONE1/PHONE2/COMMENTS", and the notes.
void TestCsv::readsTheExportersHeaders_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("notes");
    // The Work value holds two numbers split by ' ::: '. The mobile 555-3 takes PHONE1 though it
    // comes last but one, 555-1 takes PHONE2, and the remaining two are told in a note with their
    // labels. The second entry has only a full name, which is split at its blank.
    QTest::newRow("Google, legacy") << QByteArray(
        "Name,Given Name,Additional Name,Family Name,Notes,E-mail 1 - Type,E-mail 1 - Value,"
        "Phone 1 - Type,Phone 1 - Value,Phone 2 - Type,Phone 2 - Value,Phone 3 - Type,"
        "Phone 3 - Value\r\n"
        "Anna Berg,Anna,,Berg,met in Oslo,* Home,anna@example.org,Work,555-1 ::: 555-2,* Mobile,"
        "555-3,Work Fax,555-4\r\n"
        "The Company,,,,,,,,,,,,\r\n")
                                    << QStringList{"Anna/Berg/555-3/555-1/met in Oslo", "The/Company///"}
                                    << QStringList{
                                           "columns not imported: Additional Name, E-mail 1 - Type, E-mail 1 - Value",
                                           "entry 1: 2 more phone numbers not stored: Work 555-2, Work Fax 555-4",
                                           "entry 2: no given name; name and surname taken from Name"};
    // The second row has no personal name, so the organization's stands in. It is a single word
    // and fills the name alone, leaving the surname empty.
    QTest::newRow("Google, current") << QByteArray(
        "First Name,Middle Name,Last Name,Organization Name,Notes,Labels,Phone 1 - Label,"
        "Phone 1 - Value\r\n"
        "Bo,Ole,Alm,,,* myContacts,Mobile,+46 70 1\r\n"
        ",,,Acme,,,Work,+46 8 2\r\n") << QStringList{"Bo/Alm/+46 70 1//", "Acme//+46 8 2//"}
                                     << QStringList{"columns not imported: Middle Name, Labels",
                                            "entry 2: no given name; name and surname taken from Organization Name"};
    // The byte 0xe9 before a quote is not valid UTF-8, which makes the reader fall back to
    // Windows-1252 and say so. The fax 01 stands first in the row but gives way to the two voice
    // numbers, 02 and 03.
    QTest::newRow("Outlook, Windows-1252")
        << QByteArray("\"Title\",\"First Name\",\"Middle Name\",\"Last Name\",\"Suffix\",\"Company\","
                      "\"Business Fax\",\"Business Phone\",\"Home Phone\",\"Mobile Phone\",\"Notes\","
                      "\"E-mail Address\"\r\n"
                      "\"\",\"Ren\xe9\",\"\",\"Kr\xf8ger\",\"\",\"\",\"01\",\"02\",\"03\",\"\",\"costs 12 \x80\","
                      "\"rene@example.org\"\r\n")
        << QStringList{"René/Krøger/02/03/costs 12 €"}
        << QStringList{"the file is not valid UTF-8; read as Windows-1252 (--encoding names another)",
               "columns not imported: Title, Middle Name, Suffix, E-mail Address",
               "entry 1: 1 more phone number not stored: Business Fax 01"};
    // The mobile number 2 is stored ahead of the work number 1, although its column comes later.
    // The empty phone columns take no place and bring no note.
    QTest::newRow("Thunderbird, saved with semicolons")
        << QByteArray("First Name;Last Name;Display Name;Nickname;Primary Email;Work Phone;Home Phone;Fax Number;"
                      "Pager Number;Mobile Number;Notes\r\n"
                      "Cleo;Dahl;Cleo Dahl;;cleo@example.org;1;;;;2;\r\n"
                      ";;Dora Eng;;;;3;;;;\r\n")
        << QStringList{"Cleo/Dahl/2/1/", "Dora/Eng/3//"}
        << QStringList{"columns not imported: Nickname, Primary Email",
               "entry 2: no given name; name and surname taken from Display Name"};
    // The text before the header fills three lines: a heading, one quoted sentence and a blank
    // line. The sentence has a comma inside its quotes, which must not make it look like a row of
    // columns.
    QTest::newRow("LinkedIn, with notes before the header")
        << QByteArray("Notes:\r\n\"When exporting your connection data, you may notice that some of the email "
                      "addresses are missing, see the settings.\"\r\n\r\n"
                      "First Name,Last Name,URL,Email Address,Company,Position,Connected On\r\n"
                      "Emil,Falk,https://example.org/emil,,Acme,Engineer,01 Jan 2024\r\n")
        << QStringList{"Emil/Falk///"}
        << QStringList{"lines 1 to 3 come before the header row and are not imported",
               "columns not imported: URL, Email Address, Position, Connected On"};
    // The Mobile field is empty, so the next two numbers, 1 and 2, are stored and 3 is left over
    // for the note.
    QTest::newRow("Apple exporter") << QByteArray(
        "First name,Last name,Mobile,iPhone,Home,Work,Main,Home Fax,Work Fax,Pager,Other,Note\r\n"
        "Gry,Holm,,1,2,3,,,,,,\r\n") << QStringList{"Gry/Holm/1/2/"}
                                    << QStringList{"entry 1: 1 more phone number not stored: Work 3"};
    // Three words are split at the last blank: the first two become the name, the third the
    // surname.
    QTest::newRow("a Name column alone") << QByteArray("Name,Phone\r\nJean Paul Marie,1\r\n")
                                         << QStringList{"Jean Paul/Marie/1//"}
                                         << QStringList{"entry 1: no given name; name and surname taken from Name"};
    // trimmed() takes off the CRLF, so that one more column can be added to the header line.
    QTest::newRow("an extra column") << kHeader.trimmed() + ",email\r\nAnna,Berg,1,2,x,anna@example.org\r\n"
                                     << QStringList{"Anna/Berg/1/2/x"} << QStringList{"columns not imported: email"};
    QTest::newRow("a row longer than the header")
        << kHeader + "Anna,Berg,1,2,x,y\r\n"
        << QStringList{"Anna/Berg/1/2/x"}
        << QStringList{"line 2: 6 fields, but the header row has 5; the last 1 are not imported"};
    // The first row has 6 values, and each of the 100000 commas adds one empty field: 100006 in
    // all, 100001 beyond the header's 5. The second row is too long as well, but its extra fields
    // are all blank and bring no note.
    QTest::newRow("a row far longer than the header, blank at its end")
        << kHeader + "Anna,Berg,1,2,x,y" + QByteArray(100000, ',') + "\r\nBo,Alm,,,,,,\r\n"
        << QStringList{"Anna/Berg/1/2/x", "Bo/Alm///"}
        << QStringList{"line 2: 100006 fields, but the header row has 5; the last 100001 are not imported"};
    // Two names, 999 empty ones between the 1000 commas, and phone1 make 1002 columns. phone1 is
    // the last of them, beyond the first 1000, so the 1 is not stored.
    QTest::newRow("a header row of more than 1000 columns")
        << "name,surname" + QByteArray(1000, ',') + "phone1\r\nAnna,Berg" + QByteArray(1000, ',') + "1\r\n"
        << QStringList{"Anna/Berg///"}
        << QStringList{"the header row has 1002 columns; those after the first 1000 are not imported"};
}

void TestCsv::readsTheExportersHeaders()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, notes);
    const ReadResult result = CsvReader::read(content);
    QCOMPARE(result.error, QString());
    QStringList found;
    // Starts with the notes on the whole file; those on single entries follow, each under its
    // entry's number. The expected lists keep this order.
    QStringList told = result.notes;
    for (std::size_t i = 0; i < result.entries.size(); ++i) {
        // This name hides the helper function texts() for the rest of the loop's body.
        const EntryTexts &texts = result.entries[i].texts;
        QStringList values;
        for (const Field field : kAllFields)
            values.append(texts[field]);
        found.append(values.join(QLatin1Char('/')));
        for (const QString &note : result.entries[i].notes)
            told.append(QStringLiteral("entry %1: %2").arg(i + 1).arg(note));
    }
    QCOMPARE(found, entries);
    QCOMPARE(told, notes);
}

void TestCsv::readsTheEncodings_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("surname");
    const QString bergstrom = QStringLiteral("Bergström");
    const QByteArray text = "name,surname\r\nAnna,Bergstr\xc3\xb6m\r\n";
    QTest::newRow("UTF-8") << text << QString() << bergstrom;
    QTest::newRow("UTF-8 with a byte-order mark") << "\xef\xbb\xbf" + text << QString() << bergstrom;
    QTest::newRow("UTF-16LE with a byte-order mark")
        << utf16(QString::fromUtf8(text), QStringConverter::Utf16LE) << QString() << bergstrom;
    QTest::newRow("UTF-16BE with a byte-order mark")
        << utf16(QString::fromUtf8(text), QStringConverter::Utf16BE) << QString() << bergstrom;
    // The second byte of each character, 0x52 and 0x63, is also an ASCII letter, so the bytes have
    // to be decoded in pairs.
    QTest::newRow("Shift_JIS, named") << QByteArray("name,surname\r\nHana,\x8e\x52\x93\x63\r\n")
                                      << QStringLiteral("Shift_JIS") << QStringLiteral("山田");
    // The byte 0xb3 is a different character in Windows-1252, so only the named encoding gives the
    // right letter.
    QTest::newRow("ISO-8859-2, named") << QByteArray("name,surname\r\nJan,Ko\xb3odziej\r\n")
                                       << QStringLiteral("ISO-8859-2") << QStringLiteral("Kołodziej");
}

void TestCsv::readsTheEncodings()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, encoding);
    QFETCH(QString, surname);
    const std::optional<FileEncoding> file = fileEncoding(content, encoding);
    // Checked before it is dereferenced below, as an empty optional has no value to read.
    QVERIFY(file);
    // The empty list of columns leaves the mapping to the header row.
    const ReadResult result = CsvReader::read(content, *file, {});
    QCOMPARE(result.error, QString());
    // An encoding that was named, or told by a mark, brings no note, unlike the fallback to
    // Windows-1252 tested above.
    QCOMPARE(result.notes, QStringList());
    QCOMPARE(result.entries.size(), std::size_t(1));
    QCOMPARE(result.entries[0].texts[Field::Surname], surname);
}

void TestCsv::takesTheColumnsByHand_data()
{
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("error");
    // The words follow the file's columns from left to right: the first is the surname, the second
    // the name, and '-' skips the fourth.
    QTest::newRow("every column") << QStringList{"surname", "name", "phone1", "-"} << "Anna Maria/Berg/1//"
                                  << QString();
    // Two words for four columns: the first column is skipped, the second split into name and
    // surname, and the rest ignored, so the phone stays empty.
    QTest::newRow("a full name, the rest left out") << QStringList{"-", "fullname"} << "Anna/Maria///" << QString();
    // The words are the tool's own, not the file's: 'nom' is refused though a column is called so.
    QTest::newRow("an unknown word") << QStringList{"surname", "nom"} << QString()
                                     << "--columns: 'nom' is none of name, surname, fullname, phone1, phone2, "
                                        "comments, -";
    QTest::newRow("more than the file has") << QStringList{"name", "surname", "phone1", "phone2", "comments"}
                                            << QString() << "--columns names 5 columns, but the header row has 4";
}

void TestCsv::takesTheColumnsByHand()
{
    QFETCH(QStringList, columns);
    QFETCH(QString, entry);
    QFETCH(QString, error);
    const QByteArray content = "Nom;Prénom;Tél;Courriel\r\nBerg;Anna Maria;1;a@example.org\r\n";
    const ReadResult result = CsvReader::read(content, *fileEncoding(content), columns);
    QCOMPARE(result.error, error);
    // For a refused mapping the error is all there is to compare; entries[0] would not exist.
    if (!error.isEmpty())
        return;
    QCOMPARE(result.entries.size(), std::size_t(1));
    QStringList values;
    for (const Field field : kAllFields)
        values.append(result.entries[0].texts[field]);
    QCOMPARE(values.join(QLatin1Char('/')), entry);
}

void TestCsv::roundTripKeepsEveryValue()
{
    // The values use what a CSV row makes hard: blanks at the ends, commas, quotes, a line break,
    // and characters above 127. The 50 euro signs are 50 bytes in the record but 150 in the UTF-8
    // row.
    QList<EntryRecord> records = {
        entry(QStringLiteral("Søren"), QStringLiteral("Ærø"), QStringLiteral("+45 1"), {}, QStringLiteral("12 € ±")),
        entry(QStringLiteral(" Anna "), QStringLiteral("O'Brien, jr."), {}, QStringLiteral("\"fax\""),
            QStringLiteral("line one\r\nline two")),
        entry(QStringLiteral("ZOË"), QStringLiteral("Œuvre"), QStringLiteral("‰"), QStringLiteral("…"),
            QString(50, QChar(0x20AC))),
    };
    // Holds the 20 bytes from 0x80 to 0x93. Some of them, such as 0x81, have no character in
    // Windows-1252 and must come back unchanged all the same, so they are set as bytes.
    EntryRecord everyByte;
    QByteArray high;
    for (int b = 0x80; b < 0x80 + 20; ++b)
        high.append(char(b));
    everyByte.setBytes(Field::Name, high);
    records.append(everyByte);

    QByteArray csv = CsvWriter::header();
    for (const EntryRecord &record : records)
        CsvWriter::appendRow(csv, record);
    const ReadResult result = CsvReader::read(csv);
    // Also fails on any note, so a value that was cut or replaced on the way cannot pass unseen.
    verifyReadGivesBack(result, records);
}

QTEST_GUILESS_MAIN(TestCsv)
#include "test_csv.moc"
