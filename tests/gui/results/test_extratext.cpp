/*
 * Drives the results window with simulated mouse and keyboard input and checks how the extra text
 * of a directory record is viewed, edited and saved. The text lives in a file named by NAME and
 * SURNAME joined, so a test writes such files, opens the viewer or the editor on a grid row, and
 * then compares widgets, file bytes and the recorded message boxes. Each test builds its own
 * Started, so no window state passes between them. Order matters in two places: files must exist
 * before the viewer or editor opens, because opening loads them, and answers must be queued before
 * the click that raises the box.
 */
#include "support/ResultsSession.h"

#include "gui/mainwindow/MainWindow.h"
#include "gui/results/ResultsWindow.h"
#include "platform/AppTitle.h"
#include "platform/IoStatus.h"
#include "support/HostFault.h"
#include "support/RecordFixture.h"
#include "text/Rtf.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTextDocument>
#include <QTextEdit>
#include <QtTest>
#include <cerrno>

using namespace telkaro;
using namespace telkaro::testing;

namespace {

// The viewer shows this line in place of a missing file. The editor has its own line, kPutText, so
// a comparison also tells which of the two filled the box.
const QString kNoText = QStringLiteral("No extra text found for this record");
const QString kPutText = QStringLiteral("Put extra text here");
const QString kSaveQuestion = QStringLiteral("This action will save text changes and exit text-edit, OK?");
const QString kCancelQuestion = QStringLiteral("Unsaved changes will be lost, OK?");

// A word processor's file, written from the RTF structure: font table,
// bold and italic runs, an escaped accent.
const QByteArray kAnnasRtf
    = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\r\n"
      "\\viewkind4\\uc1\\pard\\f0\\fs20 Meet on \\b Monday\\b0  at the \\i caf\\'e9\\i0 .\\par\r\n"
      "Second line\\par\r\n}\r\n";
const QString kAnnasText = QString::fromUtf16(u"Meet on Monday at the caf\u00e9.\nSecond line");

// Grid rows 1 to 4; row 5 is the add row.
QList<EntryRecord> entries()
{
    // Row 3 has a NAME of a space and a tab, which counts as no name. Row 4 differs from row 1 by
    // one trailing blank, and that is enough to give it another file: "ANNA BERG" against
    // "ANNABERG".
    return {entry("ANNA", "BERG", "555-1"), entry("BO", "CARLSSON"), entry(" \t", "BLANK"), entry("ANNA ", "BERG")};
}

// These numbers follow the order of entries() and count from 1, while model rows count from 0.
// Adding or moving an entry there means changing them too, kAddRow included, since the add row
// comes after the last record.
constexpr int kAnnaRow = 1;
constexpr int kBoRow = 2;
constexpr int kBlankNameRow = 3;
constexpr int kAnnaWithBlankRow = 4;
constexpr int kAddRow = 5;

// Finds the box by object name at any depth below the results window, hidden or not, so tests can
// read it while another view is shown. A missing box ends the whole run, so callers use the
// pointer without a null check.
QTextEdit *textBox(ResultsSession &session, const QString &name)
{
    auto *box = session.results().findChild<QTextEdit *>(name);
    if (!box)
        qFatal("no text box %s", qPrintable(name));
    return box;
}

QTextEdit *viewer(ResultsSession &session) { return textBox(session, inResults::viewer()); }
QTextEdit *editor(ResultsSession &session) { return textBox(session, inResults::textField()); }

// What a mouse sends for a double-click: the first click, then the double-click.
void doubleClick(QWidget *target, QPoint at)
{
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
    QTest::mouseDClick(target, Qt::LeftButton, {}, at);
    QTest::mouseRelease(target, Qt::LeftButton, {}, at);
}

// Turns the grid row into a model row (grid row 5 is model row 4) and clicks the middle of its
// first cell. Scrolling comes first because visualRect() of a row out of view gives a point
// outside the viewport, where the click would miss the row.
void doubleClickRow(ResultsSession &session, int gridRow)
{
    QTableView *grid = session.grid();
    const QModelIndex index = grid->model()->index(gridRow - 1, 0);
    grid->scrollTo(index);
    doubleClick(grid->viewport(), grid->visualRect(index).center());
}

// A session on entries() with the results window shown and active.
struct Started
{
    // Searches and then waits until the window is active, since the tests send keys and one of
    // them checks the focus widget. A failure ends the run: QVERIFY would merely return from this
    // constructor and let the test go on with an inactive window.
    Started(const QList<EntryRecord> &records = entries())
        : session(records)
    {
        session.searchAll();
        if (!QTest::qWaitForWindowActive(&session.results()))
            qFatal("the results window did not become active");
    }
    ResultsSession session;
};

// EDIT on the row, then ADD/EDIT EXTRA TEXT.
void openTextEditor(ResultsSession &session, int gridRow)
{
    // Clicking the row first makes it the current one, which is the record the EDIT button takes
    // up. The extra text button belongs to the entry editor, so it comes last. The add row works
    // the same way, with empty names.
    session.clickRow(gridRow);
    session.click(inResults::editButton());
    session.click(inResults::extraTextButton());
}

// Typed as a keyboard would, accented letters and the euro sign included.
void type(QWidget *target, const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(target, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Ctrl+A selects the old text and the first typed character replaces it. An empty string would
// therefore leave the old text in place, merely selected.
void retypeText(ResultsSession &session, const QString &text)
{
    QTextEdit *box = editor(session);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    type(box, text);
}

// The answer is queued before the click because the question is asked and answered while the click
// is being handled. When this returns, the save has been done or given up.
void saveAnswering(ResultsSession &session, bool yes)
{
    session.boxes().answer(yes);
    session.click(inResults::saveAndExitButton());
}

// Reads the file back through the RTF loader, so a comparison is on the text alone and does not
// depend on how the RTF is written.
QString textOfFile(ResultsSession &session, const QString &name)
{
    QTextDocument document;
    rtf::load(session.dir().readFile(name), document);
    return document.toPlainText();
}

// The format of the word's last character; each test compares the text first.
QTextCharFormat formatOf(QTextDocument *document, const QString &word)
{
    // The search returns a cursor that selects the first match, and charFormat() describes the
    // character just before the cursor's position, at the end of that match. Without the null
    // check a missing word would yield a default format, and checks such as "not bold" would pass
    // for nothing.
    const QTextCursor found = document->find(word);
    if (found.isNull())
        qFatal("no word %s", qPrintable(word));
    return found.charFormat();
}

// One list widget still showing is enough to say no, so a viewer laid over a list that was not
// hidden does not count as open.
bool isViewerOpen(ResultsSession &session)
{
    for (const QString &name : inResults::listView()) {
        if (session.isShown(name))
            return false;
    }
    return session.isShown(inResults::viewer()) && session.isShown(inResults::closeTextButton());
}

// Checks both sides: nothing of the viewer or the two editors may show, and every list widget
// must. A half-finished switch between views fails either way.
bool isListViewOpen(ResultsSession &session)
{
    for (const QString &name :
        {inResults::viewer(), inResults::closeTextButton(), inResults::entryEditor(), inResults::textEditor()}) {
        if (session.isShown(name))
            return false;
    }
    for (const QString &name : inResults::listView()) {
        if (!session.isShown(name))
            return false;
    }
    return true;
}

// The text editor and the entry editor exclude each other and both hide the grid, so at most one
// of this function and isEntryEditorOpen() is true at a time.
bool isTextEditorOpen(ResultsSession &session)
{
    return session.isShown(inResults::textEditor()) && !session.isShown(inResults::entryEditor())
        && !session.isShown(inResults::grid());
}

bool isEntryEditorOpen(ResultsSession &session)
{
    return session.isShown(inResults::entryEditor()) && !session.isShown(inResults::textEditor())
        && !session.isShown(inResults::grid());
}

// A failed QCOMPARE in here returns from this helper alone. The test is marked as failed, but the
// caller goes on with its next line.
void verifyQuestion(const boxes::Request &box, const QString &text)
{
    QCOMPARE(box.kind, boxes::Kind::Information);
    QCOMPARE(box.buttons, boxes::Buttons::YesNo);
    QCOMPARE(box.caption, QStringLiteral("Information"));
    QCOMPARE(box.text, text);
}

// Requires exactly one box since the session began or its boxes were cleared, so a question asked
// before the error would fail the count.
void verifyErrorBox(ResultsSession &session, const QString &text)
{
    QCOMPARE(session.boxes().asked().size(), 1);
    const boxes::Request &box = session.boxes().asked().last();
    QCOMPARE(box.kind, boxes::Kind::Error);
    QCOMPARE(box.buttons, boxes::Buttons::Ok);
    QCOMPARE(box.caption, applicationTitle());
    QCOMPARE(box.text, text);
}

} // namespace

// Qt Test runs the private slots as test functions. A slot ending in _data runs before its
// namesake and supplies the rows, and the test then runs once per row, reading the columns by name
// with QFETCH. A column name must therefore match in both places.
class TestExtraText : public QObject
{
    Q_OBJECT

private slots:
    void doubleClickWithoutNameDoesNothing_data();
    void doubleClickWithoutNameDoesNothing();
    void viewerShowsTheRowsFile_data();
    void viewerShowsTheRowsFile();
    void viewerKeepsTheFormatting();
    void doubleClickOutsideTheRowsActsOnTheCurrentRow_data();
    void doubleClickOutsideTheRowsActsOnTheCurrentRow();
    void viewerIsEmptiedEachTimeItOpens();
    void closeTextReturnsToTheList();
    void firstOpeningShowsOnlyThePutLine();
    void textEditorLoadsTheFileOfTheEditedNames_data();
    void textEditorLoadsTheFileOfTheEditedNames();
    void textEditorKeepsNoTextOfTheEntryBefore();
    void saveAnsweredNoWritesNothing();
    void saveAnsweredYesWritesRtf();
    void newEntrysTextIsSavedBeforeDone();
    void cancelAnsweredYesKeepsTheFile();
    void cancelAnsweredNoStaysInTheEditor();
    void namesThatWouldLeaveTheDirectoryStayInIt_data();
    void namesThatWouldLeaveTheDirectoryStayInIt();
    void emptyNameIsRefused();
    void failedSaveKeepsTheEarlierFile_data();
    void failedSaveKeepsTheEarlierFile();
    void failedReadShowsTheErrorWithNoTextLoaded_data();
    void failedReadShowsTheErrorWithNoTextLoaded();
    void lossySaveAsksFirst_data();
    void lossySaveAsksFirst();
    void lossySaveAnsweredNoKeepsTheFile();
    void formatKeysToggleTheSelection_data();
    void formatKeysToggleTheSelection();
};

void TestExtraText::doubleClickWithoutNameDoesNothing_data()
{
    QTest::addColumn<int>("gridRow");
    QTest::newRow("add row") << kAddRow;
    QTest::newRow("NAME of blanks") << kBlankNameRow;
}

void TestExtraText::doubleClickWithoutNameDoesNothing()
{
    QFETCH(int, gridRow);
    Started started;
    ResultsSession &session = started.session;
    // Two files lie in wait: "BLANK" would be found if the blank NAME were trimmed away, "
    // \tBLANK" if it were joined as it stands. Neither may be opened.
    session.dir().writeFile(QStringLiteral("BLANK"), "a surname's file");
    session.dir().writeFile(QStringLiteral(" \tBLANK"), "the row's file");
    doubleClickRow(session, gridRow);

    QCOMPARE(session.currentGridRow(), gridRow);
    QVERIFY(isListViewOpen(session));
    // The box is empty rather than holding kNoText, which shows that the double-click did not
    // start the viewer at all, not that it looked for a file and found none.
    QVERIFY(viewer(session)->toPlainText().isEmpty());
    QVERIFY(session.boxes().asked().isEmpty());
}

void TestExtraText::viewerShowsTheRowsFile_data()
{
    QTest::addColumn<int>("gridRow");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content"); // empty: a directory of that name
    QTest::addColumn<QString>("shown");
    QTest::newRow("RTF file") << kAnnaRow << "ANNABERG" << kAnnasRtf << kAnnasText;
    QTest::newRow("plain text file") << kBoRow << "BOCARLSSON" << QByteArray("caf\xc3\xa9\r\nline")
                                     << QString::fromUtf16(u"caf\u00e9\nline");
    QTest::newRow("no file") << kBoRow << "OTHER" << QByteArray("x") << kNoText;
    QTest::newRow("a directory does not count") << kBoRow << "BOCARLSSON" << QByteArray() << kNoText;
    // The blank at the end of NAME is part of the file name. "ANNA " and "BERG" join to "ANNA
    // BERG", so Anna's file without the blank must not be shown for this row, while the next row's
    // file must.
    QTest::newRow("NAME ending in a blank, other file") << kAnnaWithBlankRow << "ANNABERG" << kAnnasRtf << kNoText;
    QTest::newRow("NAME ending in a blank, its file") << kAnnaWithBlankRow << "ANNA BERG" << QByteArray("own") << "own";
}

void TestExtraText::viewerShowsTheRowsFile()
{
    QFETCH(int, gridRow);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QString, shown);
    Started started;
    ResultsSession &session = started.session;
    // QDir() resolves the name against the process's current directory, which has to be the
    // session's directory for this row to mean anything. That is why it stands after Started.
    if (content.isEmpty())
        QVERIFY(QDir().mkdir(fileName));
    else
        session.dir().writeFile(fileName, content);
    doubleClickRow(session, gridRow);

    QVERIFY(isViewerOpen(session));
    QCOMPARE(viewer(session)->toPlainText(), shown);
    QVERIFY(viewer(session)->isReadOnly());
    QVERIFY(session.boxes().asked().isEmpty());
}

void TestExtraText::viewerKeepsTheFormatting()
{
    Started started;
    ResultsSession &session = started.session;
    session.dir().writeFile(QStringLiteral("ANNABERG"), kAnnasRtf);
    doubleClickRow(session, kAnnaRow);

    QTextDocument *document = viewer(session)->document();
    QCOMPARE(document->toPlainText(), kAnnasText);
    // "Meet" stands before \b, "Monday" inside it and the accented word inside \i, so the checks
    // show both that runs take their format and that it ends where the run ends.
    QVERIFY(formatOf(document, QStringLiteral("Monday")).font().bold());
    QVERIFY(!formatOf(document, QStringLiteral("Monday")).font().italic());
    QVERIFY(formatOf(document, QString::fromUtf16(u"caf\u00e9")).font().italic());
    QVERIFY(!formatOf(document, QStringLiteral("Meet")).font().bold());
    QCOMPARE(formatOf(document, QStringLiteral("Meet")).font().family(), QStringLiteral("Arial"));
    QCOMPARE(document->blockCount(), 2);
    QCOMPARE(viewer(session)->textCursor().position(), 0); // shown from its start
}

void TestExtraText::doubleClickOutsideTheRowsActsOnTheCurrentRow_data()
{
    QTest::addColumn<bool>("onHeading");
    QTest::newRow("heading row") << true;
    QTest::newRow("below the last row") << false;
}

void TestExtraText::doubleClickOutsideTheRowsActsOnTheCurrentRow()
{
    QFETCH(bool, onHeading);
    Started started;
    ResultsSession &session = started.session;
    // Bo is the one record given a file, so seeing his text proves that the click acted on his row
    // and neither changed the current row nor fell back to the first.
    session.dir().writeFile(QStringLiteral("BOCARLSSON"), "Bo's text");
    session.clickRow(kBoRow);
    QTableView *grid = session.grid();
    // The heading is hit at half its height, the viewport 4 pixels above its lower edge. The
    // second point lies below the rows only while the window is taller than its five grid rows, so
    // more entries could break this case.
    if (onHeading)
        doubleClick(grid->horizontalHeader(), {40, grid->horizontalHeader()->height() / 2});
    else
        doubleClick(grid->viewport(), {40, grid->viewport()->height() - 4});

    QVERIFY(isViewerOpen(session));
    QCOMPARE(viewer(session)->toPlainText(), QStringLiteral("Bo's text"));
}

// Opens formatted text first and then a record without a file. Neither Anna's words nor bold type
// from them may be left in the line shown for Bo.
void TestExtraText::viewerIsEmptiedEachTimeItOpens()
{
    Started started;
    ResultsSession &session = started.session;
    session.dir().writeFile(QStringLiteral("ANNABERG"), kAnnasRtf);
    doubleClickRow(session, kAnnaRow);
    QCOMPARE(viewer(session)->toPlainText(), kAnnasText);
    session.click(inResults::closeTextButton());
    doubleClickRow(session, kBoRow);

    QCOMPARE(viewer(session)->toPlainText(), kNoText);
    QVERIFY(!formatOf(viewer(session)->document(), kNoText).font().bold());
}

void TestExtraText::closeTextReturnsToTheList()
{
    Started started;
    ResultsSession &session = started.session;
    // Row 2 is used rather than the first, so that a list which forgot its current row on closing
    // the viewer would be noticed.
    doubleClickRow(session, kBoRow);
    QVERIFY(isViewerOpen(session));
    session.click(inResults::closeTextButton());

    QVERIFY(isListViewOpen(session));
    QCOMPARE(session.currentGridRow(), kBoRow);
    QVERIFY(session.boxes().asked().isEmpty());
}

void TestExtraText::firstOpeningShowsOnlyThePutLine()
{
    Started started;
    ResultsSession &session = started.session;
    // Until it is first opened the box holds this text. Opening must replace it, not add to it,
    // even though there is no file to load.
    QCOMPARE(editor(session)->toPlainText(), QStringLiteral("RichEdit2"));
    openTextEditor(session, kBoRow);

    QVERIFY(isTextEditorOpen(session));
    QCOMPARE(editor(session)->toPlainText(), kPutText);
    QVERIFY(!editor(session)->isReadOnly());
    // The focus must already be in the box, so that a user can type without clicking it first.
    QCOMPARE(QApplication::focusWidget(), editor(session));
    QVERIFY(session.boxes().asked().isEmpty());
}

void TestExtraText::textEditorLoadsTheFileOfTheEditedNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("surname");
    QTest::addColumn<QString>("shown");
    // The file is looked up by what stands in the entry fields, not by the grid row. With SURNAME
    // changed to BERGH the name is "ANNABERGH", which does not exist, so the put line appears
    // although the row still says BERG.
    QTest::newRow("names as in the row") << "ANNA"
                                         << "BERG" << kAnnasText;
    QTest::newRow("surname changed, not yet written") << "ANNA"
                                                      << "BERGH" << kPutText;
    QTest::newRow("name changed to the other file") << "BO"
                                                    << "BERG"
                                                    << "Bo Berg's text";
}

void TestExtraText::textEditorLoadsTheFileOfTheEditedNames()
{
    QFETCH(QString, name);
    QFETCH(QString, surname);
    QFETCH(QString, shown);
    Started started;
    ResultsSession &session = started.session;
    session.dir().writeFile(QStringLiteral("ANNABERG"), kAnnasRtf);
    session.dir().writeFile(QStringLiteral("BOBERG"), "Bo Berg's text");
    session.clickRow(kAnnaRow);
    session.click(inResults::editButton());
    session.retype(inResults::nameField(), name);
    session.retype(inResults::surnameField(), surname);
    session.click(inResults::extraTextButton());

    QVERIFY(isTextEditorOpen(session));
    QCOMPARE(editor(session)->toPlainText(), shown);
}

void TestExtraText::textEditorKeepsNoTextOfTheEntryBefore()
{
    Started started;
    ResultsSession &session = started.session;
    session.dir().writeFile(QStringLiteral("ANNABERG"), kAnnasRtf);
    openTextEditor(session, kAnnaRow);
    QCOMPARE(editor(session)->toPlainText(), kAnnasText);
    type(editor(session), QStringLiteral("private, unsaved "));
    // Leaving takes two steps: the answer Yes closes the text editor, and DONE closes the entry
    // editor, which brings back the grid for the next row.
    session.boxes().answer(true);
    session.click(inResults::cancelAndExitButton());
    session.click(inResults::doneButton());
    openTextEditor(session, kBoRow);

    QCOMPARE(editor(session)->toPlainText(), kPutText);
    // The undo history must go as well as the text. Otherwise Ctrl+Z in Bo's editor could bring
    // back what was typed for Anna.
    QVERIFY(!editor(session)->document()->isUndoAvailable());
}

void TestExtraText::saveAnsweredNoWritesNothing()
{
    Started started;
    ResultsSession &session = started.session;
    openTextEditor(session, kBoRow);
    retypeText(session, QStringLiteral("draft"));
    // The list is taken just before the save, so a file of any name that the refused save left
    // behind would show up as a difference.
    const QStringList filesBefore = session.dir().fileNames();
    saveAnswering(session, false);

    QCOMPARE(session.boxes().asked().size(), 1);
    verifyQuestion(session.boxes().asked().first(), kSaveQuestion);
    QCOMPARE(session.dir().fileNames(), filesBefore);
    QVERIFY(isTextEditorOpen(session));
    QCOMPARE(editor(session)->toPlainText(), QStringLiteral("draft"));
}

void TestExtraText::saveAnsweredYesWritesRtf()
{
    Started started;
    ResultsSession &session = started.session;
    const QByteArray directoryBefore = session.dir().readFile(ResultsSession::kFile);
    const QString flagBefore = session.main().changedFlag();
    openTextEditor(session, kBoRow);
    // The text mixes accented letters with the euro sign, which lies outside Latin-1, so a writer
    // that handled just one byte per character would lose it.
    retypeText(session, QString::fromUtf16(u"Bo likes cr\u00e8me br\u00fbl\u00e9e \u20ac"));
    saveAnswering(session, true);

    QCOMPARE(session.boxes().asked().size(), 1);
    verifyQuestion(session.boxes().asked().first(), kSaveQuestion);
    QVERIFY(isEntryEditorOpen(session));
    const QByteArray saved = session.dir().readFile(QStringLiteral("BOCARLSSON"));
    QVERIFY(saved.startsWith("{\\rtf1"));
    // The editor is hidden by now but still holds its document, so the file can be compared byte
    // for byte with a fresh conversion of it.
    QCOMPARE(saved, rtf::save(*editor(session)->document()));
    QCOMPARE(textOfFile(session, QStringLiteral("BOCARLSSON")),
        QString::fromUtf16(u"Bo likes cr\u00e8me br\u00fbl\u00e9e \u20ac"));
    // Saving the text touches neither the directory file nor the changed flag.
    QCOMPARE(session.dir().readFile(ResultsSession::kFile), directoryBefore);
    QCOMPARE(session.main().changedFlag(), flagBefore);

    // The grid is hidden while the entry editor is open, so DONE has to come before the
    // double-click on the row.
    session.click(inResults::doneButton());
    doubleClickRow(session, kBoRow);
    QCOMPARE(viewer(session)->toPlainText(), QString::fromUtf16(u"Bo likes cr\u00e8me br\u00fbl\u00e9e \u20ac"));
}

// The record is not yet in the directory when its text is saved. The file gets its name from the
// fields, "DORA" and "EK" giving "DORAEK", and the directory file must stay as it was because DONE
// has not been clicked.
void TestExtraText::newEntrysTextIsSavedBeforeDone()
{
    Started started;
    ResultsSession &session = started.session;
    const QByteArray directoryBefore = session.dir().readFile(ResultsSession::kFile);
    session.clickRow(kAddRow);
    session.click(inResults::editButton());
    session.retype(inResults::nameField(), QStringLiteral("DORA"));
    session.retype(inResults::surnameField(), QStringLiteral("EK"));
    session.click(inResults::extraTextButton());
    QCOMPARE(editor(session)->toPlainText(), kPutText);
    retypeText(session, QStringLiteral("Dora's text"));
    saveAnswering(session, true);

    QCOMPARE(textOfFile(session, QStringLiteral("DORAEK")), QStringLiteral("Dora's text"));
    QCOMPARE(session.dir().readFile(ResultsSession::kFile), directoryBefore);
    QCOMPARE(session.edit(inResults::nameField())->text(), QStringLiteral("DORA"));
}

void TestExtraText::cancelAnsweredYesKeepsTheFile()
{
    Started started;
    ResultsSession &session = started.session;
    session.dir().writeFile(QStringLiteral("ANNABERG"), kAnnasRtf);
    openTextEditor(session, kAnnaRow);
    retypeText(session, QStringLiteral("not to be kept"));
    session.boxes().answer(true);
    session.click(inResults::cancelAndExitButton());

    QCOMPARE(session.boxes().asked().size(), 1);
    verifyQuestion(session.boxes().asked().first(), kCancelQuestion);
    QVERIFY(isEntryEditorOpen(session));
    QCOMPARE(session.dir().readFile(QStringLiteral("ANNABERG")), kAnnasRtf);
    // Cancelling does not clear the box; the typed text stays in it, out of sight. It is the next
    // opening that drops it, by loading the file again, as the last two lines check.
    QCOMPARE(editor(session)->toPlainText(), QStringLiteral("not to be kept"));

    session.click(inResults::extraTextButton());
    QCOMPARE(editor(session)->toPlainText(), kAnnasText);
}

void TestExtraText::cancelAnsweredNoStaysInTheEditor()
{
    Started started;
    ResultsSession &session = started.session;
    openTextEditor(session, kBoRow);
    retypeText(session, QStringLiteral("still here"));
    session.click(inResults::cancelAndExitButton()); // the recorder answers No

    verifyQuestion(session.boxes().asked().first(), kCancelQuestion);
    QVERIFY(isTextEditorOpen(session));
    QCOMPARE(editor(session)->toPlainText(), QStringLiteral("still here"));
    QVERIFY(!session.dir().hasFile(QStringLiteral("BOCARLSSON")));
}

void TestExtraText::namesThatWouldLeaveTheDirectoryStayInIt_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("surname");
    QTest::addColumn<QString>("fileName");
    // A slash in the joined name becomes the look-alike U+2215, so it can no longer separate
    // directories: "A/B" and "C" give one file name of four characters.
    QTest::newRow("slash") << "A/B"
                           << "C" << QString::fromUtf16(u"A\u2215BC");
    // The dots are kept here because the joined name is not ".." as a whole. Once the slash is
    // replaced, they are ordinary characters.
    QTest::newRow("parent directory") << "../"
                                      << "x" << QString::fromUtf16(u"..\u2215x");
    // With an empty SURNAME the joined name is exactly "..", which the file system takes for the
    // parent directory. The whole name is replaced by the single character U+2025, and a lone "."
    // likewise by U+2024.
    QTest::newRow("two dots") << ".."
                              << "" << QString::fromUtf16(u"\u2025");
    QTest::newRow("one dot") << "."
                             << "" << QString::fromUtf16(u"\u2024");
    QTest::newRow("backslash is ordinary") << "A\\B"
                                           << "C"
                                           << "A\\BC";
}

void TestExtraText::namesThatWouldLeaveTheDirectoryStayInIt()
{
    QFETCH(QString, name);
    QFETCH(QString, surname);
    QFETCH(QString, fileName);
    // The session holds this one record, so it is grid row 1 whatever its name is.
    Started started({entry(name, surname)});
    ResultsSession &session = started.session;
    doubleClickRow(session, 1);
    QCOMPARE(viewer(session)->toPlainText(), kNoText);
    session.click(inResults::closeTextButton());

    openTextEditor(session, 1);
    retypeText(session, QStringLiteral("kept in the working directory"));
    saveAnswering(session, true);
    QVERIFY(session.boxes().errors().isEmpty());
    // The directory may hold the directory file and the new text file and nothing else, which
    // catches a file saved under a second name. The lists are compared in order, hence the sort.
    QStringList expected = {ResultsSession::kFile, fileName};
    expected.sort();
    QCOMPARE(session.dir().fileNames(), expected);
    QVERIFY(session.dir().hasFile(fileName));

    // Reading has to change the name in the same way as saving did, or the viewer would report no
    // text for a file just written.
    session.click(inResults::doneButton());
    doubleClickRow(session, 1);
    QCOMPARE(viewer(session)->toPlainText(), QStringLiteral("kept in the working directory"));
}

void TestExtraText::emptyNameIsRefused()
{
    Started started;
    ResultsSession &session = started.session;
    // On the add row NAME and SURNAME are both empty, so the joined file name is empty too.
    openTextEditor(session, kAddRow);
    retypeText(session, QStringLiteral("whose text?"));
    const QStringList filesBefore = session.dir().fileNames();
    session.boxes().answer(true);
    // The callback runs while a box is being shown, the one moment at which the order can be seen:
    // the view has to switch back before the error appears. Afterwards both orders would look the
    // same.
    session.boxes().onShow([&session](const boxes::Request &box) {
        if (box.kind == boxes::Kind::Error)
            QVERIFY(isEntryEditorOpen(session)); // the entry editor is already back
    });
    session.click(inResults::saveAndExitButton());

    // Two boxes come up: the save question, answered Yes, and then the error. The typed text stays
    // in the box, so it is not lost with the refused save.
    QCOMPARE(session.boxes().asked().size(), 2);
    QCOMPARE(session.boxes().errors(), QStringList{"Invalid filename."});
    QCOMPARE(session.dir().fileNames(), filesBefore);
    QVERIFY(isEntryEditorOpen(session));
    QCOMPARE(editor(session)->toPlainText(), QStringLiteral("whose text?"));
}

void TestExtraText::failedSaveKeepsTheEarlierFile_data()
{
    QTest::addColumn<HostFault>("fault");
    QTest::addColumn<int>("code");
    // The rows break the save at successive steps: opening, writing, flushing and replacing the
    // earlier file. Whichever step fails, the earlier file must keep its bytes.
    QTest::newRow("file refused") << failing(HostCall::Open, EACCES) << io::code::AccessDenied;
    QTest::newRow("disk full while writing") << failing(HostCall::Write, ENOSPC) << io::code::DiskFull;
    // No call reports an error number for a disk that is full here; the write just stops after 40
    // bytes. That has to count as a full disk, not as success.
    QTest::newRow("the write stops short") << writesStoppingAfter(40) << io::code::DiskFull;
    // An error number without a code of its own is reported as 1000 plus that number, so EIO,
    // which is 5 on Linux, gives 1005.
    QTest::newRow("the flush fails") << failing(HostCall::Sync, EIO) << 1000 + EIO;
    QTest::newRow("replacing refused") << failing(HostCall::Rename, EACCES) << io::code::AccessDenied;
}

void TestExtraText::failedSaveKeepsTheEarlierFile()
{
    QFETCH(HostFault, fault);
    QFETCH(int, code);
    Started started;
    ResultsSession &session = started.session;
    session.dir().writeFile(QStringLiteral("ANNABERG"), kAnnasRtf);
    const QStringList filesBefore = session.dir().fileNames();
    openTextEditor(session, kAnnaRow);
    retypeText(session, QStringLiteral("replacement"));
    // The fault is armed after the editor has loaded the file. Armed earlier, the Open row would
    // fail the loading instead of the save.
    fault.arm();
    saveAnswering(session, true);

    QCOMPARE(session.boxes().errors(), QStringList{io::errorText(code) + QLatin1Char('.')});
    QCOMPARE(session.boxes().asked().last().caption, applicationTitle());
    QCOMPARE(session.dir().readFile(QStringLiteral("ANNABERG")), kAnnasRtf);
    // The same list of files as before means that a failed save also leaves no half-written or
    // temporary file behind.
    QCOMPARE(session.dir().fileNames(), filesBefore);
    QVERIFY(isEntryEditorOpen(session));
    QCOMPARE(editor(session)->toPlainText(), QStringLiteral("replacement"));
}

void TestExtraText::lossySaveAsksFirst_data()
{
    // The rtf column is the file on disk, and lost is the wording expected in the warning. One
    // kind is named alone, two are joined by "and", and with three the first two are parted by a
    // comma.
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("lost");
    QTest::newRow("table") << QByteArray(R"({\rtf1\trowd\cellx1000\intbl cell\cell\row})") << "tables";
    QTest::newRow("unknown code page") << QByteArray(R"({\rtf1\ansi\ansicpg4711 caf\'e9})")
                                       << "characters of an unknown code page";
    QTest::newRow("picture and footnote")
        << QByteArray(R"({\rtf1 a{\pict\wmetafile8 0100}b\chftn{\footnote note}})") << "pictures and footnotes";
    QTest::newRow("field, header and comment")
        << QByteArray(R"({\rtf1{\header H}{\field{\*\fldinst HYPERLINK "x"}{\fldrslt link}}{\*\annotation c}})")
        << "fields, headers or footers and comments";
}

// The first save that replaces a file holding more than the editor can show
// says what goes; answered Yes, the file is replaced, and the next save asks no more.
void TestExtraText::lossySaveAsksFirst()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, lost);
    Started started;
    ResultsSession &session = started.session;
    session.dir().writeFile(QStringLiteral("ANNABERG"), rtf);
    openTextEditor(session, kAnnaRow);
    // One click raises two boxes, so two answers are queued: the first goes to the save question,
    // the second to the warning about lost content.
    session.boxes().answer(true);
    session.boxes().answer(true);
    session.click(inResults::saveAndExitButton());

    QCOMPARE(session.boxes().asked().size(), 2);
    verifyQuestion(session.boxes().asked().first(), kSaveQuestion);
    const boxes::Request &warning = session.boxes().asked().last();
    QCOMPARE(warning.kind, boxes::Kind::Warning);
    QCOMPARE(warning.buttons, boxes::Buttons::YesNo);
    QCOMPARE(warning.caption, QStringLiteral("Warning"));
    QCOMPARE(
        warning.text, QStringLiteral("This text holds %1 that cannot be kept; saving will lose them, OK?").arg(lost));
    QVERIFY(isEntryEditorOpen(session));
    QCOMPARE(session.dir().readFile(QStringLiteral("ANNABERG")), rtf::save(*editor(session)->document()));

    // Forgets the boxes so far, so that texts() lists those of the second save alone. Opening the
    // editor again loads the file just replaced, which no longer holds anything to warn about.
    session.boxes().clear();
    session.click(inResults::extraTextButton());
    saveAnswering(session, true);
    QCOMPARE(session.boxes().texts(), QStringList{kSaveQuestion});
}

void TestExtraText::lossySaveAnsweredNoKeepsTheFile()
{
    const QByteArray rtf = R"({\rtf1 before{\pict\wmetafile8 0100}after})";
    Started started;
    ResultsSession &session = started.session;
    session.dir().writeFile(QStringLiteral("ANNABERG"), rtf);
    openTextEditor(session, kAnnaRow);
    // After loading, the cursor is at the start, so the typed word goes in front. The picture has
    // no place in the shown text, which therefore reads "new beforeafter".
    type(editor(session), QStringLiteral("new "));
    session.boxes().answer(true);
    session.boxes().answer(false);
    session.click(inResults::saveAndExitButton());

    QCOMPARE(session.boxes().asked().size(), 2);
    QCOMPARE(session.boxes().asked().last().kind, boxes::Kind::Warning);
    // Answering No to the warning leaves the text editor open, with the typed text in it. A save
    // that fails with an error goes back to the entry editor instead.
    QVERIFY(isTextEditorOpen(session));
    QCOMPARE(editor(session)->toPlainText(), QStringLiteral("new beforeafter"));
    QCOMPARE(session.dir().readFile(QStringLiteral("ANNABERG")), rtf);

    // Asked again at the next save, as the file still holds the picture.
    session.boxes().clear();
    // One answer is queued for two boxes: Yes for the save question. The warning gets the
    // recorder's own No, so the file stays as it was a second time.
    session.boxes().answer(true);
    session.click(inResults::saveAndExitButton());
    QCOMPARE(session.boxes().asked().size(), 2);
    QCOMPARE(session.dir().readFile(QStringLiteral("ANNABERG")), rtf);
}

void TestExtraText::failedReadShowsTheErrorWithNoTextLoaded_data()
{
    QTest::addColumn<bool>("inViewer");
    QTest::newRow("viewer") << true;
    QTest::newRow("text editor") << false;
}

void TestExtraText::failedReadShowsTheErrorWithNoTextLoaded()
{
    QFETCH(bool, inViewer);
    Started started;
    ResultsSession &session = started.session;
    session.dir().writeFile(QStringLiteral("ANNABERG"), kAnnasRtf);
    // Set after writeFile() and before the window opens the text, so that the failure falls on the
    // window's own reading of an existing file.
    faults::injectHost(HostCall::Read, EACCES);
    if (inViewer)
        doubleClickRow(session, kAnnaRow);
    else
        openTextEditor(session, kAnnaRow);

    verifyErrorBox(session, QStringLiteral("File access denied."));
    if (inViewer) {
        QVERIFY(isViewerOpen(session));
        // The viewer stays empty instead of showing kNoText, because the file does exist and
        // saying that none was found would be untrue. The text editor shows its put line as it
        // does without a file.
        QCOMPARE(viewer(session)->toPlainText(), QString());
    } else {
        QVERIFY(isTextEditorOpen(session));
        QCOMPARE(editor(session)->toPlainText(), kPutText);
    }
    QCOMPARE(session.dir().readFile(QStringLiteral("ANNABERG")), kAnnasRtf);
}

void TestExtraText::formatKeysToggleTheSelection_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("property"); // the QTextFormat property the key turns on and off
    QTest::newRow("Ctrl+B bold") << int(Qt::Key_B) << int(QTextFormat::FontWeight);
    QTest::newRow("Ctrl+I italic") << int(Qt::Key_I) << int(QTextFormat::FontItalic);
    QTest::newRow("Ctrl+U underline") << int(Qt::Key_U) << int(QTextFormat::TextUnderlineStyle);
}

void TestExtraText::formatKeysToggleTheSelection()
{
    QFETCH(int, key);
    QFETCH(int, property);
    // Tells whether a format has the property under test. Bold is any weight from QFont::Bold up,
    // so a heavier font counts too; the default branch serves the underline row.
    const auto isOn = [property](const QTextCharFormat &format) {
        switch (property) {
        case QTextFormat::FontWeight:
            return format.fontWeight() >= QFont::Bold;
        case QTextFormat::FontItalic:
            return format.fontItalic();
        default:
            return format.fontUnderline();
        }
    };
    Started started;
    ResultsSession &session = started.session;
    openTextEditor(session, kBoRow);
    retypeText(session, QStringLiteral("plain marked"));
    QTextEdit *box = editor(session);
    QTest::keyClick(box, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier); // selects "marked"
    QTest::keyClick(box, Qt::Key(key), Qt::ControlModifier);

    QTextDocument *document = box->document();
    QCOMPARE(document->toPlainText(), QStringLiteral("plain marked"));
    QVERIFY(isOn(formatOf(document, QStringLiteral("marked"))));
    QVERIFY(!isOn(formatOf(document, QStringLiteral("plain"))));

    // The second half repeats the checks on the saved file, since a format shown on screen could
    // still be lost on its way through the RTF.
    saveAnswering(session, true);
    QTextDocument saved;
    rtf::load(session.dir().readFile(QStringLiteral("BOCARLSSON")), saved);
    QCOMPARE(saved.toPlainText(), QStringLiteral("plain marked"));
    QVERIFY(isOn(formatOf(&saved, QStringLiteral("marked"))));
    QVERIFY(!isOn(formatOf(&saved, QStringLiteral("plain"))));

    session.click(inResults::extraTextButton());
    // Loading may have given the box another document, so the pointer is fetched again instead of
    // being used from before the save.
    document = box->document(); // the text loaded from the file
    // The selection is mixed at this point: "plain" is off and "marked" is on. The first key press
    // has to turn the whole of it on, and the second turns the whole of it off.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key(key), Qt::ControlModifier); // the whole text: on
    QVERIFY(isOn(formatOf(document, QStringLiteral("plain"))));
    QVERIFY(isOn(formatOf(document, QStringLiteral("marked"))));
    QTest::keyClick(box, Qt::Key(key), Qt::ControlModifier); // and off again
    QVERIFY(!isOn(formatOf(document, QStringLiteral("plain"))));
    QVERIFY(!isOn(formatOf(document, QStringLiteral("marked"))));

    // The cursor now follows "marked", which is off. The key must change what is typed from here
    // on and leave the word before the cursor alone.
    QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier); // no selection: the text typed next
    QTest::keyClick(box, Qt::Key(key), Qt::ControlModifier);
    type(box, QStringLiteral(" typed"));
    QVERIFY(isOn(formatOf(document, QStringLiteral("typed"))));
    QVERIFY(!isOn(formatOf(document, QStringLiteral("marked"))));
}

// Supplies main() with an application object and runs the slots of the class. The moc include
// below is needed because a class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(TestExtraText)
#include "test_extratext.moc"
