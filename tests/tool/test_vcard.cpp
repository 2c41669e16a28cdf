/*
 * Checks that entry records turn into vCard 3.0 text byte for byte, and that vCard 3.0 and 4.0
 * text turns back into entry texts or is refused with an exact message. The writing tests build a
 * record, run it through VCardWriter and compare the bytes. The reading tests hand literal content
 * to VCardReader and look at the error before the entries. The last test joins both directions.
 * The test methods share no state, so each one can run alone.
 */
#include "RoundTrip.h"
#include "support/RecordFixture.h"
#include "tool/EntryFitting.h"
#include "tool/VCardFormat.h"

#include <QtTest>

using namespace telkaro;
using namespace telkaro::testing;
using namespace telkaro::tool;

namespace {

// Starts from an empty array because appendCard adds to what is already there. The list of fields
// that appendCard returns is dropped here; reportsControlCharacters checks it.
QByteArray cardOf(const EntryRecord &record)
{
    QByteArray card;
    VCardWriter::appendCard(card, record);
    return card;
}

// Lets expected text be written with plain \n. The input must not hold \r\n already, since that
// would become \r\r\n. The parameter is a copy because replace changes the array in place.
QByteArray crlf(QByteArray text) { return text.replace("\n", "\r\n"); }

} // namespace

// Qt Test runs the private slots as test functions, except that a slot ending in _data supplies
// the rows for the slot with the same name before the suffix.
class TestVCard : public QObject
{
    Q_OBJECT

private slots:
    void writesOneCardPerEntry();
    void leavesOutEmptyProperties();
    void escapesTextValues();
    void foldsLongLinesWithoutSplittingACharacter();
    void reportsControlCharacters();
    void readsTheRfc2426Examples();
    void readsTheRfc6350Example();
    void readsGroupsParametersAndLetterCase();
    void refusesInvalidFiles_data();
    void refusesInvalidFiles();
    void roundTripKeepsEveryValue();
};

// Comparing the whole card fixes the order of the properties as well as their content. N puts the
// surname first, while FN puts it last. Text leaves as UTF-8, so ø becomes the two bytes c3 b8 and
// € the three bytes e2 82 ac.
void TestVCard::writesOneCardPerEntry()
{
    const EntryRecord record = entry(QStringLiteral("Søren"), QStringLiteral("KIERKEGAARD"), QStringLiteral("+45 3312"),
        QStringLiteral("+45 3313"), QStringLiteral("costs 12 €"));
    QCOMPARE(cardOf(record),
        crlf("BEGIN:VCARD\n"
             "VERSION:3.0\n"
             "N:KIERKEGAARD;S\xc3\xb8ren;;;\n"
             "FN:S\xc3\xb8ren KIERKEGAARD\n"
             "TEL;TYPE=voice:+45 3312\n"
             "TEL;TYPE=fax:+45 3313\n"
             "NOTE:costs 12 \xe2\x82\xac\n"
             "END:VCARD\n"));
}

void TestVCard::leavesOutEmptyProperties()
{
    // N is written even without a surname and keeps the spaces around the name, so reading can
    // restore the exact value. FN is trimmed. The phone and note lines vanish altogether instead
    // of appearing with no value.
    QCOMPARE(cardOf(entry(QStringLiteral("  ANNA "))),
        crlf("BEGIN:VCARD\nVERSION:3.0\nN:;  ANNA ;;;\nFN:ANNA\nEND:VCARD\n"));
}

void TestVCard::escapesTextValues()
{
    const EntryRecord record = entry(QStringLiteral("A;B"), QStringLiteral("C,D"), {}, {}, QStringLiteral("x\\y\nz"));
    const QByteArray card = cardOf(record);
    // A bare semicolon would start the next component of N, so one inside a value needs a
    // backslash. The \r\n at both ends of the searched text makes the match cover a whole line.
    QVERIFY(card.contains("\r\nN:C\\,D;A\\;B;;;\r\n"));
    QVERIFY(card.contains("\r\nFN:A\\;B C\\,D\r\n"));
    // In the C++ literals each backslash is doubled: the note is x, backslash, y, line break, z.
    // The card holds two backslashes for the one, and a backslash followed by the letter n for the
    // line break.
    QVERIFY(card.contains("\r\nNOTE:x\\\\y\\nz\r\n"));
}

void TestVCard::foldsLongLinesWithoutSplittingACharacter()
{
    // 50 euro signs are 150 octets in UTF-8.
    const QString note(50, QChar(0x20AC));
    const QByteArray card = cardOf(entry(QStringLiteral("ANNA"), {}, {}, {}, note));
    const QList<QByteArray> lines = card.split('\n');
    QByteArray unfolded;
    for (QByteArray line : lines) {
        QVERIFY(line.isEmpty() || line.endsWith('\r'));
        // The split at \n leaves a \r on each line, which must go before measuring because the
        // limit of 75 octets excludes the line break. The empty piece after the final \n has
        // nothing to chop.
        line.chop(line.isEmpty() ? 0 : 1);
        QVERIFY2(line.size() <= 75, line.constData());
        // Decoding replaces a broken UTF-8 sequence with U+FFFD, so encoding again gives different
        // bytes if a fold fell inside a character.
        QVERIFY(QString::fromUtf8(line).toUtf8() == line); // no character cut in two
        // Undoes the folding: a leading space marks a continuation and is dropped, and any other
        // line starts anew after a \n.
        unfolded += line.startsWith(' ') ? line.mid(1) : "\n" + line;
    }
    QVERIFY(unfolded.contains("\nNOTE:" + note.toUtf8() + "\n"));
    // Unfolded, the card has six lines (BEGIN, VERSION, N, FN, NOTE, END), and the split adds an
    // empty seventh piece. More than seven therefore proves that folding took place.
    QVERIFY(lines.size() > 7);
}

void TestVCard::reportsControlCharacters()
{
    EntryRecord record = entry(QStringLiteral("ANNA"));
    // The letter after \x01 must not be a hex digit, or the compiler would read it as part of the
    // escape. The control character becomes a space in the card, while the tab stays.
    record.setBytes(Field::Comments, QByteArray("a\x01z\tq"));
    QByteArray card;
    QCOMPARE(VCardWriter::appendCard(card, record), QList<Field>{Field::Comments});
    QVERIFY(card.contains("\r\nNOTE:a z\tq\r\n"));
    // The same array is reused, yet the result is empty: the returned list covers only the record
    // of this call, not the cards appended before.
    QCOMPARE(VCardWriter::appendCard(card, entry(QStringLiteral("BO"))), QList<Field>());
}

// RFC 2426, section 7: two cards without N, a folded ADR, several TELs.
void TestVCard::readsTheRfc2426Examples()
{
    // Unfolding removes the line break and one space. The second line of NOTE starts with two
    // spaces, so one survives and separates "1715" from "EST". The empty lines between the cards
    // must be accepted too.
    const QByteArray content = crlf("BEGIN:vCard\n"
                                    "VERSION:3.0\n"
                                    "FN:Frank Dawson\n"
                                    "ORG:Lotus Development Corporation\n"
                                    "ADR;TYPE=WORK,POSTAL,PARCEL:;;6544 Battleford Drive\n"
                                    " ;Raleigh;NC;27613-3502;U.S.A.\n"
                                    "TEL;TYPE=VOICE,MSG,WORK:+1-919-676-9515\n"
                                    "TEL;TYPE=FAX,WORK:+1-919-676-9564\n"
                                    "EMAIL;TYPE=INTERNET,PREF:Frank_Dawson@Lotus.com\n"
                                    "EMAIL;TYPE=INTERNET:fdawson@earthlink.net\n"
                                    "URL:http://home.earthlink.net/~fdawson\n"
                                    "END:vCard\n"
                                    "\n"
                                    "\n"
                                    "BEGIN:vCard\n"
                                    "VERSION:3.0\n"
                                    "FN:Tim Howes\n"
                                    "ORG:Netscape Communications Corp.\n"
                                    "ADR;TYPE=WORK:;;501 E. Middlefield Rd.;Mountain View;\n"
                                    " CA; 94043;U.S.A.\n"
                                    "TEL;TYPE=VOICE,MSG,WORK:+1-415-937-3419\n"
                                    "TEL;TYPE=FAX,WORK:+1-415-528-4164\n"
                                    "EMAIL;TYPE=INTERNET:howes@netscape.com\n"
                                    "NOTE:This fax number is operational 0800 to 1715\n"
                                    "  EST\\, Mon-Fri.\n"
                                    "END:vCard\n");
    const ReadResult result = VCardReader::read(content);
    // A failed QCOMPARE leaves the test function, so a refused file shows its message here and the
    // entries below are not indexed.
    QCOMPARE(result.error, QString());
    QCOMPARE(result.entries.size(), std::size_t(2));
    const EntryTexts &frank = result.entries[0];
    // Without N, the name and surname come from the two words of FN.
    QCOMPARE(frank[Field::Name], QStringLiteral("Frank"));
    QCOMPARE(frank[Field::Surname], QStringLiteral("Dawson"));
    QCOMPARE(frank[Field::Phone1], QStringLiteral("+1-919-676-9515"));
    QCOMPARE(frank[Field::Phone2], QStringLiteral("+1-919-676-9564"));
    QCOMPARE(frank[Field::Comments], QString());
    const EntryTexts &tim = result.entries[1];
    QCOMPARE(tim[Field::Name], QStringLiteral("Tim"));
    QCOMPARE(tim[Field::Surname], QStringLiteral("Howes"));
    QCOMPARE(tim[Field::Phone2], QStringLiteral("+1-415-528-4164"));
    QCOMPARE(tim[Field::Comments], QStringLiteral("This fax number is operational 0800 to 1715 EST, Mon-Fri."));
}

// RFC 6350, section 8: vCard 4.0 with N, quoted TYPE lists and tel: URIs.
void TestVCard::readsTheRfc6350Example()
{
    const QByteArray content = crlf("BEGIN:VCARD\n"
                                    "VERSION:4.0\n"
                                    "FN:Simon Perreault\n"
                                    "N:Perreault;Simon;;;ing. jr,M.Sc.\n"
                                    "BDAY:--0203\n"
                                    "ANNIVERSARY:20090808T1430-0500\n"
                                    "GENDER:M\n"
                                    "LANG;PREF=1:fr\n"
                                    "LANG;PREF=2:en\n"
                                    "ORG;TYPE=work:Viagenie\n"
                                    "ADR;TYPE=work:;Suite D2-630;2875 Laurier;\n"
                                    " Quebec;QC;G1V 2M2;Canada\n"
                                    "TEL;VALUE=uri;TYPE=\"work,voice\";PREF=1:tel:+1-418-656-9254;ext=102\n"
                                    "TEL;VALUE=uri;TYPE=\"work,cell,voice,video,text\":tel:+1-418-262-6501\n"
                                    "EMAIL;TYPE=work:simon.perreault@viagenie.ca\n"
                                    "GEO;TYPE=work:geo:46.772673,-71.282945\n"
                                    "KEY;TYPE=work;VALUE=uri:\n"
                                    " http://www.viagenie.ca/simon.perreault/simon.asc\n"
                                    "TZ:-0500\n"
                                    "URL;TYPE=home:http://nomis80.org\n"
                                    "END:VCARD\n");
    const ReadResult result = VCardReader::read(content);
    QCOMPARE(result.error, QString());
    QCOMPARE(result.entries.size(), std::size_t(1));
    const EntryTexts &simon = result.entries[0];
    QCOMPARE(simon[Field::Name], QStringLiteral("Simon"));
    QCOMPARE(simon[Field::Surname], QStringLiteral("Perreault"));
    // The tel: scheme is removed, but the extension after the semicolon remains part of the
    // number.
    QCOMPARE(simon[Field::Phone1], QStringLiteral("+1-418-656-9254;ext=102"));
    // The card has a second TEL, but it is not a fax number, so it does not move into the second
    // phone field.
    QCOMPARE(simon[Field::Phone2], QString());

    QStringList notes;
    const EntryRecord record = fitIntoRecord(simon, notes);
    // The number has 15 characters and ";ext=102" adds 8, which makes 23. Cutting to 20 keeps
    // "+1-418-656-9254;ext=" and adds one message to notes.
    QCOMPARE(record.text(Field::Phone1), QStringLiteral("+1-418-656-9254;ext="));
    QCOMPARE(notes, QStringList{QStringLiteral("phone1: 23 characters, cut to 20")});
}

void TestVCard::readsGroupsParametersAndLetterCase()
{
    // The lines end in a bare \n on purpose, without crlf. The fax number comes before the other
    // one and has "fax" as a parameter without TYPE=, so the result shows that the type, not the
    // order, picks the phone field.
    const QByteArray content = "begin:vcard\nversion:3.0\nitem1.n:Berg;Anna\nitem2.tel;fax:555-2\n"
                               "Tel;Type=Home:555-1\nnote:hi\nend:vcard\n";
    const ReadResult result = VCardReader::read(content);
    QCOMPARE(result.error, QString());
    QCOMPARE(result.entries.size(), std::size_t(1));
    QCOMPARE(result.entries[0][Field::Name], QStringLiteral("Anna"));
    QCOMPARE(result.entries[0][Field::Surname], QStringLiteral("Berg"));
    QCOMPARE(result.entries[0][Field::Phone1], QStringLiteral("555-1"));
    QCOMPARE(result.entries[0][Field::Phone2], QStringLiteral("555-2"));
    QCOMPARE(result.entries[0][Field::Comments], QStringLiteral("hi"));
}

void TestVCard::refusesInvalidFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("error");
    const QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anna Berg\r\nEND:VCARD\r\n";
    QTest::newRow("empty") << QByteArray() << QStringLiteral("the file holds no vCard");
    QTest::newRow("CSV instead") << QByteArray("name,surname\r\n")
                                 << QStringLiteral("line 1: not a vCard content line (NAME:value)");
    QTest::newRow("property before BEGIN")
        << QByteArray("FN:Anna\r\n") + card << QStringLiteral("line 1: FN outside a vCard (BEGIN:VCARD expected)");
    QTest::newRow("END missing") << card + "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bo\r\n"
                                 << QStringLiteral("the last vCard has no END:VCARD");
    QTest::newRow("BEGIN inside a card") << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nBEGIN:VCARD\r\n")
                                         << QStringLiteral("line 3: BEGIN:VCARD inside a vCard that has not ended");
    QTest::newRow("version 2.1") << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Anna\r\nEND:VCARD\r\n")
                                 << QStringLiteral("line 2: vCard version 2.1 is not supported (3.0 and 4.0 are)");
    // A missing property can only be known once the card closes, so the message names the line of
    // END and also the line where the card started.
    QTest::newRow("no version") << QByteArray("BEGIN:VCARD\r\nFN:Anna\r\nEND:VCARD\r\n")
                                << QStringLiteral("line 3: the vCard that starts on line 1 has no VERSION");
    QTest::newRow("neither N nor FN") << card + "BEGIN:VCARD\r\nVERSION:3.0\r\nTEL:1\r\nEND:VCARD\r\n"
                                      << QStringLiteral("line 8: the vCard that starts on line 5 has neither N nor FN");
    // The byte e9 announces a three-byte UTF-8 sequence, but the letter r follows, so the text
    // cannot be decoded.
    QTest::newRow("not UTF-8") << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:B\xe9rg\r\nEND:VCARD\r\n")
                               << QStringLiteral("the file is not valid UTF-8 text");
}

// Runs once for each row; the names given to QFETCH must match the columns added in
// refusesInvalidFiles_data.
void TestVCard::refusesInvalidFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, error);
    const ReadResult result = VCardReader::read(content);
    QCOMPARE(result.error, error);
    // Holds even for rows where a complete card precedes the bad one: a refused file yields no
    // entries at all.
    QVERIFY(result.entries.empty());
}

void TestVCard::roundTripKeepsEveryValue()
{
    // The values cover characters beyond ASCII, outer spaces, the escaped characters, a line break
    // and a note long enough to fold. The last record has two words in both name and surname, a
    // split that FN alone could not tell but N preserves.
    QList<EntryRecord> records = {
        entry(QStringLiteral("Søren"), QStringLiteral("Ærø"), QStringLiteral("+45 1"), {}, QStringLiteral("12 € ±")),
        entry(QStringLiteral(" Anna "), QStringLiteral("O'Brien, jr."), {}, QStringLiteral("a;b"),
            QStringLiteral("back\\slash\nnew line")),
        entry(QStringLiteral("ZOË"), QStringLiteral("Œuvre"), QStringLiteral("‰"), QStringLiteral("…"),
            QString(50, QChar(0x20AC))),
        entry(QStringLiteral("Jean Paul"), QStringLiteral("Marie Claire")),
    };
    QByteArray cards;
    // All cards go into one array, so the reader must also separate them and keep their number.
    for (const EntryRecord &record : records)
        VCardWriter::appendCard(cards, record);
    const ReadResult result = VCardReader::read(cards);
    verifyReadGivesBack(result, records);
}

// The guiless variant runs the tests with a QCoreApplication, so no display is needed. The moc
// include below is required because a class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestVCard)
#include "test_vcard.moc"
