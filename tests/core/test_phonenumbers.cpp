#include "core/PhoneNumbers.h"

#include <QtTest>

using namespace telkaro;

class TestPhoneNumbers : public QObject
{
    Q_OBJECT

private slots:
    void numbersOfARow_data();
    void numbersOfARow();
    void telUri_data();
    void telUri();
};

void TestPhoneNumbers::numbersOfARow_data()
{
    QTest::addColumn<QString>("phone1");
    QTest::addColumn<QString>("phone2");
    QTest::addColumn<QStringList>("numbers");
    QTest::newRow("both") << "555-0101"
                          << "555-0102" << QStringList{"555-0101", "555-0102"};
    QTest::newRow("only PHONE2") << ""
                                 << "555-0102" << QStringList{"555-0102"};
    QTest::newRow("blanks around") << " 555 0101\t"
                                   << "  " << QStringList{"555 0101"};
    QTest::newRow("none") << ""
                          << " " << QStringList{};
}

void TestPhoneNumbers::numbersOfARow()
{
    QFETCH(QString, phone1);
    QFETCH(QString, phone2);
    QFETCH(QStringList, numbers);
    QCOMPARE(phoneNumbersOf(phone1, phone2), numbers);
}

void TestPhoneNumbers::telUri_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("uri");
    QTest::newRow("local with a dash") << "555-0101"
                                       << "tel:5550101";
    QTest::newRow("international with spaces") << "+45 33 12 34 56"
                                               << "tel:+4533123456";
    QTest::newRow("a note after the digits") << "33123456 (w)"
                                             << "tel:33123456";
    QTest::newRow("brackets and dots") << "(040) 12.34.56"
                                       << "tel:040123456";
    QTest::newRow("a plus inside is no prefix") << "0045+33"
                                                << "tel:004533";
    QTest::newRow("blanks before the plus") << "  +1 555"
                                            << "tel:+1555";
    QTest::newRow("no digit") << "ask Bo"
                              << "";
    QTest::newRow("a lone plus") << "+"
                                 << "";
}

void TestPhoneNumbers::telUri()
{
    QFETCH(QString, number);
    QFETCH(QString, uri);
    QCOMPARE(telUriOf(number).toString(), uri);
}

QTEST_MAIN(TestPhoneNumbers)
#include "test_phonenumbers.moc"
