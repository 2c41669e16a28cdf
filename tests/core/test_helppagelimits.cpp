/*
 * Feeds generated pages to help::fitsTheViewer, one table of pages it must accept and one it must
 * refuse. Many rows come in pairs on both sides of a limit, such as nesting of 64 and 65 or a word
 * of 4,000 and 4,001 characters. The refused pages are mostly kept small in size, so that it is
 * their structure that is judged. The help file of the program itself is checked last.
 */
#include "core/HelpFile.h"
#include "core/HelpPageLimits.h"

#include <QtTest>

using namespace telkaro;

namespace {

QString repeated(const QString &part, int times) { return part.repeated(times); }

// A table of `rows` rows, nested in `depth - 1` other tables.
QString nestedTable(int depth, int rows)
{
    // The outer tables hold one cell each and the innermost two cells a row: nestedTable(4, 50) is
    // three wrappers around 100 cells.
    return repeated("<table><tr><td>", depth - 1) + "<table>" + repeated("<tr><td>a</td><td>b</td></tr>", rows)
        + "</table>" + repeated("</td></tr></table>", depth - 1);
}

} // namespace

class TestHelpPageLimits : public QObject
{
    Q_OBJECT

private slots:
    void pagesTheViewerCanShow_data();
    void pagesTheViewerCanShow();
    void pagesThatWouldHoldTheViewer_data();
    void pagesThatWouldHoldTheViewer();
    void theProgramsOwnHelpFileFits();
};

void TestHelpPageLimits::pagesTheViewerCanShow_data()
{
    QTest::addColumn<QString>("page");
    QTest::newRow("empty") << QString();
    // 170,000 characters, which is still below the size limit, with blanks that keep the words
    // short.
    QTest::newRow("plain text") << repeated("Some words here. ", 10000);
    // A new paragraph ends the one before, so 5,000 open tags must not count as 5,000 levels. The
    // same goes for list items, rows and cells below.
    QTest::newRow("paragraphs without end tags") << repeated("<p>a paragraph", 5000);
    QTest::newRow("list items without end tags") << "<ul>" + repeated("<li>an item", 5000) + "</ul>";
    QTest::newRow("rows and cells without end tags") << "<table>" + repeated("<tr><td>a<td>b", 3000) + "</table>";
    QTest::newRow("formatting opened and closed") << repeated("<b><i>bold</i></b> <br>", 5000);
    QTest::newRow("nesting up to the limit") << repeated("<div>", 64) + "x" + repeated("</div>", 64);
    QTest::newRow("tables four deep, a few cells") << nestedTable(4, 50);
    QTest::newRow("a flat table of many cells") << nestedTable(1, 3000);
    QTest::newRow("a long word") << QString(4000, 'x');
    QTest::newRow("words in cells and paragraphs")
        << "<table>" + repeated("<tr><td>a<td>b", 3000) + "</table>" + repeated("<p>x</p>", 5000);
    // Tags inside a comment or a quoted attribute are text. Counted as tags, the 2,000 titles
    // would nest far beyond the limit.
    QTest::newRow("markup in comments and quotes")
        << "<!-- <b><b><b> -->" + repeated("<a title=\"<b><i>\" href=\"#topic1\">link</a> ", 2000);
    QTest::newRow("a small style sheet") << "<style>b { color: red } i { color: blue }</style>"
            + repeated("<p><b>x</b>", 2000);
}

void TestHelpPageLimits::pagesTheViewerCanShow()
{
    QFETCH(QString, page);
    QVERIFY(help::fitsTheViewer(page));
}

void TestHelpPageLimits::pagesThatWouldHoldTheViewer_data()
{
    QTest::addColumn<QString>("page");
    QTest::newRow("20 unclosed nested tables") << repeated("<table border=1><tr><td>", 20) + "deep";
    QTest::newRow("20 nested tables, closed") << nestedTable(20, 1);
    QTest::newRow("600 KB of nested bold and italic") << repeated("<b><i>", 100000);
    // Just 12,000 characters, so the 4,000 levels are the reason to refuse it and not the size.
    QTest::newRow("nested bold and italic, 12 KB") << repeated("<b><i>", 2000) + "x";
    QTest::newRow("nested one deeper than the limit") << repeated("<div>", 65) + "x" + repeated("</div>", 65);
    // The next item ends the last one, but nothing closes the <b> tags.
    QTest::newRow("unclosed formatting in list items") << "<ul>" + repeated("<li><b>x", 3000);
    QTest::newRow("blocks in unclosed paragraphs") << repeated("<p><div>x", 3000);
    // The </b> does not match the open <span>, so the spans go on piling up.
    QTest::newRow("end tags that close nothing") << repeated("<span></b>", 3000);
    // Depth and cells count together: four levels pass with 100 inner cells, and 6,000 cells pass
    // in a flat table, but 10,000 cells at four levels do not.
    QTest::newRow("tables four deep, many cells") << nestedTable(4, 5000);
    QTest::newRow("a word of 4,001 characters") << QString(4001, 'x');
    // Markup does not end a word: 2,001 times two letters make one word of 4,002.
    QTest::newRow("a word joined by markup") << repeated("x<b>x</b>", 2001);
    QTest::newRow("a word of non-breaking spaces") << repeated("&nbsp;", 2000);
    // About 102,000 characters, well within the size limit; it is 3,000 rules against 6,000
    // elements that is too much.
    QTest::newRow("many style rules over many elements")
        << "<style>" + repeated(".c b i { color: red }\n", 3000) + "</style>" + repeated("<p><b><i>x</i></b>", 2000);
    // 360,000 characters of short words without markup, so size alone decides.
    QTest::newRow("more than 256 KB") << repeated("a few words ", 30000);
}

void TestHelpPageLimits::pagesThatWouldHoldTheViewer()
{
    QFETCH(QString, page);
    QVERIFY(!help::fitsTheViewer(page));
}

void TestHelpPageLimits::theProgramsOwnHelpFileFits()
{
    const std::optional<QString> page = help::readHelpFile(QStringLiteral(TELKARO_HELP_SOURCE));
    // Has to come before the dereference below, as the optional is empty when no page was read.
    QVERIFY(page);
    QVERIFY(help::fitsTheViewer(*page));
}

QTEST_GUILESS_MAIN(TestHelpPageLimits)
#include "test_helppagelimits.moc"
