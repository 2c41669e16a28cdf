/*
 * Checks how the two phone fields of a row become its list of numbers: each data row gives both
 * fields and the list expected from phoneNumbersOf.
 */
#include "core/PhoneNumbers.h"

#include <QtTest>

using namespace telkaro;

class TestPhoneNumbers : public QObject
{
    Q_OBJECT

private slots:
    void numbersOfARow_data();
    void numbersOfARow();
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
    // Blanks at the ends go, a tab included, while the one between the digits stays. The second
    // field holds blanks only and so adds no number.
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

QTEST_MAIN(TestPhoneNumbers)
#include "test_phonenumbers.moc"
