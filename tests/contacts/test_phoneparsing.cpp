// The form the phone-number module hands the library's Parse for a plainly
// written number gives the number that the text itself gives, in every
// region: the same error, or the same number to the last field.
#include "contacts/phone/module/ParsingForm.h"

#include <QtTest>
#include <phonenumbers/phonenumberutil.h>
#include <random>
#include <sstream>

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;
using telkaro::contacts::phonelibrary::parsingForm;

namespace {

// Regions whose national prefixes, international prefixes and carrier codes
// are stripped in different ways, and "ZZ" for none.
const std::vector<std::string> kRegions = {"DE", "GB", "US", "IT", "FR", "AR", "BR", "MX", "JP", "RU", "IN", "CN", "AU",
    "HU", "AT", "CH", "NL", "SE", "KR", "CO", "ZZ"};

// Every field of the number, and whether it is set.
std::string fieldsOf(const PhoneNumber &number)
{
    auto field = [](bool has, const auto &value) {
        std::ostringstream written;
        written << (has ? "" : "unset ") << value << '|';
        return written.str();
    };
    return field(number.has_country_code(), number.country_code())
        + field(number.has_national_number(), number.national_number())
        + field(number.has_extension(), number.extension())
        + field(number.has_italian_leading_zero(), number.italian_leading_zero())
        + field(number.has_number_of_leading_zeros(), number.number_of_leading_zeros())
        + field(number.has_raw_input(), number.raw_input())
        + field(number.has_country_code_source(), int(number.country_code_source()))
        + field(number.has_preferred_domestic_carrier_code(), number.preferred_domestic_carrier_code());
}

// The first region where the two parse differently, or empty.
QString regionParsingDifferently(const std::string &text, const std::string &form)
{
    const PhoneNumberUtil &util = *PhoneNumberUtil::GetInstance();
    for (const std::string &region : kRegions) {
        PhoneNumber asWritten;
        PhoneNumber asFormed;
        const auto written = util.Parse(text, region, &asWritten);
        const auto formed = util.Parse(form, region, &asFormed);
        if (written != formed || fieldsOf(asWritten) != fieldsOf(asFormed))
            return QString::fromStdString(region);
    }
    return {};
}

} // namespace

class TestPhoneParsing : public QObject
{
    Q_OBJECT

private slots:
    void formOf_data();
    void formOf();
    void formParsesAsTheText_data();
    void formParsesAsTheText();
    void randomTextsParseAlike();
};

void TestPhoneParsing::formOf_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("form");
    QTest::newRow("international") << "+36 777 2351270"
                                   << ";phone-context=+367772351270";
    QTest::newRow("national with separators") << "(030) 123-45.67/8"
                                              << "03012345678;phone-context=a";
    QTest::newRow("plus after a bracket") << "(+49) 30 1234567"
                                          << ";phone-context=+49301234567";
    // Texts whose reading needs the library's search, kept as they are.
    QTest::newRow("extension") << "030 1234567 x12"
                               << "";
    QTest::newRow("plus after a digit") << "49+30 1234567"
                                        << "";
    QTest::newRow("two plus signs") << "++49 30 1234567"
                                    << "";
    QTest::newRow("two digits") << "1 2"
                                << "";
    QTest::newRow("letters") << "1-800-FLOWERS"
                             << "";
    QTest::newRow("service code") << "*31#030 1234567"
                                  << "";
    QTest::newRow("comma") << "030 1234567,12"
                           << "";
    QTest::newRow("no break space") << "030\u00a01234567"
                                    << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestPhoneParsing::formOf()
{
    QFETCH(QString, text);
    QFETCH(QString, form);
    QCOMPARE(QString::fromStdString(parsingForm(text.toStdString())), form);
}

void TestPhoneParsing::formParsesAsTheText_data()
{
    QTest::addColumn<QString>("text");
    for (const char *text :
        {"(030) 1234567", "030/123 45 67", "+49 (0)30 1234567", "+49 30 1234567", "0049 30 1234567",
            "011 49 30 1234567", "  030 1234567  ", "030-1234567", "0171 123", "+49 30 123456789012345",
            "+4930123456789012345", "110", "112", "116117", "+49 30 99112", "123", "+123", "+ 1 2 3", "+0 123", "+000",
            "0000", "000000000000000000", "+39 06 1234 5678", "06 1234 5678", "1-800-356-9377", "+1 (418) 656-9254",
            "+54 9 11 1234-5678", "011 15 1234 5678", "0 11 15 1234-5678", "(((123)))", "-+49 30 1234567",
            "+(49) 30 1234567", "./030", "020 7946 0958", "+44 20 7946 0958", "01 23 45 67 89", "33-12-34-56",
            "+45 33 12 34 56", "0045 33123456", "1234567", "+36 777 2351270", "+52 1 55 1234 5678", "044 55 1234 5678"})
        QTest::newRow(text) << QString::fromLatin1(text);
}

void TestPhoneParsing::formParsesAsTheText()
{
    QFETCH(QString, text);
    const std::string form = parsingForm(text.toStdString());
    QVERIFY(!form.empty());
    QCOMPARE(regionParsingDifferently(text.toStdString(), form), QString());
}

// Texts of up to 20 characters of digits and separators, a + among them now
// and then, anywhere: each one the form is made for parses alike.
void TestPhoneParsing::randomTextsParseAlike()
{
    std::mt19937 random(20261226);
    const std::string characters = "0123456789 ()./-+";
    int compared = 0;
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        const int length = 1 + int(random() % 20);
        for (int k = 0; k < length; ++k)
            text += characters[random() % (random() % 3 == 0 ? characters.size() : 10)];
        const std::string form = parsingForm(text);
        if (form.empty())
            continue;
        ++compared;
        QVERIFY2(regionParsingDifferently(text, form).isEmpty(), text.c_str());
    }
    QVERIFY(compared > 2000);
}

QTEST_GUILESS_MAIN(TestPhoneParsing)
#include "test_phoneparsing.moc"
