// The phone-number library's module, telkaro-phone.so, when it cannot be
// loaded: the first number read says so on standard error, once, and every
// reader of numbers goes by the digits, as it does without a home region.
// The fault seam fails the load before anything of this process reads a number.
// who's rule reads its number on a thread of its own, but not while a fault
// is armed: then the load, and the fault it takes, are the calling thread's.
#include "contacts/phone/PhoneCheck.h"
#include "contacts/phone/PhoneModule.h"
#include "contacts/phone/PhonePrefixRule.h"
#include "contacts/phone/SamePhoneRule.h"
#include "platform/Faults.h"
#include "support/RecordFixture.h"

#include <QLibraryInfo>
#include <QTemporaryFile>
#include <QtTest>
#include <cerrno>
#include <cstdio>
#include <thread>
#include <unistd.h>

using namespace telkaro;
using namespace telkaro::testing;
using namespace telkaro::contacts;

namespace {

// What `work` writes to standard error.
template <typename Work> QByteArray standardErrorOf(Work work)
{
    QTemporaryFile file;
    if (!file.open())
        return "no temporary file";
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(file.handle(), STDERR_FILENO);
    work();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    file.seek(0);
    return file.readAll();
}

} // namespace

class TestPhoneModule : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void saysOnceThatNumbersAreReadByDigits();
    void whoGoesByDigits_data();
    void whoGoesByDigits();
    void searchGoesByDigits_data();
    void searchGoesByDigits();
    void checkFindsNothing();
    void formsNeedTheRules();
    void theBuildsModuleLoads();
    void aFaultArmedLoadsOnTheCallingThread();

private:
    QByteArray m_firstSaid;
    std::thread::id m_loadingThread;
};

void TestPhoneModule::initTestCase()
{
    faults::injectHost(HostCall::LoadModule, ENOENT);
    faults::runBefore(HostCall::LoadModule, [this] { m_loadingThread = std::this_thread::get_id(); });
    m_firstSaid = standardErrorOf([] {
        const SamePhoneRule rule(QStringLiteral("+49 30 1234567"), QStringLiteral("DE"));
        QVERIFY(rule.guessHolds()); // no number placed: the digits are all there is
    });
}

void TestPhoneModule::saysOnceThatNumbersAreReadByDigits()
{
    QCOMPARE(QString::fromUtf8(m_firstSaid),
        QStringLiteral("test_phonemodule: the dialling rules cannot be loaded from %1: telephone numbers are read "
                       "by their digits alone\n")
            .arg(PhoneModule::path()));
    QCOMPARE(
        standardErrorOf([] { QVERIFY(!PhoneNumbers(QStringLiteral("GB")).place(QStringLiteral("+44 20 7946 0958"))); }),
        QByteArray());
}

void TestPhoneModule::whoGoesByDigits_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("found");
    QTest::newRow("the same digits after 00") << "0049 30 1234567" << true;
    QTest::newRow("trunk 0, which only the rules know") << "(030) 1234567" << false;
    QTest::newRow("another number") << "+49 40 1234567" << false;
}

void TestPhoneModule::whoGoesByDigits()
{
    QFETCH(QString, stored);
    QFETCH(bool, found);
    const SamePhoneRule rule(QStringLiteral("+49 30 1234567"), QStringLiteral("DE"));
    QCOMPARE(rule.matches(entry("ANNA", "", stored).raw()), found);
}

void TestPhoneModule::searchGoesByDigits_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("found");
    QTest::newRow("starts with the digits") << "030 1234567" << true;
    QTest::newRow("international, which only the rules read") << "+49 30 1234567" << false;
}

void TestPhoneModule::searchGoesByDigits()
{
    QFETCH(QString, stored);
    QFETCH(bool, found);
    const PhonePrefixRule rule(QStringLiteral("030 12"), QStringLiteral("DE"));
    QCOMPARE(rule.matches(entry("ANNA", "", stored).raw()), found);
}

void TestPhoneModule::checkFindsNothing()
{
    QStringList told;
    PhoneCheck check(QStringLiteral("DE"), true, [&told](const QStringList &lines) { told += lines; });
    const QByteArray records = bytesOf({entry("Anna", "Berg", "+49 30 123456789012345", "0171 123")});
    check.add(1, records.constData(), 1);
    check.finish();
    QCOMPARE(told, QStringList());
}

void TestPhoneModule::formsNeedTheRules()
{
    const PhoneNumbers numbers(QStringLiteral("DE"));
    QString whyNot;
    QCOMPARE(numbers.formatted(QStringLiteral("030 1234567"), PhoneFormat::E164, &whyNot), std::nullopt);
    QCOMPARE(whyNot, QStringLiteral("it is no telephone number the home region's dialling rules can read"));
    QCOMPARE(numbers.formatted(QStringLiteral("030 1234567"), PhoneFormat::AsIs), QStringLiteral("030 1234567"));
    // Its digits, with no context: the home region's country code is the rules' to tell.
    QCOMPARE(numbers.telUri(QStringLiteral("(030) 1234567")), QStringLiteral("tel:030-1234567"));
    QCOMPARE(numbers.telUri(QStringLiteral("+49 30 1234567")), QStringLiteral("tel:+49-30-1234567"));
}

void TestPhoneModule::theBuildsModuleLoads()
{
    QVERIFY(!PhoneModule::load(QStringLiteral("/nonexistent/telkaro-phone.so")));
    // A library without the entry of this build's interface is no module of it.
    QVERIFY(!PhoneModule::load(QLibraryInfo::path(QLibraryInfo::LibrariesPath) + QStringLiteral("/libQt6Core.so.6")));
    const phonelibrary::Library *library = PhoneModule::load(PhoneModule::path());
    QVERIFY(library);
    QCOMPARE(library->countryCodeOf("DE"), 49);
}

void TestPhoneModule::aFaultArmedLoadsOnTheCallingThread() { QCOMPARE(m_loadingThread, std::this_thread::get_id()); }

QTEST_GUILESS_MAIN(TestPhoneModule)
#include "test_phonemodule.moc"
