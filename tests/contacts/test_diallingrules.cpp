// Telephone numbers read with a home region's dialling rules: which two are
// one number, which are possible and valid, and how they are written.
#include "contacts/phone/HomeRegion.h"
#include "contacts/phone/PhoneNumbers.h"

#include <QtTest>

using namespace telkaro::contacts;

// Makes PhoneFormat known to QMetaType, so that formatted_data() can have a column of that type.
// The macro has to stand outside every namespace, hence the full name.
Q_DECLARE_METATYPE(telkaro::contacts::PhoneFormat)

class TestDiallingRules : public QObject
{
    Q_OBJECT

private slots:
    void sameNumber_data();
    void sameNumber();
    void unplaced_data();
    void unplaced();
    void possibleAndValid_data();
    void possibleAndValid();
    void formatted_data();
    void formatted();
    void significantNumber_data();
    void significantNumber();
    void telUri_data();
    void telUri();
    void numberOfTelUri_data();
    void numberOfTelUri();
    void telUriReadsBackAsItself_data();
    void telUriReadsBackAsItself();
    void regionOfLocale_data();
    void regionOfLocale();
    void regionFromEnvironment();
    void knownRegions();
};

// Each row gives two spellings and whether they are one number. A row that expects false also
// passes when one of them cannot be placed at all.
void TestDiallingRules::sameNumber_data()
{
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("same");
    // Trunk prefixes: the 0 a national number is dialled with is no digit of the number.
    QTest::newRow("DE brackets and trunk 0") << "DE"
                                             << "(030) 1234567"
                                             << "+49 30 1234567" << true;
    QTest::newRow("DE slash and blanks") << "DE"
                                         << "030/123 45 67"
                                         << "+49 30 1234567" << true;
    // The bracketed 0 after the country code is dropped like a leading one: both sides come down
    // to 301234567 under +49.
    QTest::newRow("DE (0) inside the international form") << "DE"
                                                          << "+49 (0)30 1234567"
                                                          << "030 1234567" << true;
    QTest::newRow("UK trunk 0") << "GB"
                                << "020 7946 0958"
                                << "+44 20 7946 0958" << true;
    QTest::newRow("FR trunk 0") << "FR"
                                << "01 23 45 67 89"
                                << "+33 1 23 45 67 89" << true;
    // In Italy the leading 0 belongs to the number, so it stays after +39 as well.
    QTest::newRow("IT keeps its 0") << "IT"
                                    << "06 1234 5678"
                                    << "+39 06 1234 5678" << true;
    // The digits differ here, 0612345678 against 612345678, and still count as one number.
    QTest::newRow("IT 0 dropped after +39") << "IT"
                                            << "06 1234 5678"
                                            << "+39 6 1234 5678" << true;
    // International prefixes.
    QTest::newRow("00 for +") << "DE"
                              << "0045 33 12 34 56"
                              << "+45 33123456" << true;
    // The prefix for calls abroad depends on the home region: in the US it is 011, so this reads
    // as +49.
    QTest::newRow("011 from the US") << "US"
                                     << "011 49 30 1234567"
                                     << "+49 30 1234567" << true;
    // The same digits as in a German phone book, but 00 is not dialled for abroad in the US, so
    // 0049 is not turned into +49.
    QTest::newRow("00 from the US is no prefix") << "US"
                                                 << "0049 30 1234567"
                                                 << "+49 30 1234567" << false;
    QTest::newRow("home number dialled abroad") << "DE"
                                                << "+49 30 1234567"
                                                << "0049301234567" << true;
    // Without the area code, as old phone books hold local numbers.
    QTest::newRow("local number") << "DE"
                                  << "1234567"
                                  << "+49 30 1234567" << true;
    // Seven digits are enough to compare, but +49 30 7654321 does not end in them.
    QTest::newRow("local number of another area") << "DE"
                                                  << "1234567"
                                                  << "+49 30 7654321" << false;
    // These 5 digits do end the longer number, but are fewer than the 6 required.
    QTest::newRow("local number too short") << "DE"
                                            << "34567"
                                            << "+49 30 1234567" << false;
    // Extensions.
    QTest::newRow("x12 beside none") << "DE"
                                     << "+49 30 1234567 x12"
                                     << "030 1234567" << true;
    QTest::newRow("ext. 12 beside x12") << "DE"
                                        << "030 1234567 ext. 12"
                                        << "+49 30 1234567 x12" << true;
    QTest::newRow("other extensions") << "DE"
                                      << "030 1234567 x12"
                                      << "030 1234567 x13" << false;
    // Short and emergency numbers are no local numbers.
    QTest::newRow("112") << "DE"
                         << "112"
                         << "+49 30 99112" << false;
    QTest::newRow("110") << "DE"
                         << "110"
                         << "+49 30 99110" << false;
    // With 6 digits, and being the end of 30116117, this would pass the length limit. Only the
    // rule for short numbers keeps the two apart, which 110 and 112 with their 3 digits cannot
    // show.
    QTest::newRow("116117") << "DE"
                            << "116117"
                            << "+49 30 116117" << false;
    // A short number is still the same as itself; it is only barred from matching the end of
    // another.
    QTest::newRow("116117 is itself") << "DE"
                                      << "116117"
                                      << "116117" << true;
    QTest::newRow("999 in the UK") << "GB"
                                   << "999"
                                   << "+44 20 7946 0999" << false;
    // Other numbers.
    QTest::newRow("another subscriber") << "DE"
                                        << "+49 30 1234567"
                                        << "+49 30 1234568" << false;
    QTest::newRow("another area") << "DE"
                                  << "+49 30 1234567"
                                  << "+49 40 1234567" << false;
    // Without a country code the text is read as a German number, so it does not meet the Danish
    // one though the digits agree. The next row has the same pair with Denmark as home.
    QTest::newRow("another country") << "DE"
                                     << "33-12-34-56"
                                     << "+45 33 12 34 56" << false;
    QTest::newRow("the same in its own country") << "DK"
                                                 << "33-12-34-56"
                                                 << "+45 33 12 34 56" << true;
    QTest::newRow("a note after the number") << "DK"
                                             << "33123456 (w)"
                                             << "+45 33 12 34 56" << true;
    // With no home region 00 has no meaning as a prefix, so the second text cannot be placed and
    // the pair cannot match.
    QTest::newRow("no region, both with country codes") << ""
                                                        << "+45 33 12 34 56"
                                                        << "0045 33123456" << false;
    // Both texts carry a +, so they can be placed without a home region, and only the blanks
    // differ.
    QTest::newRow("no region, one form") << ""
                                         << "+45 33 12 34 56"
                                         << "+45 33123456" << true;
}

void TestDiallingRules::sameNumber()
{
    QFETCH(QString, region);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, same);
    const PhoneNumbers numbers(region);
    const std::optional<PlacedNumber> one = numbers.place(first);
    const std::optional<PlacedNumber> other = numbers.place(second);
    // Nothing can be compared when a text was not placed. That is right for a row that expects two
    // numbers, and a failure for one that expects a match.
    if (!one || !other) {
        QVERIFY2(!same, "a number was not placed");
        return;
    }
    // 6 is the least count of digits for a match on the end of a number. The pair is compared both
    // ways round, since the shorter one may stand on either side.
    QCOMPARE(numbers.sameNumber(*one, *other, 6), same);
    QCOMPARE(numbers.sameNumber(*other, *one, 6), same);
}

// Texts for which place() must give nothing. They differ in the reason: no digits, too few, no
// country to read them in, or a country code that does not exist.
void TestDiallingRules::unplaced_data()
{
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("text");
    QTest::newRow("no digits") << "DE"
                               << "ask Bo";
    QTest::newRow("empty") << "DE"
                           << "";
    QTest::newRow("one digit") << "DE"
                               << "7";
    // A national number needs a region to tell its country. The next row shows that 00 does not
    // replace the + here.
    QTest::newRow("no region, no country code") << ""
                                                << "030 1234567";
    QTest::newRow("no region, 00") << ""
                                   << "0049 30 1234567";
    // The home region does not help: a number with + is not read as a German one when its country
    // code is unknown.
    QTest::newRow("no such country code") << "DE"
                                          << "+999 5550100123";
}

void TestDiallingRules::unplaced()
{
    QFETCH(QString, region);
    QFETCH(QString, text);
    QVERIFY(!PhoneNumbers(region).place(text));
}

// Possible is the weaker test of the two. A number can have a length that occurs in its country
// and still not be valid, but no row is valid without being possible.
void TestDiallingRules::possibleAndValid_data()
{
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("possible");
    QTest::addColumn<bool>("valid");
    QTest::newRow("Berlin") << "DE"
                            << "+49 30 1234567" << true << true;
    // 17 digits after the country code, more than any number may have.
    QTest::newRow("too long") << "DE"
                              << "+49 30 123456789012345" << false << false;
    // The length could be that of some German number, but not that of one that starts like a
    // mobile.
    QTest::newRow("mobile cut short") << "DE"
                                      << "0171 123" << true << false;
    // Accepted as possible because it may be dialled within its area, but not valid as a whole
    // number without the area code.
    QTest::newRow("local number") << "DE"
                                  << "1234567" << true << false;
    QTest::newRow("London") << "GB"
                            << "020 7946 0958" << true << true;
    QTest::newRow("London too long") << "GB"
                                     << "+44 20 7946 0958 123" << false << false;
    QTest::newRow("UK too short") << "GB"
                                  << "+44 207" << false << false;
}

void TestDiallingRules::possibleAndValid()
{
    QFETCH(QString, region);
    QFETCH(QString, text);
    QFETCH(bool, possible);
    QFETCH(bool, valid);
    const PhoneNumbers numbers(region);
    const std::optional<PlacedNumber> placed = numbers.place(text);
    // Also holds for the rows that are not possible: place() accepts a number that is too long or
    // too short, and leaves the judgement to isPossible() and isValid().
    QVERIFY(placed);
    QCOMPARE(numbers.isPossible(*placed), possible);
    QCOMPARE(numbers.isValid(*placed), valid);
}

void TestDiallingRules::formatted_data()
{
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("text");
    QTest::addColumn<PhoneFormat>("format");
    QTest::addColumn<QString>("written"); // null: left as it is
    QTest::newRow("as-is") << "DE"
                           << "(030) 1234567" << PhoneFormat::AsIs << "(030) 1234567";
    // As-is hands the text back untouched even when it is no number, while the other formats give
    // nothing for the same text further down.
    QTest::newRow("as-is keeps what cannot be placed") << "DE"
                                                       << "ask Bo" << PhoneFormat::AsIs << "ask Bo";
    QTest::newRow("international") << "DE"
                                   << "(030) 1234567" << PhoneFormat::International << "+49 30 1234567";
    // Writing the national form puts back the 0 that the international form leaves out.
    QTest::newRow("national") << "DE"
                              << "+49 30 1234567" << PhoneFormat::National << "030 1234567";
    QTest::newRow("e164") << "DE"
                          << "030/123 45 67" << PhoneFormat::E164 << "+49301234567";
    // The country code is left out although the number is not at home in Germany, and the grouping
    // is Denmark's own.
    QTest::newRow("national of another country") << "DE"
                                                 << "+45 33 12 34 56" << PhoneFormat::National << "33 12 34 56";
    QTest::newRow("international with extension")
        << "DE"
        << "030 1234567 x12" << PhoneFormat::International << "+49 30 1234567 ext. 12";
    // Gives no result instead of a number without its extension, so the 12 is not lost silently.
    QTest::newRow("e164 has no room for the extension") << "DE"
                                                        << "030 1234567 x12" << PhoneFormat::E164 << QString();
    // Once the mark without digits is ignored a plain number is left, and that is what gets
    // written.
    QTest::newRow("an extension cut off before its digits")
        << "DE"
        << "+49 170 7654321 ext " << PhoneFormat::International << "+49 170 7654321";
    QTest::newRow("not a number") << "DE"
                                  << "ask Bo" << PhoneFormat::International << QString();
    // The text can be placed, as possibleAndValid_data() shows, but a number of impossible length
    // is not reformatted.
    QTest::newRow("not possible") << "DE"
                                  << "+49 30 123456789012345" << PhoneFormat::National << QString();
    QTest::newRow("no region, no country code") << ""
                                                << "030 1234567" << PhoneFormat::E164 << QString();
    // The country code in the text is enough; a home region is needed only for numbers without
    // one.
    QTest::newRow("no region, country code") << ""
                                             << "+49 30 1234567" << PhoneFormat::E164 << "+49301234567";
}

void TestDiallingRules::formatted()
{
    QFETCH(QString, region);
    QFETCH(QString, text);
    QFETCH(PhoneFormat, format);
    QFETCH(QString, written);
    const std::optional<QString> result = PhoneNumbers(region).formatted(text, format);
    // QString() is null, while a string made from a literal is not, so null in the table stands
    // for no result.
    QCOMPARE(result.has_value(), !written.isNull());
    // Dereferenced only when there is a value; the line above has already failed if one was
    // expected and missing.
    if (result)
        QCOMPARE(*result, written);
}

// The digits that remain once the country code, the trunk 0 and the extension are gone. The
// Italian row keeps its 0, as it is part of the number there.
void TestDiallingRules::significantNumber_data()
{
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("digits");
    // Also works on a number that is too short to be dialled: 030 12 gives the four digits 3012.
    QTest::newRow("trunk 0 left out") << "DE"
                                      << "(030) 12" << QByteArray("3012");
    QTest::newRow("country code left out") << "DE"
                                           << "+49 30 1234567" << QByteArray("301234567");
    QTest::newRow("extension left out") << "DE"
                                        << "030 1234567 x12" << QByteArray("301234567");
    QTest::newRow("IT keeps its 0") << "IT"
                                    << "+39 06 1234 5678" << QByteArray("0612345678");
}

void TestDiallingRules::significantNumber()
{
    QFETCH(QString, region);
    QFETCH(QString, text);
    QFETCH(QByteArray, digits);
    const PhoneNumbers numbers(region);
    const std::optional<PlacedNumber> placed = numbers.place(text);
    QVERIFY(placed);
    QCOMPARE(numbers.significantNumber(*placed), digits);
}

// This table is used twice, by telUri() and by telUriReadsBackAsItself(). A row added here must
// therefore also hold when its URI is turned back into a number and written again.
void TestDiallingRules::telUri_data()
{
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("uri");
    QTest::newRow("national") << "DE"
                              << "(030) 1234567"
                              << "tel:+49301234567";
    QTest::newRow("blanks") << ""
                            << "+49 170 7654321"
                            << "tel:+491707654321";
    // The extension becomes a parameter and is not run together with the digits.
    QTest::newRow("extension") << "DE"
                               << "030 1234567 x12"
                               << "tel:+49301234567;ext=12";
    // Without an area code the number has no international form, so it stays local and
    // phone-context names the country. ext comes before phone-context.
    QTest::newRow("extension of a local number") << "US"
                                                 << "555-0101 x7"
                                                 << "tel:555-0101;ext=7;phone-context=+1";
    // With no home region there is no country to name, so the URI ends after the extension.
    QTest::newRow("extension of a number of no region") << ""
                                                        << "030 1234 ext. 5"
                                                        << "tel:030-1234;ext=5";
    // A number of impossible length is not rewritten: its digits stay in their groups, joined by
    // hyphens, and the + stays too.
    QTest::newRow("extension of a number not possible") << "DE"
                                                        << "+49 30 123456789012345 x9"
                                                        << "tel:+49-30-123456789012345;ext=9";
    QTest::newRow("not possible, global") << "DE"
                                          << "+49 30 123456789012345"
                                          << "tel:+49-30-123456789012345";
    // Two digits are no full number, but they can still be dialled at home, so they are kept with
    // the home country as context.
    QTest::newRow("not placed, in the home region") << "DE"
                                                    << "1 2"
                                                    << "tel:1-2;phone-context=+49";
    QTest::newRow("local only, without its area code") << "US"
                                                       << "555-0101"
                                                       << "tel:555-0101;phone-context=+1";
    // Each run of separators becomes one hyphen, and the bracket at the front gives none: 0, 30,
    // 123, 456 and 78 are left as groups.
    QTest::newRow("no region") << ""
                               << "(0)30/123.456-78"
                               << "tel:0-30-123-456-78";
    // The bracketed note is cut off and leaves no hyphen behind.
    QTest::newRow("a note after the digits") << ""
                                             << "33123456 (w)"
                                             << "tel:33123456";
    // Short and emergency numbers are the home region's own: +49 112 is none.
    QTest::newRow("emergency number") << "DE"
                                      << "112"
                                      << "tel:112;phone-context=+49";
    // The groups are kept here, joined by a hyphen, where a complete number is written without
    // separators.
    QTest::newRow("short number") << "DE"
                                  << "116 117"
                                  << "tel:116-117;phone-context=+49";
    QTest::newRow("emergency number, US") << "US"
                                          << "911"
                                          << "tel:911;phone-context=+1";
    // Only a number that is 112 as a whole is treated as one; this one just ends in those digits
    // and gets its international form.
    QTest::newRow("a whole number ending in 112") << "DE"
                                                  << "+49 30 99112"
                                                  << "tel:+493099112";
    // Service codes are dialled as written, "#" escaped as a URI needs it.
    QTest::newRow("service code") << "DE"
                                  << "#31#"
                                  << "tel:%2331%23;phone-context=+49";
    // The star may stand in a URI as it is, so only the # is escaped. The 0 after the code stays,
    // since the whole text is dialled as written.
    QTest::newRow("service code before a number") << "DE"
                                                  << "*31#0301234"
                                                  << "tel:*31%230301234;phone-context=+49";
    // The blanks turn into hyphens, also the one right after the escaped mark.
    QTest::newRow("service code, groups") << "DE"
                                          << "*31# 030 1234"
                                          << "tel:*31%23-030-1234;phone-context=+49";
    QTest::newRow("service code, no region") << ""
                                             << "#31#"
                                             << "tel:%2331%23";
    // Marks alone dial nothing, so there is no URI; at least one digit is needed.
    QTest::newRow("service marks without digits") << "DE"
                                                  << "*#" << QString();
    // A field cut at its width can end in an extension mark without digits.
    QTest::newRow("empty extension") << "DE"
                                     << "+49 170 7654321 ext "
                                     << "tel:+491707654321";
    QTest::newRow("empty extension with a dot") << "DE"
                                                << "030 1234567 Ext."
                                                << "tel:+49301234567";
    // Even a single x is taken for an extension mark, and is dropped when no digits follow.
    QTest::newRow("empty x") << "DE"
                             << "030 1234567 x"
                             << "tel:+49301234567";
    // The letters are turned into the digits of their keys, so FLOWERS gives 3569377, and the
    // leading 1 is read as the country code.
    QTest::newRow("a lettered number keeps its letters") << "US"
                                                         << "1-800-FLOWERS"
                                                         << "tel:+18003569377";
    QTest::newRow("no digits") << "DE"
                               << "ask Bo" << QString();
    QTest::newRow("no digits, blanks") << "DE"
                                       << "see comments" << QString();
    QTest::newRow("a lone plus") << ""
                                 << "+" << QString();
}

void TestDiallingRules::telUri()
{
    QFETCH(QString, region);
    QFETCH(QString, text);
    QFETCH(QString, uri);
    // QCOMPARE does not tell a null string from an empty one, so the rows with QString() ask only
    // that no URI comes back.
    QCOMPARE(PhoneNumbers(region).telUri(text), uri);
}

void TestDiallingRules::numberOfTelUri_data()
{
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QString>("number");
    // The text is not normalised: the hyphens of the URI stay in the number.
    QTest::newRow("global, separators kept") << "tel:+1-418-262-6501"
                                             << "+1-418-262-6501";
    // The parameter comes back as ' x5', a spelling that PhoneNumbers reads as an extension again.
    QTest::newRow("extension") << "tel:+491707654321;ext=5"
                               << "+491707654321 x5";
    // %23 is decoded to # and the context is dropped. The country is then lost from the text and
    // has to come from the home region when it is read.
    QTest::newRow("service code in the home region") << "tel:*31%230301234;phone-context=+49"
                                                     << "*31#0301234";
    QTest::newRow("every visual separator") << "tel:(030).123-45;phone-context=+49"
                                            << "(030).123-45";
    // The order of the parameters does not matter; the extension is found behind the context too.
    QTest::newRow("extension after the context") << "tel:555-0101;phone-context=+1;ext=7"
                                                 << "555-0101 x7";
    QTest::newRow("a domain as context") << "tel:7042;phone-context=example.com"
                                         << "7042";
    // Only ext is carried over. Neither the subaddress, which is itself escaped, nor the unknown
    // parameter may end up in the number.
    QTest::newRow("other parameters dropped") << "tel:+1-201-555-0123;isub=%31;tsp=a.example"
                                              << "+1-201-555-0123";
    // No ' x' is left behind when the parameter has no value.
    QTest::newRow("an empty extension adds nothing") << "tel:+491707654321;ext="
                                                     << "+491707654321";
    QTest::newRow("letter case of scheme and parameter") << "TEL:+49-30-1234;EXT=12"
                                                         << "+49-30-1234 x12";
    // Without the tel: scheme the text is not taken apart, so its semicolon does not start a
    // parameter.
    QTest::newRow("no URI stays as it is") << "030 1234;5"
                                           << "030 1234;5";
    QTest::newRow("a bare scheme") << "tel:" << QString();
}

void TestDiallingRules::numberOfTelUri()
{
    QFETCH(QString, uri);
    QFETCH(QString, number);
    // The name is written out in full because the test method of the same name hides the free
    // function inside this class.
    QCOMPARE(telkaro::contacts::numberOfTelUri(uri), number);
}

// A number read from the URI a sync wrote is written as that URI again, so
// that the next sync finds nothing changed. A text with no digits is written
// as itself, and read back it gives no URI either.
void TestDiallingRules::telUriReadsBackAsItself_data() { telUri_data(); }

void TestDiallingRules::telUriReadsBackAsItself()
{
    QFETCH(QString, region);
    QFETCH(QString, text);
    QFETCH(QString, uri);
    const PhoneNumbers numbers(region);
    // A row without a URI starts from its own text, as a card would then hold it.
    const QString written = uri.isEmpty() ? text : uri;
    // For '030 1234567 x12' the URI tel:+49301234567;ext=12 gives '+49301234567 x12', which must
    // give that URI again. The local ones, such as tel:112;phone-context=+49, come back only
    // because the same home region is used for both steps.
    QCOMPARE(numbers.telUri(telkaro::contacts::numberOfTelUri(written)), uri);
}

void TestDiallingRules::regionOfLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("region");
    // The codeset after the dot is cut off, and in the same way the modifier after @ further down.
    QTest::newRow("with codeset") << "de_DE.UTF-8"
                                  << "DE";
    QTest::newRow("bare") << "en_GB"
                          << "GB";
    QTest::newRow("with modifier") << "ca_ES@valencia"
                                   << "ES";
    // The region is what follows the underscore, not two letters at a fixed place.
    QTest::newRow("three-letter language") << "ast_ES.UTF-8"
                                           << "ES";
    QTest::newRow("C") << "C.UTF-8"
                       << "";
    QTest::newRow("POSIX") << "POSIX"
                           << "";
    // A language alone does not tell the country: de is not taken for DE.
    QTest::newRow("language only") << "de"
                                   << "";
}

void TestDiallingRules::regionOfLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, region);
    QCOMPARE(HomeRegion::fromLocaleName(locale), region);
}

void TestDiallingRules::regionFromEnvironment()
{
    const QByteArray names[] = {"LC_TELEPHONE", "LC_ALL", "LANG"};
    // The variables of the machine that runs the test must go first, or they would decide the
    // results below.
    for (const QByteArray &name : names)
        qunsetenv(name.constData());
    QCOMPARE(HomeRegion::fromEnvironment(), QString());
    // The variables are set from the weakest to the strongest and stay set, so each step shows
    // that the new one wins over those before: LANG, then LC_ALL, then LC_TELEPHONE.
    qputenv("LANG", "fr_FR.UTF-8");
    QCOMPARE(HomeRegion::fromEnvironment(), QStringLiteral("FR"));
    qputenv("LC_ALL", "en_GB.UTF-8");
    QCOMPARE(HomeRegion::fromEnvironment(), QStringLiteral("GB"));
    qputenv("LC_TELEPHONE", "de_DE.UTF-8");
    QCOMPARE(HomeRegion::fromEnvironment(), QStringLiteral("DE"));
    // A locale without a region ends the search. LC_ALL still says en_GB here, but the result is
    // empty and not GB.
    qputenv("LC_TELEPHONE", "C");
    QCOMPARE(HomeRegion::fromEnvironment(), QString());
}

void TestDiallingRules::knownRegions()
{
    QVERIFY(HomeRegion::isKnown(QStringLiteral("DE")));
    // Letter case does not matter when a region is looked up.
    QVERIFY(HomeRegion::isKnown(QStringLiteral("gb")));
    QVERIFY(!HomeRegion::isKnown(QStringLiteral("XX")));
    // Only the two-letter code counts; the three-letter code of the same country is unknown.
    QVERIFY(!HomeRegion::isKnown(QStringLiteral("DEU")));
    // An empty region is not a known one, though PhoneNumbers can be built with it and then works
    // without a home region.
    QVERIFY(!HomeRegion::isKnown(QString()));
}

QTEST_GUILESS_MAIN(TestDiallingRules)
#include "test_diallingrules.moc"
