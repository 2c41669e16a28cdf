// who's rule (the stored numbers that are the number asked) and search --by
// phone's (those that start with it), with a home region's dialling rules
// where they place both numbers, else by digits.
#include "contacts/phone/PhoneDigitMasks.h"
#include "contacts/phone/PhonePrefixRule.h"
#include "contacts/phone/SamePhoneRule.h"
#include "support/RecordFixture.h"

#include <QtTest>

using namespace telkaro;
using namespace telkaro::testing;
using namespace telkaro::contacts;

// Qt Test runs a slot once for each row its _data slot adds. No state is kept between runs: a run
// builds its own rule and records, so rows can be added or moved freely. A row with an empty
// region exercises the comparison by digits, a row with a region the dialling rules.
class TestPhoneRules : public QObject
{
    Q_OBJECT

private slots:
    void matches_data();
    void matches();
    void deletedEntriesAreNoEntries();
    void prefix_data();
    void prefix();
    void digitPattern_data();
    void digitPattern();
};

// The values streamed into a row must follow the order and types of the columns: region, then the
// number in the record, then the number asked, then the answer. Swapping stored and asked still
// compiles, since both are strings, and would quietly test the other direction.
void TestPhoneRules::matches_data()
{
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("found");
    // Trunk and international prefixes.
    QTest::newRow("DE trunk 0") << "DE"
                                << "(030) 1234567"
                                << "+49 30 1234567" << true;
    // The slash is a separator like the blank: the digits are 0301234567, the leading 0 is the
    // trunk prefix, and 30 1234567 is left to stand behind +49.
    QTest::newRow("DE 030/") << "DE"
                             << "030/123 45 67"
                             << "+49 30 1234567" << true;
    // The same relation with the roles exchanged: here the number asked needs the home region to
    // get its country code.
    QTest::newRow("DE asked nationally") << "DE"
                                         << "+49 30 1234567"
                                         << "030 1234567" << true;
    // 00 is Germany's international prefix, so 0049 30 1234567 is +49 30 1234567 while (030)
    // 1234567 gets there through the trunk 0.
    QTest::newRow("DE 00") << "DE"
                           << "0049 30 1234567"
                           << "(030) 1234567" << true;
    QTest::newRow("UK trunk 0") << "GB"
                                << "020 7946 0958"
                                << "+44 20 7946 0958" << true;
    QTest::newRow("FR trunk 0") << "FR"
                                << "01 23 45 67 89"
                                << "+33 1 23 45 67 89" << true;
    // In Italy the leading 0 belongs to the number. A rule that dropped it in every region would
    // make +39 6 1234 5678 of the stored text and miss +39 06 1234 5678.
    QTest::newRow("IT keeps its 0") << "IT"
                                    << "06 1234 5678"
                                    << "+39 06 1234 5678" << true;
    // The region says how a number is dialled from home, not where it must lie: 011 is the US way
    // out, and what follows is a German number.
    QTest::newRow("US 011") << "US"
                            << "011 49 30 1234567"
                            << "+49 30 1234567" << true;
    // The last seven digits agree, but both numbers carry an area code, 40 against 30, so
    // agreement at the end is not enough.
    QTest::newRow("DE another area") << "DE"
                                     << "(040) 1234567"
                                     << "+49 30 1234567" << false;
    // Read in Germany, 33-12-34-56 is a German number, so it differs from the Danish one although
    // the eight digits are the same. By digits alone the pair matches, as a row without a region
    // below shows.
    QTest::newRow("DE another country") << "DE"
                                        << "33-12-34-56"
                                        << "+45 33 12 34 56" << false;
    // The pair of the row above with Denmark as home: now the eight digits get +45 and the two are
    // one number.
    QTest::newRow("DK the same") << "DK"
                                 << "33-12-34-56"
                                 << "+45 33 12 34 56" << true;
    // A local number without its area code, and extensions.
    QTest::newRow("local number stored") << "DE"
                                         << "1234567"
                                         << "+49 30 1234567" << true;
    // A missing area code is accepted on either side: 1234567 is the end of 30 1234567.
    QTest::newRow("local number asked") << "DE"
                                        << "+49 30 1234567"
                                        << "1234567" << true;
    // An extension on one side alone is no difference; 12 is set aside before the numbers are
    // compared.
    QTest::newRow("x12 stored") << "DE"
                                << "030 1234567 x12"
                                << "+49 30 1234567" << true;
    QTest::newRow("ext. 12 asked") << "DE"
                                   << "+49 30 1234567"
                                   << "030 1234567 ext. 12" << true;
    QTest::newRow("extension after a comma") << "DE"
                                             << "030 1234567,12"
                                             << "+49 30 1234567" << true;
    // The closing # is what makes 12 an extension. The next row has the same digits without it and
    // expects the opposite.
    QTest::newRow("extension before a #") << "DE"
                                          << "030 1234567 12#"
                                          << "+49 30 1234567" << true;
    // A blank alone separates nothing, so the number is 030123456712, two digits longer than the
    // one asked.
    QTest::newRow("digits after a blank are the number's") << "DE"
                                                           << "030 1234567 12"
                                                           << "+49 30 1234567" << false;
    // With an extension on both sides the two must agree: 13 against 12 fails although the main
    // numbers are equal.
    QTest::newRow("other extension") << "DE"
                                     << "030 1234567 x13"
                                     << "030 1234567 ext. 12" << false;
    // Short and emergency numbers are never the end of a longer number.
    QTest::newRow("116117 stored") << "DE"
                                   << "116117"
                                   << "+49 30 116117" << false;
    // The digits asked do end the stored 4930116117, as 1234567 ends its number above, but 116117
    // is a complete number in Germany and not a local one lacking its area code.
    QTest::newRow("116117 asked") << "DE"
                                  << "+49 30 116117"
                                  << "116117" << false;
    // The exclusion concerns endings alone; a short number still finds itself.
    QTest::newRow("116117 itself") << "DE"
                                   << "116117"
                                   << "116117" << true;
    QTest::newRow("112 stored") << "DE"
                                << "112"
                                << "+49 30 99112" << false;
    QTest::newRow("110 stored") << "DE"
                                << "110"
                                << "+49 30 99110" << false;
    // A note after the number: a rule that skipped values ending in a non-digit would miss them.
    QTest::newRow("(w) after it, DK") << "DK"
                                      << "33123456 (w)"
                                      << "+45 33 12 34 56" << true;
    // With a region the note must not keep the number from being placed, or the trunk 0 would stay
    // and the digits would differ.
    QTest::newRow("(w) after it, DE") << "DE"
                                      << "030 1234567 (w)"
                                      << "+49 30 1234567" << true;
    QTest::newRow("(w) after it, digits") << ""
                                          << "33123456 (w)"
                                          << "+45 33 12 34 56" << true;
    // The last digit is 7 where 6 is asked: passing over the note must not loosen the comparison
    // of the digits before it.
    QTest::newRow("(w) after another number") << ""
                                              << "33123457 (w)"
                                              << "+45 33 12 34 56" << false;
    // What the rules cannot place is compared by digits.
    QTest::newRow("stored unplaced, same digits") << "DE"
                                                  << "+999 5550100123"
                                                  << "555 0100123" << true;
    // One digit differs from the row above, 4 for 3 at the end, so falling back to digits still
    // tells numbers apart.
    QTest::newRow("stored unplaced, other digits") << "DE"
                                                   << "+999 5550100124"
                                                   << "555 0100123" << false;
    // Without a home region: digits alone, as before.
    QTest::newRow("no region: 00 for +") << ""
                                         << "+45 33 12 34 56"
                                         << "0045 33123456" << true;
    // 33123456 is the last eight digits of 4533123456, and that is enough when no region places
    // the two.
    QTest::newRow("no region: without the country") << ""
                                                    << "+45 33 12 34 56"
                                                    << "33-12-34-56" << true;
    // 03012345678 is not the end of 493012345678: the digit before 3012345678 is 0 in one and 9 in
    // the other. Without a region nothing says that the 0 may be dropped.
    QTest::newRow("no region: a trunk 0 is a digit") << ""
                                                     << "(030) 12345678"
                                                     << "+49 30 12345678" << false;
    // Both numbers hold the same ten digits in another order, 4533123456 and 4512345633, so a
    // comparison that merely counted digits would be wrong here.
    QTest::newRow("no region: the same digits elsewhere") << ""
                                                          << "+45 33 12 34 56"
                                                          << "+45 12 34 56 33" << false;
    // Six digits are enough for a match by the end: 123456 closes 199123456.
    QTest::newRow("no region: 6-digit stored") << ""
                                               << "123456"
                                               << "+1 99 123456" << true;
    // An empty stored number has no digits that could contradict those asked, yet it must not
    // count as a match.
    QTest::newRow("empty") << "DE"
                           << ""
                           << "+49 30 1234567" << false;
}

// isUsable() is checked before the answers, so that a row expecting false cannot pass merely
// because the number asked gave no working rule.
void TestPhoneRules::matches()
{
    QFETCH(QString, region);
    QFETCH(QString, stored);
    QFETCH(QString, asked);
    QFETCH(bool, found);
    const SamePhoneRule rule(asked, region);
    QVERIFY(rule.isUsable());
    // PHONE1 or PHONE2 alike; an empty PHONE2 (or PHONE1) beside it finds nothing by itself.
    QCOMPARE(rule.matches(entry("ANNA", "", stored, "").raw()), found);
    QCOMPARE(rule.matches(entry("ANNA", "", "", stored).raw()), found);
}

// A record whose name is blank counts as deleted, even with a surname and a fitting number still
// in it. Both the comparison by digits and the one by region must pass it over.
void TestPhoneRules::deletedEntriesAreNoEntries()
{
    for (const QString &region : {QString(), QStringLiteral("DE")}) {
        const SamePhoneRule rule(QStringLiteral("+49 30 1234567"), region);
        // The control: the same number under a real name is found, so the refusal on the next line
        // comes from the blank name.
        QVERIFY(rule.matches(entry("ANNA", "", "+49 30 1234567").raw()));
        QVERIFY(!rule.matches(entry("  ", "GONE", "+49 30 1234567").raw()));
    }
}

void TestPhoneRules::prefix_data()
{
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<bool>("found");
    // 030 12 loses its trunk 0 and becomes 3012, which starts the stored national number
    // 301234567.
    QTest::newRow("international, asked nationally") << "DE"
                                                     << "+49 30 1234567"
                                                     << "030 12" << true;
    QTest::newRow("00") << "DE"
                        << "0049 30 1234567"
                        << "030 12" << true;
    // The bracketed 0 is dropped after +49. Its plain digits, 490301234567, start with neither
    // 03012 nor 493012.
    QTest::newRow("(0) inside") << "DE"
                                << "+49 (0)30 1234567"
                                << "030 12" << true;
    QTest::newRow("national, asked internationally") << "DE"
                                                     << "(030) 1234567"
                                                     << "+49 30 12" << true;
    // A number stored without trunk 0 and without country code is still taken as 30 1234567, so
    // 3012 starts it.
    QTest::newRow("written as its significant number") << "DE"
                                                       << "30 1234567"
                                                       << "030 12" << true;
    QTest::newRow("another area") << "DE"
                                  << "+49 40 1234567"
                                  << "030 12" << false;
    // 3012 does stand in 893012345, but from the third digit on; a prefix must begin where the
    // national number begins.
    QTest::newRow("the digits later in the number") << "DE"
                                                    << "+49 89 3012345"
                                                    << "030 12" << false;
    QTest::newRow("a short prefix") << "DE"
                                    << "+49 171 1234567"
                                    << "0171" << true;
    QTest::newRow("UK") << "GB"
                        << "020 7946 0958"
                        << "+44 20 79" << true;
    QTest::newRow("IT keeps its 0") << "IT"
                                    << "+39 06 1234 5678"
                                    << "06 12" << true;
    // Neither side can be placed, so the digits decide: 9995550100123 starts with 999555.
    QTest::newRow("stored unplaced, digits") << "DE"
                                             << "+999 5550100123"
                                             << "+999 555" << true;
    QTest::newRow("no region: digits") << ""
                                       << "+49 30 1234567"
                                       << "4930" << true;
    // By digits 49301234567 starts with 4, so 030 is no prefix of it, and no 0 is removed to make
    // it fit.
    QTest::newRow("no region: a trunk 0 is a digit") << ""
                                                     << "+49 30 1234567"
                                                     << "030" << false;
    // An empty prefix starts any number; the next row shows that an empty number in turn has no
    // start but the empty one.
    QTest::newRow("empty prefix") << "DE"
                                  << "+49 30 1234567"
                                  << "" << true;
    QTest::newRow("empty number") << "DE"
                                  << ""
                                  << "030 12" << false;
}

// The prefix is an unfinished number such as 030 12, so the rule must cope with text that would
// not be a valid number by itself. PHONE1 and PHONE2 are tried in turn with the other one empty.
void TestPhoneRules::prefix()
{
    QFETCH(QString, region);
    QFETCH(QString, stored);
    QFETCH(QString, prefix);
    QFETCH(bool, found);
    const PhonePrefixRule rule(prefix, region);
    QCOMPARE(rule.matches(entry("ANNA", "", stored, "").raw()), found);
    QCOMPARE(rule.matches(entry("ANNA", "", "", stored).raw()), found);
}

// The test search --by phone puts before its digit-by-digit one: the first
// digits asked follow one another among the digits of PHONE1 or of PHONE2,
// whatever stands between them, from any digit or from the first one.
void TestPhoneRules::digitPattern_data()
{
    // In the columns below, anywhere expects the pattern at some digit and first at the first
    // digit of a phone field, so a row with first true must have anywhere true as well.
    QTest::addColumn<QString>("phone1");
    QTest::addColumn<QString>("phone2");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("anywhere");
    QTest::addColumn<bool>("first");
    QTest::newRow("side by side") << "+49 30123"
                                  << ""
                                  << "301" << true << false;
    QTest::newRow("across a blank") << "+49 30 1234567"
                                    << ""
                                    << "301" << true << false;
    // The digits are 0, 3, 0, 1. The match starts at the second of them and steps over four marks
    // between 3 and 0, hence anywhere but not first.
    QTest::newRow("across a run of marks") << "(0)3-/ (0.1"
                                           << ""
                                           << "301" << true << false;
    QTest::newRow("across letters") << "3 ext 0x1"
                                    << ""
                                    << "301" << true << true;
    // The first digit counts, not the first character: two blanks stand before it.
    QTest::newRow("from the first digit") << "  030 12"
                                          << ""
                                          << "030" << true << true;
    QTest::newRow("in PHONE2") << ""
                               << "+1 030 12"
                               << "030" << true << false;
    // PHONE2 has a first digit of its own, whatever PHONE1 holds before it.
    QTest::newRow("first in PHONE2") << "999"
                                     << "030 12"
                                     << "030" << true << true;
    // 30 ends PHONE1 and 1 starts PHONE2. Read as one run the two fields would give 301, a number
    // nobody stored.
    QTest::newRow("not from PHONE1 into PHONE2") << "+49 30"
                                                 << "1234567"
                                                 << "301" << false << false;
    // The same border with PHONE1 filled to 20 characters, so that no padding separates its last 0
    // from the 1 of PHONE2.
    QTest::newRow("a full PHONE1 into PHONE2") << "+4912345678901234530"
                                               << "1"
                                               << "301" << false << false;
    // The match ends on the last of the 20 characters, which a search stopping short of the
    // field's end would miss.
    QTest::newRow("ending with the value") << "+4912345678901234301"
                                           << ""
                                           << "301" << true << false;
    QTest::newRow("cut short by the value's end") << "+49 123 30"
                                                  << ""
                                                  << "301" << false << false;
    QTest::newRow("in another order") << "+49 10 3"
                                      << "310"
                                      << "301" << false << false;
    // Marks and letters may be stepped over, digits may not: the 2 breaks 301.
    QTest::newRow("a digit between") << "3 0 2 1"
                                     << ""
                                     << "301" << false << false;
    QTest::newRow("fewer digits than the pattern") << "30"
                                                   << ""
                                                   << "301" << false << false;
    QTest::newRow("one digit") << "x 7"
                               << ""
                               << "7" << true << true;
    // No digits are asked, so the pattern fits everywhere, even in a record with no digit to start
    // from.
    QTest::newRow("empty pattern") << ""
                                   << ""
                                   << "" << true << true;
}

// The same matcher answers both questions; what differs is the set of starting places handed to
// it. The record is a named variable so that it outlives the masks made from its raw().
void TestPhoneRules::digitPattern()
{
    QFETCH(QString, phone1);
    QFETCH(QString, phone2);
    QFETCH(QString, pattern);
    QFETCH(bool, anywhere);
    QFETCH(bool, first);
    const EntryRecord record = entry("ANNA", "", phone1, phone2);
    const PhoneDigitMasks masks(record.raw());
    const DigitPattern digits(pattern.toLatin1());
    QCOMPARE(digits.occursAt(masks, masks.digits()), anywhere);
    QCOMPARE(digits.occursAt(masks, masks.firstDigits()), first);
}

// The guiless main starts no GUI, so the tests run without a display. The moc include below it is
// needed because a class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestPhoneRules)
#include "test_phonerules.moc"
