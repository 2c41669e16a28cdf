/*
 * Checks contacts as vCards in both directions. Writing tests send an EntryRecord through
 * VCardWriter::appendCard and compare the bytes; reading tests hand card text to VCardReader::read
 * and compare the field texts, the notes and the error. Some tests go one layer down to
 * parseVCards, to see properties, line numbers and offsets that the finished entries no longer
 * show. The last test joins the directions by reading back what was just written. Tests share no
 * state, so each can run alone.
 */
#include "RoundTrip.h"
#include "contacts/EntryFitting.h"
#include "contacts/vcard/CardEntry.h"
#include "contacts/vcard/VCardParser.h"
#include "contacts/vcard/VCardReader.h"
#include "contacts/vcard/VCardWriter.h"
#include "support/RecordFixture.h"

#include <QtTest>

using namespace telkaro;
using namespace telkaro::testing;
using namespace telkaro::contacts;

namespace {

// The fixed UID makes the output the same on each run, so whole cards can be compared. The list of
// altered fields that appendCard returns is dropped here; reportsControlCharacters() looks at it.
QByteArray cardOf(const EntryRecord &record)
{
    QByteArray card;
    VCardWriter::appendCard(card, record, "u1");
    return card;
}

// Takes its text by value because replace() changes it in place. The text must have bare line
// feeds, since an existing CRLF would turn into CR CR LF.
QByteArray crlf(QByteArray text) { return text.replace("\n", "\r\n"); }

// "Name/Surname" of each entry read.
QStringList namesOf(const ReadResult &result)
{
    // The slash is written even when a part is empty, so "test/" is a name without a surname.
    // Entries stay in the order they were read.
    QStringList names;
    for (const ReadEntry &entry : result.entries)
        names.append(entry.texts[Field::Name] + QLatin1Char('/') + entry.texts[Field::Surname]);
    return names;
}

} // namespace

// Three kinds of message are kept apart: result.error says that nothing could be read,
// result.notes concerns the file and its lines, and the notes of an entry tell what of its card
// was not stored. A problem reported in the wrong place fails these tests.
class TestVCard : public QObject
{
    Q_OBJECT

private slots:
    void writesOneCardPerEntry();
    void leavesOutEmptyProperties();
    void escapesTextValues();
    void undoesTheEscapesOfTextValues_data();
    void undoesTheEscapesOfTextValues();
    void tellsWhereTheLineThatEndsACardStarts_data();
    void tellsWhereTheLineThatEndsACardStarts();
    void foldsLongLinesWithoutSplittingACharacter();
    void foldsALineThatIsNoUtf8();
    void reportsControlCharacters();
    void readsTheRfc2426Examples();
    void readsTheRfc6350Example();
    void readsGroupsParametersAndLetterCase();
    void refusesFilesWithoutCards_data();
    void refusesFilesWithoutCards();
    void skipsWhatItCannotReadAndSaysSo_data();
    void skipsWhatItCannotReadAndSaysSo();
    void readsVCard21();
    void unfoldsBytesBeforeDecoding();
    void takesTheNameFromFnWhenNGivesNone_data();
    void takesTheNameFromFnWhenNGivesNone();
    void storesTheTwoMostUsefulNumbersAndNamesTheRest_data();
    void storesTheTwoMostUsefulNumbersAndNamesTheRest();
    void namesTheNotesNotStored();
    void keepsEveryPropertyOfACard();
    void roundTripKeepsEveryValue();
};

void TestVCard::writesOneCardPerEntry()
{
    const EntryRecord record = entry(QStringLiteral("Søren"), QStringLiteral("KIERKEGAARD"), QStringLiteral("+45 3312"),
        QStringLiteral("+45 3313"), QStringLiteral("costs 12 €"));
    // The whole card is compared, so the order of the properties counts too. N has the surname
    // first and five parts, the last three empty, while FN has the name first. PHONE1 becomes a
    // home number and PHONE2 a fax, the types the reader sorts by.
    QCOMPARE(cardOf(record),
        crlf("BEGIN:VCARD\n"
             "VERSION:3.0\n"
             "N:KIERKEGAARD;S\xc3\xb8ren;;;\n"
             "FN:S\xc3\xb8ren KIERKEGAARD\n"
             "TEL;TYPE=home,voice:+45 3312\n"
             "TEL;TYPE=fax:+45 3313\n"
             "NOTE:costs 12 \xe2\x82\xac\n"
             "UID:u1\n"
             "END:VCARD\n"));
}

void TestVCard::leavesOutEmptyProperties()
{
    // N keeps the blanks around the name so that reading gives back the same value; FN, meant for
    // display, is trimmed. N starts with a semicolon because the surname is empty, and unused
    // phones and comments leave no line behind.
    QCOMPARE(cardOf(entry(QStringLiteral("  ANNA "))),
        crlf("BEGIN:VCARD\nVERSION:3.0\nN:;  ANNA ;;;\nFN:ANNA\nUID:u1\nEND:VCARD\n"));
}

void TestVCard::escapesTextValues()
{
    const EntryRecord record = entry(QStringLiteral("A;B"), QStringLiteral("C,D"), {}, {}, QStringLiteral("x\\y\nz"));
    const QByteArray card = cardOf(record);
    // A semicolon inside a name must be escaped or a reader would take it as the border between
    // two parts of N; the semicolons that are borders stay bare. The CRLF at both ends makes the
    // test cover the whole line.
    QVERIFY(card.contains("\r\nN:C\\,D;A\\;B;;;\r\n"));
    QVERIFY(card.contains("\r\nFN:A\\;B C\\,D\r\n"));
    // A real line break would end the property, so it is written as a backslash and an n, and the
    // backslash already in the text is doubled to stay distinct from that.
    QVERIFY(card.contains("\r\nNOTE:x\\\\y\\nz\r\n"));
}

void TestVCard::undoesTheEscapesOfTextValues_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("no escape") << QByteArray("plain text") << QStringLiteral("plain text");
    // A small and a capital n both mean a line break, and an escaped colon is read as a plain
    // colon.
    QTest::newRow("each escape") << QByteArray("a\\,b\\;c\\:d\\\\e\\nf\\Ng") << QStringLiteral("a,b;c:d\\e\nf\ng");
    QTest::newRow("at both ends") << QByteArray("\\nmiddle\\,") << QStringLiteral("\nmiddle,");
    // The bytes are x, two backslashes, n, y. Read from the left, the pair gives one backslash and
    // the n is a plain letter; replacing backslash-n first would produce a line break instead.
    QTest::newRow("a backslash escaped before n") << QByteArray("x\\\\ny") << QStringLiteral("x\\ny");
    // The backslash is kept along with the t, so an escape nobody defined loses nothing.
    QTest::newRow("an unknown escape stays") << QByteArray("x\\ty") << QStringLiteral("x\\ty");
    QTest::newRow("a backslash at the end stays") << QByteArray("x\\") << QStringLiteral("x\\");
    // The value is 6002 bytes on one unfolded line: long stretches around a single escape must
    // arrive whole, and a reader may not rely on lines having been folded.
    QTest::newRow("a long run between escapes")
        << QByteArray(3000, 'r') + "\\n" + QByteArray(3000, 's') << QString(3000, u'r') + u'\n' + QString(3000, u's');
}

void TestVCard::undoesTheEscapesOfTextValues()
{
    QFETCH(QByteArray, value);
    QFETCH(QString, text);
    // The value is put into the smallest card that parses. VERSION goes into the card's version
    // and not among its properties, so NOTE is the first property.
    const VCardParse parse = parseVCards("BEGIN:VCARD\r\nVERSION:3.0\r\nNOTE:" + value + "\r\nEND:VCARD\r\n");
    QCOMPARE(parse.cards.size(), 1);
    QCOMPARE(parse.cards.first().properties.first().text(), text);
}

void TestVCard::tellsWhereTheLineThatEndsACardStarts_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("endLine"); // the text from where the first card ends
    // This start of a card has no END on purpose; the rows add their own way of ending it.
    const QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anna\r\n";
    QTest::newRow("END:VCARD") << card + "END:VCARD\r\n" << QByteArray("END:VCARD\r\n");
    QTest::newRow("lines ended by LF") << QByteArray("BEGIN:VCARD\nFN:Anna\nEND:VCARD\n") << QByteArray("END:VCARD\n");
    // The three pieces unfold to END:VCARD. The place wanted is that of the first piece in the
    // text as it stands, not a place in the unfolded line.
    QTest::newRow("END folded") << card + "EN\r\n D:VC\r\n\tARD\r\n" << QByteArray("EN\r\n D:VC\r\n\tARD\r\n");
    // Blank lines before END still belong to the card. Those after it, even with a vertical tab or
    // a form feed, are part of the rest and must not move the place.
    QTest::newRow("blank lines before and after END") << card + "\r\n \r\nEND:VCARD\r\n\v\r\n\f\r\n\r\n"
                                                      << QByteArray("END:VCARD\r\n\v\r\n\f\r\n\r\n");
    // The note's fold makes the physical lines outnumber the logical ones just before END, and END
    // itself has no line break after it.
    QTest::newRow("a value folded into END's line") << card + "NOTE:a\r\n b\r\nEND:VCARD" << QByteArray("END:VCARD");
    QTest::newRow("after a byte-order mark") << "\xEF\xBB\xBF" + card + "END:VCARD\r\n" << QByteArray("END:VCARD\r\n");
    // Without an END the card stops where the next one begins, so the place is that of the second
    // BEGIN.
    QTest::newRow("ended by the next BEGIN") << card + "BEGIN:VCARD\r\nFN:Bo\r\nEND:VCARD\r\n"
                                             << QByteArray("BEGIN:VCARD\r\nFN:Bo\r\nEND:VCARD\r\n");
    // Nothing ends the card but the text itself: endAt equals the length, and what follows it is
    // empty.
    QTest::newRow("ended by the end of the text") << card + "NOTE:last" << QByteArray();
}

void TestVCard::tellsWhereTheLineThatEndsACardStarts()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, endLine);
    // parseVCards gets the text with its byte-order mark, if it has one; the check below removes
    // the mark itself before it counts.
    const VCardParse parse = parseVCards(text);
    QVERIFY(!parse.cards.isEmpty());
    // Counted as the properties' places are: after a byte-order mark.
    const QByteArrayView read = QByteArrayView(text).sliced(text.startsWith("\xEF\xBB\xBF") ? 3 : 0);
    // Comparing the rest of the text instead of a number shows on failure where the place fell. An
    // endAt equal to the length is valid here and gives an empty rest.
    QCOMPARE(read.sliced(parse.cards.first().endAt), QByteArrayView(endLine));
}

void TestVCard::foldsLongLinesWithoutSplittingACharacter()
{
    // 50 euro signs are 150 octets in UTF-8.
    const QString note(50, QChar(0x20AC));
    // With NOTE: in front the line has 155 octets, so it needs more than one fold at 75.
    const QByteArray card = cardOf(entry(QStringLiteral("ANNA"), {}, {}, {}, note));
    const QList<QByteArray> lines = card.split('\n');
    QByteArray unfolded;
    for (QByteArray line : lines) {
        QVERIFY(line.isEmpty() || line.endsWith('\r'));
        // Splitting at the line feed leaves the CR on each piece and an empty piece after the last
        // break. The CR goes first because the limit of 75 counts octets without the line break.
        line.chop(line.isEmpty() ? 0 : 1);
        QVERIFY2(line.size() <= 75, line.constData());
        // A character cut in two decodes to replacement characters, and encoding those again gives
        // other bytes than the line had.
        QVERIFY(QString::fromUtf8(line).toUtf8() == line); // no character cut in two
        // A leading blank marks a continuation and belongs to the fold, so it is removed when
        // joining. Other lines get a line feed in front, which lets the check below find NOTE at
        // the start of a line.
        unfolded += line.startsWith(' ') ? line.mid(1) : "\n" + line;
    }
    QVERIFY(unfolded.contains("\nNOTE:" + note.toUtf8() + "\n"));
    QVERIFY(lines.size() > 7);
}

void TestVCard::foldsALineThatIsNoUtf8()
{
    // Bytes that never start a character gave the fold no place to cut.
    const QByteArray line = "X:" + QByteArray(200, '\xb4');
    // The fold is called directly with 202 bytes. It has to cut within 75 octets even where it
    // finds no start of a character, and it may neither drop nor add a byte.
    QByteArray out;
    appendFoldedLine(out, line);
    QVERIFY(out.endsWith("\r\n"));
    // The last CRLF is taken off first, so that the split leaves no empty piece at the end.
    const QList<QByteArray> physical = out.chopped(2).split('\n');
    QByteArray unfolded;
    for (const QByteArray &part : physical) {
        const QByteArray text = part.endsWith('\r') ? part.chopped(1) : part;
        QVERIFY(text.size() <= 75);
        // The first piece is taken whole; later ones lose the one blank the fold put before them.
        unfolded += unfolded.isEmpty() ? text : text.sliced(1);
    }
    QCOMPARE(unfolded, line);
}

void TestVCard::reportsControlCharacters()
{
    EntryRecord record = entry(QStringLiteral("ANNA"));
    // The value is set as bytes to get the control character into the record. It is written as a
    // blank, since it has no place in a card, while the tab is kept.
    record.setBytes(Field::Comments, QByteArray("a\x01z\tq"));
    QByteArray card;
    QCOMPARE(VCardWriter::appendCard(card, record, "u1"), QList<Field>{Field::Comments});
    QVERIFY(card.contains("\r\nNOTE:a z\tq\r\n"));
    // The second card is appended to the same array, yet the list is empty: it covers the record
    // just written and does not carry over the comments reported before.
    QCOMPARE(VCardWriter::appendCard(card, entry(QStringLiteral("BO")), "u2"), QList<Field>());
}

// RFC 2426, section 7: two cards without N, a folded ADR, several TELs.
void TestVCard::readsTheRfc2426Examples()
{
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
    // Lines that have no field here, such as ADR, EMAIL or URL, are no error; they are passed
    // over.
    QCOMPARE(result.error, QString());
    QCOMPARE(result.entries.size(), std::size_t(2));
    const EntryTexts &frank = result.entries[0].texts;
    // The card has no N, so FN is split at the blank into name and surname.
    QCOMPARE(frank[Field::Name], QStringLiteral("Frank"));
    QCOMPARE(frank[Field::Surname], QStringLiteral("Dawson"));
    QCOMPARE(frank[Field::Phone1], QStringLiteral("+1-919-676-9515"));
    // The fax goes to PHONE2 and the voice number to PHONE1, the same places the writer gives
    // these types.
    QCOMPARE(frank[Field::Phone2], QStringLiteral("+1-919-676-9564"));
    QCOMPARE(frank[Field::Comments], QString());
    const EntryTexts &tim = result.entries[1].texts;
    QCOMPARE(tim[Field::Name], QStringLiteral("Tim"));
    QCOMPARE(tim[Field::Surname], QStringLiteral("Howes"));
    QCOMPARE(tim[Field::Phone2], QStringLiteral("+1-415-528-4164"));
    // The continuation starts with two blanks: the first belongs to the fold, the second to the
    // text between 1715 and EST. The escaped comma loses its backslash.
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
    const EntryTexts &simon = result.entries[0].texts;
    QCOMPARE(simon[Field::Name], QStringLiteral("Simon"));
    QCOMPARE(simon[Field::Surname], QStringLiteral("Perreault"));
    // The tel: scheme is removed and the ext parameter becomes " x102" behind the number, a form
    // that can be stored in a phone field.
    QCOMPARE(simon[Field::Phone1], QStringLiteral("+1-418-656-9254 x102"));
    QCOMPARE(simon[Field::Phone2], QStringLiteral("+1-418-262-6501"));
    // N has five parts and a record keeps two, so the suffix is named in a note instead of being
    // lost silently.
    QCOMPARE(result.entries[0].notes, QStringList{QStringLiteral("name parts not stored: suffix ing. jr,M.Sc.")});

    QStringList notes;
    // Fitting reports through the list it is given. The number with its extension has 20
    // characters and goes in uncut, so the list stays empty.
    const EntryRecord record = fitIntoRecord(simon, notes);
    QCOMPARE(record.text(Field::Phone1), QStringLiteral("+1-418-656-9254 x102"));
    QCOMPARE(notes, QStringList());
}

void TestVCard::readsGroupsParametersAndLetterCase()
{
    // Lines end with a bare LF, names are in mixed case, and the groups item1 and item2 stand
    // before two of them. The fax comes first in the file and has to end up in PHONE2 all the
    // same.
    const QByteArray content = "begin:vcard\nversion:3.0\nitem1.n:Berg;Anna\nitem2.tel;fax:555-2\n"
                               "Tel;Type=Home:555-1\nnote:hi\nend:vcard\n";
    const ReadResult result = VCardReader::read(content);
    QCOMPARE(result.error, QString());
    QCOMPARE(result.entries.size(), std::size_t(1));
    QCOMPARE(result.entries[0].texts[Field::Name], QStringLiteral("Anna"));
    QCOMPARE(result.entries[0].texts[Field::Surname], QStringLiteral("Berg"));
    QCOMPARE(result.entries[0].texts[Field::Phone1], QStringLiteral("555-1"));
    QCOMPARE(result.entries[0].texts[Field::Phone2], QStringLiteral("555-2"));
    QCOMPARE(result.entries[0].texts[Field::Comments], QStringLiteral("hi"));
}

void TestVCard::refusesFilesWithoutCards_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("CSV instead") << QByteArray("name,surname\r\nAnna,Berg\r\n");
    // An END without a BEGIN closes nothing, so the file counts as one without cards.
    QTest::newRow("only an END") << QByteArray("END:VCARD\r\n");
}

void TestVCard::refusesFilesWithoutCards()
{
    QFETCH(QByteArray, content);
    const ReadResult result = VCardReader::read(content);
    // A file without cards is an error and not a result with no entries, so a caller can tell the
    // wrong kind of file from an empty list.
    QCOMPARE(result.error, QStringLiteral("the file holds no vCard"));
    QVERIFY(result.entries.empty());
}

void TestVCard::skipsWhatItCannotReadAndSaysSo_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("notes");
    // A sound card of four lines. Joined to a damaged one, it shows that reading goes on past the
    // damage, and its length fixes the line numbers in the notes.
    const QByteArray anna = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Berg;Anna\r\nEND:VCARD\r\n";
    // Lines are counted from 1: BEGIN, VERSION and N come first, so the bad line is the fourth.
    // Its card is kept with the name it had.
    QTest::newRow("a line without a colon")
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Alm;Bo\r\nthis is no property\r\nEND:VCARD\r\n") + anna
        << QStringList{"Bo/Alm", "Anna/Berg"} << QStringList{"line 4: not a vCard property (NAME:value), skipped"};
    QTest::newRow("a property before BEGIN") << QByteArray("FN:Lost\r\n") + anna << QStringList{"Anna/Berg"}
                                             << QStringList{"line 1: FN outside a vCard, skipped"};
    QTest::newRow("END missing at the end of the file")
        << anna + "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Alm;Bo\r\n"
        << QStringList{"Anna/Berg", "Bo/Alm"}
        << QStringList{"line 5: the vCard has no END:VCARD; read to the end of the file"};
    // Two lines matter here: 4, where the next BEGIN cuts the card off, and 1, where that card
    // started.
    QTest::newRow("END missing before the next card")
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Alm;Bo\r\n") + anna << QStringList{"Bo/Alm", "Anna/Berg"}
        << QStringList{"line 4: the vCard of line 1 has no END:VCARD; it ends here"};
    // One note covers both cards, so a large file without versions does not bury its other notes.
    // The third card has a VERSION and is not counted.
    QTest::newRow("no VERSION, said once")
        << QByteArray("BEGIN:VCARD\nN:Alm;Bo\nEND:VCARD\nBEGIN:VCARD\nFN:Cleo Dahl\nEND:VCARD\n") + anna
        << QStringList{"Bo/Alm", "Cleo/Dahl", "Anna/Berg"}
        << QStringList{"2 vCards have no VERSION line (the first on line 1); read as vCard 3.0"};
    QTest::newRow("an unknown version") << QByteArray("BEGIN:VCARD\nVERSION:5.0\nN:Alm;Bo\nEND:VCARD\n")
                                        << QStringList{"Bo/Alm"}
                                        << QStringList{"line 1: vCard version 5.0 is not known; read as 4.0"};
    // The byte E9 followed by r is no valid UTF-8 sequence, but in Windows-1252 it is é. The whole
    // file is then read that way and the note says so.
    QTest::newRow("not UTF-8: Windows-1252")
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:B\xe9rg;Ren\xe9\r\nEND:VCARD\r\n") << QStringList{"René/Bérg"}
        << QStringList{"the file is not valid UTF-8; read as Windows-1252 (--encoding names another)"};
}

void TestVCard::skipsWhatItCannotReadAndSaysSo()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, names);
    QFETCH(QStringList, notes);
    const ReadResult result = VCardReader::read(content);
    QCOMPARE(result.error, QString());
    QCOMPARE(namesOf(result), names);
    QCOMPARE(result.notes, notes);
}

// vCard 2.1 as phones write it: bare types, quoted-printable with soft line
// breaks, CHARSET, and a photo in base64 whose lines carry no indent.
void TestVCard::readsVCard21()
{
    // The bytes FC are ü in ISO-8859-1, so this file is no valid UTF-8 as a whole; the CHARSET of
    // each property decides. A C++ hex escape takes in all hex digits behind it, so a letter from
    // a to f right after one would need the literal split.
    const QByteArray content = "BEGIN:VCARD\r\n"
                               "VERSION:2.1\r\n"
                               "N;CHARSET=ISO-8859-1:M\xfcller;J\xfcrgen;;;\r\n"
                               "TEL;CELL;PREF:+49 170 1\r\n"
                               "TEL;WORK;VOICE:+49 30 2\r\n"
                               "NOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:Gr=C3=BC=C3=9Fe aus =\r\n"
                               "Berlin=0D=0Aund Bonn\r\n"
                               "PHOTO;ENCODING=BASE64;TYPE=JPEG:/9j/4AAQSkZJRgABAQ\r\n"
                               "AAAQABAAD/2wBDAAMCAgMCAgMDAwMEAwMEBQgFBQQEBQoHBwYIDAoMDAsK\r\n"
                               "\r\n"
                               "END:VCARD\r\n";
    const ReadResult result = VCardReader::read(content);
    QCOMPARE(result.error, QString());
    // No note may appear: neither for the bytes that are not UTF-8, since N names its charset, nor
    // for the second photo line, which has no colon and belongs to the base64 data up to the blank
    // line.
    QCOMPARE(result.notes, QStringList());
    QCOMPARE(result.entries.size(), std::size_t(1));
    const EntryTexts &card = result.entries[0].texts;
    QCOMPARE(card[Field::Name], QStringLiteral("Jürgen"));
    QCOMPARE(card[Field::Surname], QStringLiteral("Müller"));
    QCOMPARE(card[Field::Phone1], QStringLiteral("+49 170 1"));
    QCOMPARE(card[Field::Phone2], QStringLiteral("+49 30 2"));
    // The = at the line's end joins the two lines without adding anything; the blank before Berlin
    // is the one in front of it. =0D=0A is part of the value and stays a CR LF.
    QCOMPARE(card[Field::Comments], QStringLiteral("Grüße aus Berlin\r\nund Bonn"));
}

// RFC 6350, 3.2: a line may be folded inside a multi-octet character.
void TestVCard::unfoldsBytesBeforeDecoding()
{
    // The two bytes of the first ü, C3 and BC, stand on different lines. The second fold uses a
    // tab, which is removed just like a blank.
    const QByteArray content
        = "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:J\xc3\r\n \xbcrgen M\xc3\xbc\r\n\tller\r\nEND:VCARD\r\n";
    const ReadResult result = VCardReader::read(content);
    // Checking for UTF-8 before unfolding would find a broken character and bring the note about
    // Windows-1252.
    QCOMPARE(result.notes, QStringList());
    QCOMPARE(namesOf(result), QStringList{"Jürgen/Müller"});
}

void TestVCard::takesTheNameFromFnWhenNGivesNone_data()
{
    QTest::addColumn<QByteArray>("properties");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("notes");
    const QString fromFn = QStringLiteral("no given name; name and surname taken from FN");
    // An N whose parts are all empty counts as no name, so FN is split at its blank instead.
    QTest::newRow("empty N") << QByteArray("N:;;;;\nFN:The Company\n") << QStringLiteral("The/Company")
                             << QStringList{fromFn};
    // FN is a single word here, so it becomes the name and the surname stays empty, although N had
    // it as the surname.
    QTest::newRow("a surname only, FN the same")
        << QByteArray("N:test;;;;\nFN:test\n") << QStringLiteral("test/") << QStringList{fromFn};
    QTest::newRow("a surname only, FN in full")
        << QByteArray("N:Berg;;;;\nFN:Anna Berg\n") << QStringLiteral("Anna/Berg") << QStringList{fromFn};
    // ORG is the last source tried, and its first part alone is used: Sales is a department.
    QTest::newRow("no N, no FN, ORG") << QByteArray("ORG:Acme;Sales\n") << QStringLiteral("Acme/")
                                      << QStringList{QStringLiteral("no given name; name and surname taken from ORG")};
    // The family name moves into the name field, because a record with a blank name would count as
    // deleted.
    QTest::newRow("a surname, nothing else") << QByteArray("N:Berg;;;;\n") << QStringLiteral("Berg/")
                                             << QStringList{QStringLiteral("only a family name, stored as the name")};
    // A given name in N settles the matter, so FN is not split, and the three parts without a
    // field are listed in one note.
    QTest::newRow("name parts") << QByteArray("N:Berg;Anna;Maria;Dr.;PhD\nFN:Dr. Anna Maria Berg PhD\n")
                                << QStringLiteral("Anna/Berg")
                                << QStringList{QStringLiteral(
                                       "name parts not stored: additional names Maria, prefix Dr., suffix PhD")};
}

void TestVCard::takesTheNameFromFnWhenNGivesNone()
{
    QFETCH(QByteArray, properties);
    QFETCH(QString, name);
    QFETCH(QStringList, notes);
    const ReadResult result = VCardReader::read("BEGIN:VCARD\nVERSION:3.0\n" + properties + "END:VCARD\n");
    QCOMPARE(namesOf(result), QStringList{name});
    QCOMPARE(result.entries[0].notes, notes);
}

void TestVCard::storesTheTwoMostUsefulNumbersAndNamesTheRest_data()
{
    QTest::addColumn<QByteArray>("phones");
    QTest::addColumn<QString>("phone1");
    QTest::addColumn<QString>("phone2");
    QTest::addColumn<QStringList>("notes");
    // The cell number comes first and work 2 takes the other field. With two voice numbers at hand
    // the faxes get neither field, and the note lists the three left over with their types.
    QTest::newRow("five numbers") << QByteArray("TEL;TYPE=fax:1\nTEL;TYPE=work:2\nTEL;TYPE=home:3\n"
                                                "TEL;TYPE=cell:4\nTEL;TYPE=work,fax:5\n")
                                  << "4"
                                  << "2" << QStringList{"3 more phone numbers not stored: home 3, fax 1, work fax 5"};
    // PREF=1 goes before PREF=2, and both go before the cell number, which would otherwise rank
    // high but states no preference.
    QTest::newRow("preferred first, by PREF")
        << QByteArray("TEL;TYPE=cell:1\nTEL;PREF=2:2\nTEL;TYPE=home;PREF=1:3\n") << "3"
        << "2" << QStringList{"1 more phone number not stored: cell 1"};
    QTest::newRow("bare 2.1 types") << QByteArray("TEL;HOME:1\nTEL;CELL;PREF:2\n") << "2"
                                    << "1" << QStringList();
    // A label stands on a line of its own; the group name item1 or item2 is what ties it to its
    // TEL.
    QTest::newRow("grouped, with Apple's labels") << QByteArray(
        "item1.TEL:1\nitem1.X-ABLabel:_$!<Mobile>!$_\nitem2.TEL:2\nitem2.X-ABLabel:Boat\n"
        "TEL;TYPE=voice:3\n") << "1"
                                                  << "2" << QStringList{"1 more phone number not stored: voice 3"};
    // Both lines hold the number 1, so it is stored once, PHONE2 stays free, and no note is due
    // because nothing was lost.
    QTest::newRow("the same number twice") << QByteArray("TEL;TYPE=home:1\nTEL;TYPE=voice:1\n") << "1"
                                           << "" << QStringList();
    // PHONE1 stays empty rather than taking the fax. The writer marks PHONE2 as fax, so a record
    // with PHONE2 alone comes back with its number in the same field.
    QTest::newRow("a lone fax keeps to PHONE2") << QByteArray("TEL;TYPE=fax:9\n") << ""
                                                << "9" << QStringList();
    QTest::newRow("a tel: URI") << QByteArray("TEL;VALUE=uri:tel:+1-555\n") << "+1-555"
                                << "" << QStringList();
    // %23 is the escaped #, which gives *31#0301234. The phone-context is left out of the stored
    // text, while ext=5 is kept as x5.
    QTest::newRow("tel: URIs read as the numbers they dial") << QByteArray(
        "TEL;VALUE=uri;TYPE=cell:tel:*31%230301234;phone-context=+49\n"
        "TEL;VALUE=uri;TYPE=work:tel:+491707654321;ext=5\n") << "*31#0301234"
                                                             << "+491707654321 x5" << QStringList();
}

void TestVCard::storesTheTwoMostUsefulNumbersAndNamesTheRest()
{
    QFETCH(QByteArray, phones);
    QFETCH(QString, phone1);
    QFETCH(QString, phone2);
    QFETCH(QStringList, notes);
    // N gives both name and surname, so the entry's notes can come from the phone numbers alone.
    const ReadResult result = VCardReader::read("BEGIN:VCARD\nVERSION:3.0\nN:Berg;Anna\n" + phones + "END:VCARD\n");
    QCOMPARE(result.entries.size(), std::size_t(1));
    QCOMPARE(result.entries[0].texts[Field::Phone1], phone1);
    QCOMPARE(result.entries[0].texts[Field::Phone2], phone2);
    QCOMPARE(result.entries[0].notes, notes);
}

void TestVCard::namesTheNotesNotStored()
{
    const ReadResult result
        = VCardReader::read("BEGIN:VCARD\nVERSION:3.0\nN:Berg;Anna\nNOTE:one\nNOTE:two\\nlines\nEND:VCARD\n");
    QCOMPARE(result.entries[0].texts[Field::Comments], QStringLiteral("one"));
    // The first note is stored, and the second is quoted in the message with its line break turned
    // into a blank, so that the message stays on one line.
    QCOMPARE(result.entries[0].notes, QStringList{QStringLiteral("1 more note not stored: two lines")});
}

// A sync writes changed entries back into the cards they came from, so the
// parse keeps every property as the file held it.
void TestVCard::keepsEveryPropertyOfACard()
{
    const VCardParse parse = parseVCards("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:42\r\nN:Berg;Anna;;;\r\n"
                                         "item1.EMAIL;type=INTERNET;type=pref:anna@example.org\r\n"
                                         "TEL;TYPE=\"cell,voice\":1\r\nX-CUSTOM;X-P=a:b\\, c\r\n"
                                         "PHOTO;ENCODING=b;TYPE=JPEG:AAAA\r\n BBBB\r\nEND:VCARD\r\n");
    QCOMPARE(parse.notes, QStringList());
    QCOMPARE(parse.cards.size(), 1);
    const VCard &card = parse.cards[0];
    QCOMPARE(card.version, QStringLiteral("3.0"));
    // UID, N, EMAIL, TEL, X-CUSTOM and PHOTO make six. BEGIN, VERSION and END are not counted,
    // which matters for the indexes used below.
    QCOMPARE(card.properties.size(), 6);
    const VCardProperty &email = card.properties[2];
    QCOMPARE(email.group, QStringLiteral("item1"));
    QCOMPARE(email.name, QStringLiteral("EMAIL"));
    // Both type parameters are collected into one list, in lower case. The next property gives its
    // types as one quoted list, which is split at the comma in the same way.
    QCOMPARE(email.types(), (QStringList{"internet", "pref"}));
    QCOMPARE(email.line, 5);
    QCOMPARE(card.properties[3].types(), (QStringList{"cell", "voice"}));
    // raw keeps the escape as the file has it and text() undoes it. The value starts after the
    // first colon outside quotes, so X-P is a and the text is "b, c".
    QCOMPARE(card.properties[4].raw, QByteArray("X-CUSTOM;X-P=a:b\\, c"));
    QCOMPARE(card.properties[4].text(), QStringLiteral("b, c"));
    QVERIFY(card.properties[5].binary);
    // The fold is taken out of raw, leaving the base64 data in one piece without a blank.
    QCOMPARE(card.properties[5].raw, QByteArray("PHOTO;ENCODING=b;TYPE=JPEG:AAAABBBB"));

    const CardEntry entry = entryFromCard(card);
    // The numbers are indexes into card.properties, in the order name, surname, PHONE1, PHONE2,
    // comments. N at 1 gave both names and TEL at 3 gave PHONE1; -1 means that no property gave
    // the field.
    QCOMPARE(entry.sources, (FieldSources{1, 1, 3, -1, -1}));
}

void TestVCard::roundTripKeepsEveryValue()
{
    // The records cover what a card could lose: letters outside ASCII, blanks around a name, a
    // number in PHONE2 alone, separators and line breaks inside values, and a comment long enough
    // to fold. From FN, "Jean Paul Marie Claire" could not be split correctly, so the last one
    // depends on N.
    QList<EntryRecord> records = {
        entry(QStringLiteral("Søren"), QStringLiteral("Ærø"), QStringLiteral("+45 1"), {}, QStringLiteral("12 € ±")),
        entry(QStringLiteral(" Anna "), QStringLiteral("O'Brien, jr."), {}, QStringLiteral("a;b"),
            QStringLiteral("back\\slash\nnew line")),
        entry(QStringLiteral("ZOË"), QStringLiteral("Œuvre"), QStringLiteral("‰"), QStringLiteral("…"),
            QString(50, QChar(0x20AC))),
        entry(QStringLiteral("Jean Paul"), QStringLiteral("Marie Claire")),
    };
    QByteArray cards;
    for (const EntryRecord &record : records)
        VCardWriter::appendCard(cards, record, VCardWriter::newUid());
    // The cards stand one after another in a single text, each with a UID of its own, and are read
    // in one go, so a card that ended wrongly would also spoil the one behind it.
    const ReadResult result = VCardReader::read(cards);
    verifyReadGivesBack(result, records);
}

QTEST_GUILESS_MAIN(TestVCard)
#include "test_vcard.moc"
