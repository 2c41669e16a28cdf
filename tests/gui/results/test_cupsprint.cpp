// PRINT against a real CUPS queue: a scheduler of the test's own with cups-pdf
// queues that refuse the job or take it.
#include "support/CupsServer.h"
#include "support/PdfWords.h"
#include "support/RecordFixture.h"
#include "support/ResultsSession.h"

#include "gui/results/ResultsWindow.h"
#include "platform/AppTitle.h"

#include <QtTest>
#include <memory>
#include <pwd.h>
#include <unistd.h>

using namespace telkaro;
using namespace telkaro::testing;

namespace {

// Blank fields are spread over the entries, and the first and last carry words that show whether
// the whole list was printed.
const QList<EntryRecord> kThree = {entry("ANNA", "BERG", "555-1", "555-2", "friend"),
    entry("BO", "CARLSSON", "", "7", ""), entry("CID", "DAHL", "1", "", "last")};

// Gives an empty name when the user has no passwd entry; initTestCase() stops on that, since the
// deny rule needs a name.
QString userName()
{
    const passwd *user = getpwuid(geteuid());
    return user ? QString::fromLocal8Bit(user->pw_name) : QString();
}

} // namespace

// All tests share one scheduler, so its jobs and documents carry over from one to the next. The
// refused jobs run first and must leave no document behind for the counts in the last test to
// hold.
class TestCupsPrint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void refusedJobIsShownAndNothingPrinted_data();
    void refusedJobIsShownAndNothingPrinted();
    void takenJobHoldsTheList();

private:
    // The queue PRINT uses: the print system's clients take the default from LPDEST.
    static void makeDefault(const QString &queue) { qputenv("LPDEST", queue.toLocal8Bit()); }

    std::unique_ptr<CupsServer> m_cups;
};

void TestCupsPrint::initTestCase()
{
    m_cups = std::make_unique<CupsServer>();
    // A skip in initTestCase() skips the whole class, so a machine without CUPS does not count as
    // a failure.
    if (!m_cups->failure().isEmpty())
        QSKIP(qPrintable(QStringLiteral("no CUPS server could be started: ") + m_cups->failure()));
    // Before the first call into the print system, which reads it once.
    qputenv("CUPS_SERVER", m_cups->address().toLocal8Bit());
    QVERIFY(m_cups->addQueue(QStringLiteral("Rejecting")));
    // This queue turns away jobs from everybody, while the next one takes jobs but denies them to
    // the user running the test. That gives the two different messages.
    QVERIFY(m_cups->command(QStringLiteral("cupsreject"), {QStringLiteral("Rejecting")}));
    QVERIFY(!userName().isEmpty());
    QVERIFY(
        m_cups->addQueue(QStringLiteral("Forbidden"), {QStringLiteral("-u"), QStringLiteral("deny:") + userName()}));
    // Stopped, the queue keeps the jobs it takes instead of handing them to cups-pdf.
    QVERIFY(m_cups->addQueue(QStringLiteral("Holding")));
    QVERIFY(m_cups->command(QStringLiteral("cupsdisable"), {QStringLiteral("Holding")}));
}

void TestCupsPrint::refusedJobIsShownAndNothingPrinted_data()
{
    QTest::addColumn<QString>("queue");
    QTest::addColumn<QString>("message");
    QTest::newRow("not accepting jobs") << QStringLiteral("Rejecting")
                                        << QStringLiteral("The printer Rejecting is not accepting jobs.");
    QTest::newRow("the job refused") << QStringLiteral("Forbidden")
                                     << QStringLiteral("The printer Forbidden did not take the job.");
}

void TestCupsPrint::refusedJobIsShownAndNothingPrinted()
{
    QFETCH(QString, queue);
    QFETCH(QString, message);
    makeDefault(queue);
    // Counted beforehand because the scheduler outlives the data row; only a growth would mean
    // that something was printed.
    const int documentsBefore = int(m_cups->jobDocuments().size());
    ResultsSession session(kThree);
    session.searchAll();
    session.clickRow(2);
    session.click(inResults::printButton());

    QCOMPARE(session.boxes().errors(), QStringList{message});
    QCOMPARE(session.boxes().asked().first().caption, applicationTitle());
    QCOMPARE(m_cups->jobCount(queue), 0);
    QCOMPARE(m_cups->jobDocuments().size(), documentsBefore);
    QVERIFY(session.results().isVisible());
    // Row 0, three entries and the add row make 5. The list stays open on the row clicked before,
    // so the user can print again.
    QCOMPARE(session.gridRowCount(), 5);
    QCOMPARE(session.currentGridRow(), 2);
}

void TestCupsPrint::takenJobHoldsTheList()
{
    // Checked before any job is sent, because the printed text could not be read without the tool.
    if (!havePdfToText())
        QSKIP("pdftotext (poppler-utils) is not installed");
    makeDefault(QStringLiteral("Holding"));
    ResultsSession session(kThree);
    session.searchAll();
    session.click(inResults::printButton());

    QVERIFY(session.boxes().asked().isEmpty());
    // The job stays countable because the queue is stopped and does not pass it on.
    QCOMPARE(m_cups->jobCount(QStringLiteral("Holding")), 1);
    const QStringList documents = m_cups->jobDocuments();
    QCOMPARE(documents.size(), 1);
    const PdfText text = readPdf(documents.first());
    QCOMPARE(text.pages, 1);
    // Words from the heading and from all three entries, the last comment included, show that the
    // list was printed from its first column to its last.
    for (const char *word : {"NAME", "COMMENTS", "ANNA", "CARLSSON", "555-2", "last"})
        QVERIFY2(text.has(QLatin1String(word)), word);
}

QTEST_MAIN(TestCupsPrint)
#include "test_cupsprint.moc"
