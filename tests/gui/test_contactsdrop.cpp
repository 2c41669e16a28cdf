// Address books dropped on the windows from a file manager, through Qt's
// drag-and-drop events on the real windows.
#include "core/DirectoryFile.h"
#include "support/FileDrag.h"
#include "support/LockingProcess.h"
#include "support/RecordFixture.h"
#include "support/ResultsWindowDriver.h"
#include "support/StartedProgram.h"

#include <QLineEdit>
#include <QProcess>
#include <QTableView>
#include <QWindow>
#include <QtTest>

using namespace telkaro;
using namespace telkaro::testing;

namespace {

// A relative name: the helpers write and copy it in the current directory and the tests read it
// back through program.dir, so both must be the same directory.
const QString kFile = QStringLiteral("FRIENDS.tkr");

// Two cards: one with a number more than a record holds, one in Cyrillic letters.
const QByteArray kCards = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Berg;Anna\r\nTEL;TYPE=cell:+45 31\r\n"
                          "TEL;TYPE=home:+45 32\r\nTEL;TYPE=work:+45 33\r\nEND:VCARD\r\n"
                          "BEGIN:VCARD\r\nVERSION:3.0\r\nN:\xd0\x9f\xd0\xb5\xd1\x82\xd1\x80\xd0\xbe\xd0\xb2;"
                          "\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd\r\nTEL:+7 495 1\r\nEND:VCARD\r\n";
// The row of bare commas holds no contact, so the four rows under the header are offered as 3
// entries.
const QByteArray kRows = "First Name,Last Name,Phone 1 - Value\r\nCleo,Dahl,555-0103\r\n,,\r\nDan,Ek,555-0104\r\n"
                         "Eva,Fors,555-0105\r\n";

QList<EntryRecord> friends() { return {entry("OLE", "BECK", "555-0102"), entry("TOM", "BERGER", "555-0106")}; }

// What telkaro-tool import does with the same input on a copy of the file:
// the file it leaves and the notes it tells, without the input's name before each.
struct ToolImport
{
    // Stays empty when the copy cannot be read, which then fails the caller's size check.
    QByteArray file;
    QStringList notes;
};

// Runs the tool on a fresh copy of kFile and gathers what it left behind. Call it before the drop,
// while kFile still has its old content; afterwards the copy would receive the same entries a
// second time. A run that adds nothing shows as a file no larger than kFile, which the caller
// tests for.
ToolImport importByTheTool(const QString &input, const char *format)
{
    const QString copy = QStringLiteral("tool-copy.tkr");
    // QFile::copy does not overwrite, so an older copy would stay in place and be imported into
    // instead.
    QFile::remove(copy);
    QFile::copy(kFile, copy);
    QProcess tool;
    tool.start(QStringLiteral(TELKARO_TOOL_PATH),
        {QStringLiteral("import"), copy, QStringLiteral("--format"), QLatin1String(format), input});
    tool.waitForFinished();
    ToolImport result;
    // The tool gets the bare input name, so that is also the name in its messages: "telkaro-tool:
    // contacts.vcf: some note" is kept as "some note". A line without this prefix is kept whole,
    // so an unexpected message still shows up in the comparison of notes.
    const QString prefix = QStringLiteral("telkaro-tool: ") + input + QStringLiteral(": ");
    for (const QString &line : QString::fromUtf8(tool.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts))
        result.notes.append(line.startsWith(prefix) ? line.mid(prefix.size()) : line);
    QFile file(copy);
    if (file.open(QIODevice::ReadOnly))
        result.file = file.readAll();
    return result;
}

// The point is in the window's own coordinates, with (0, 0) at its top left, not in screen
// coordinates.
QPoint middleOf(const QWidget &window) { return window.rect().center(); }

} // namespace

// Tests that need the windows build their own StartedProgram, so no entries or boxes carry over
// from one to the next. Where a question is expected, its answer is set before the drop or the
// offer; the boxes are then awaited with QTRY_COMPARE, and the bytes on disk are read only after
// that.
class TestContactsDrop : public QObject
{
    Q_OBJECT

private slots:
    void dropImportsAsTheToolDoes_data();
    void dropImportsAsTheToolDoes();
    void answeringNoChangesNothing();
    void onlyAddressBooksAreTaken_data();
    void onlyAddressBooksAreTaken();
    void fileHeldByAnotherProgramIsLeftAsItWas();
    void sampleFileTakesNoImport();
    void refusedDragLeavesTheCloseBoxWorking();
    void launcherNamesAnAddressBookToImport_data();
    void launcherNamesAnAddressBookToImport();
    void addressBookOpenedFromTheFileManagerIsOffered();

private:
    static bool startWithFriends(StartedProgram &program);
};

// The file has to be on disk before start, which is given its name as the parameter. The
// StartedProgram is built by the caller beforehand, so that the relative name lands in its
// directory.
bool TestContactsDrop::startWithFriends(StartedProgram &program)
{
    writeDirectoryFile(kFile, friends());
    return program.start({kFile});
}

// Both box texts are spelled out in full, because the results window adds a sentence about
// searching again that the main window leaves out. The file name in capitals checks that the kind
// is recognised whatever the letter case.
void TestContactsDrop::dropImportsAsTheToolDoes_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("onResults"); // else on the main window
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("answer");
    QTest::newRow("vCards on the main window")
        << "contacts.vcf" << kCards << false << "Import 2 entries from contacts.vcf into FRIENDS.tkr?"
        << "2 entries from contacts.vcf added to FRIENDS.tkr.";
    QTest::newRow("vCards on the results window, a search shown")
        << "contacts.vcf" << kCards << true << "Import 2 entries from contacts.vcf into FRIENDS.tkr?"
        << "2 entries from contacts.vcf added to FRIENDS.tkr. A new search shows the new entries.";
    QTest::newRow("CSV in capitals on the main window")
        << "EXPORT.CSV" << kRows << false << "Import 3 entries from EXPORT.CSV into FRIENDS.tkr?"
        << "3 entries from EXPORT.CSV added to FRIENDS.tkr.";
}

void TestContactsDrop::dropImportsAsTheToolDoes()
{
    QFETCH(QString, input);
    QFETCH(QByteArray, content);
    QFETCH(bool, onResults);
    QFETCH(QString, question);
    QFETCH(QString, answer);
    StartedProgram program;
    QVERIFY(startWithFriends(program));
    program.dir.writeFile(input, content);
    // The tool runs first, on the untouched file, and its result is the yardstick for everything
    // the drop does below.
    const ToolImport byTool = importByTheTool(input, input.endsWith(QLatin1String("CSV")) ? "csv" : "vcard");
    // Guards against an empty proof: if the tool had added nothing, a drop that also did nothing
    // would pass the comparison of the files.
    QVERIFY(byTool.file.size() > program.dir.readFile(kFile).size());
    QWidget *target = &program.window();
    QStringList rowsBefore;
    if (onResults) {
        // The results window has to show a search before the drop, so that its rows can be
        // compared afterwards.
        QVERIFY(program.driver.performAll({inMain::searchEditItem(), inMain::searchButton()}));
        QTRY_VERIFY(program.results().isVisible());
        target = &program.results();
        rowsBefore = ResultsWindowDriver(program.results()).gridRow(1);
    }
    program.boxes.answer(true);

    QVERIFY(FileDrag(QStringList{program.dir.filePath(input)}).drop(*target, middleOf(*target)));

    // The boxes come up through the event loop, so the list is polled until the question and the
    // answer are both there, in this order and with nothing else between.
    QTRY_COMPARE(program.boxes.texts(), (QStringList{question, answer}));
    QCOMPARE(program.boxes.asked().at(0).buttons, boxes::Buttons::YesNo);
    // The second box carries the tool's notes as its details, one to a line. The first card has
    // three numbers, more than a record holds, so it is a case for such notes.
    QCOMPARE(program.boxes.asked().at(1).details.split(u'\n', Qt::SkipEmptyParts), byTool.notes);
    QCOMPARE(program.dir.readFile(kFile), byTool.file);
    QCOMPARE(program.window().changedFlag(), QStringLiteral("Edit2"));
    if (onResults) {
        ResultsWindowDriver results(program.results());
        // Row 0 is the heading, so the count is 1 + 2 + 1 = 4. With the two imported cards it
        // would be 6.
        QCOMPARE(results.gridRowCount(), 4); // two entries and the add row, as the search left them
        QCOMPARE(results.gridRow(1), rowsBefore);
    }
}

// Besides the directory file, the list of file names is compared, so that a backup or work file
// left behind by a declined import is noticed too.
void TestContactsDrop::answeringNoChangesNothing()
{
    StartedProgram program;
    QVERIFY(startWithFriends(program));
    program.dir.writeFile(QStringLiteral("contacts.vcf"), kCards);
    const QByteArray before = program.dir.readFile(kFile);
    const QStringList filesBefore = program.dir.fileNames();
    program.boxes.answer(false);
    QVERIFY(FileDrag(QStringList{program.dir.filePath(QStringLiteral("contacts.vcf"))})
                .drop(program.window(), middleOf(program.window())));
    QTRY_COMPARE(
        program.boxes.texts(), QStringList{QStringLiteral("Import 2 entries from contacts.vcf into FRIENDS.tkr?")});
    // The wait above ends as soon as the question is there. This pause gives a wrong second box or
    // a late write the time to happen before the checks.
    QTest::qWait(50);
    QCOMPARE(program.boxes.asked().size(), 1);
    QCOMPARE(program.dir.readFile(kFile), before);
    QCOMPARE(program.dir.fileNames(), filesBefore);
}

// A drag is taken as a whole: one unsuitable item refuses the address books beside it. The name
// alone does not decide either, since a folder, a file that is not there and a web address are
// refused although they end in .vcf.
void TestContactsDrop::onlyAddressBooksAreTaken_data()
{
    QTest::addColumn<QStringList>("names"); // files of the working directory, or a URL
    QTest::addColumn<bool>("taken");
    QTest::newRow("a vCard") << QStringList{"a.vcf"} << true;
    QTest::newRow("a vCard and a CSV") << QStringList{"a.vcf", "b.csv"} << true;
    QTest::newRow("a text file") << QStringList{"notes.txt"} << false;
    QTest::newRow("a vCard and a text file") << QStringList{"a.vcf", "notes.txt"} << false;
    QTest::newRow("a folder named like a vCard") << QStringList{"folder.vcf"} << false;
    QTest::newRow("a vCard that is not there") << QStringList{"gone.vcf"} << false;
    QTest::newRow("a vCard on the web") << QStringList{"https://example.org/a.vcf"} << false;
}

// Hovers over both windows at two points each, then really drops the refused cases on the search
// field, where a text edit could otherwise swallow the file's address as text. gone.vcf is left
// unwritten on purpose.
void TestContactsDrop::onlyAddressBooksAreTaken()
{
    QFETCH(QStringList, names);
    QFETCH(bool, taken);
    StartedProgram program;
    QVERIFY(startWithFriends(program));
    program.dir.writeFile(QStringLiteral("a.vcf"), kCards);
    program.dir.writeFile(QStringLiteral("b.csv"), kRows);
    program.dir.writeFile(QStringLiteral("notes.txt"), "ANNA 555");
    QVERIFY(QDir().mkdir(QStringLiteral("folder.vcf")));
    QList<QUrl> urls;
    // Only the web address has a colon; the other names become file URLs inside the program's
    // directory, whether or not the file is there.
    for (const QString &name : names)
        urls.append(name.contains(u':') ? QUrl(name) : QUrl::fromLocalFile(program.dir.filePath(name)));
    QVERIFY(program.driver.perform(inMain::searchEditItem())); // an edit box that takes text drops is shown
    // The field's geometry is relative to its parent, so the central widget's position is added to
    // reach window coordinates. On the results window the same numbers are just a second point to
    // try.
    const QPoint onSearchField
        = program.driver.control(inMain::searchField())->geometry().center() + program.window().centralWidget()->pos();
    for (QWidget *window : {static_cast<QWidget *>(&program.window()), static_cast<QWidget *>(&program.results())}) {
        window->show();
        for (const QPoint at : {middleOf(*window), onSearchField})
            QVERIFY2(FileDrag(urls).hover(*window, at) == taken, qPrintable(window->objectName()));
    }
    QCOMPARE(program.boxes.asked().size(), 0);
    // Dropping a taken case would bring up the import question, which has no answer set here, so
    // those rows end with the hover.
    if (taken)
        return;
    const QByteArray before = program.dir.readFile(kFile);
    QVERIFY(!FileDrag(urls).drop(program.window(), onSearchField));
    QTest::qWait(50);
    QCOMPARE(program.boxes.asked().size(), 0);
    QCOMPARE(program.dir.readFile(kFile), before);
    QCOMPARE(program.driver.control<QLineEdit>(inMain::searchField())->text(), QString());
}

// The Yes is set in advance, so the file cannot have stayed the same merely because the import was
// declined.
void TestContactsDrop::fileHeldByAnotherProgramIsLeftAsItWas()
{
    StartedProgram program;
    QVERIFY(startWithFriends(program));
    program.dir.writeFile(QStringLiteral("contacts.vcf"), kCards);
    const QByteArray before = program.dir.readFile(kFile);
    const QStringList filesBefore = program.dir.fileNames();
    LockingProcess otherProgram(kFile);
    // Without a lock really held, the import would go through and the test would check nothing.
    QVERIFY(otherProgram.holding());
    program.boxes.answer(true);

    QVERIFY(FileDrag(QStringList{program.dir.filePath(QStringLiteral("contacts.vcf"))})
                .drop(program.window(), middleOf(program.window())));

    QTRY_COMPARE(program.boxes.errors(), QStringList{QStringLiteral("File access denied.")});
    // The lock goes before the file is read back, so the comparison does not depend on reading a
    // locked file.
    otherProgram.letGo();
    QCOMPARE(program.dir.readFile(kFile), before);
    QCOMPARE(program.dir.fileNames(), filesBefore);
}

// The full list of texts is compared, so the message must come alone, without an import question
// before it. No answer is set for that reason.
void TestContactsDrop::sampleFileTakesNoImport()
{
    StartedProgram program;
    QVERIFY(program.start()); // no other directory file: the sample file is current
    program.dir.writeFile(QStringLiteral("contacts.vcf"), kCards);
    // The current file may be given with its folder; program.dir wants only the name within it.
    const QByteArray sample = program.dir.readFile(QFileInfo(program.window().currentFile()).fileName());
    QVERIFY(FileDrag(QStringList{program.dir.filePath(QStringLiteral("contacts.vcf"))})
                .drop(program.window(), middleOf(program.window())));
    QTRY_COMPARE(program.boxes.texts(),
        QStringList{QStringLiteral("You cannot edit this file. Please open another file or create a new file")});
    QCOMPARE(program.dir.readFile(QFileInfo(program.window().currentFile()).fileName()), sample);
}

// After a drag refused on the results window, the user goes back and closes the main window, and
// the program must still end with code 0.
void TestContactsDrop::refusedDragLeavesTheCloseBoxWorking()
{
    StartedProgram program;
    QVERIFY(startWithFriends(program));
    program.dir.writeFile(QStringLiteral("notes.txt"), "ANNA 555");
    QVERIFY(program.driver.performAll({inMain::searchEditItem(), inMain::searchButton()}));
    QTRY_VERIFY(program.results().isVisible());
    QVERIFY(activate(program.results()));
    QVERIFY(!FileDrag(QStringList{program.dir.filePath(QStringLiteral("notes.txt"))})
                 .hover(program.results(), middleOf(program.results())));
    ResultsWindowDriver(program.results()).click(inResults::backButton());
    QTRY_VERIFY(program.window().isVisible());
    bool closed = false;
    // Closes through the QWindow, as a request from the window system does, instead of calling
    // QWidget::close. The lambda keeps the returned bool because exitCodeAfter hands back only the
    // exit code.
    QCOMPARE(exitCodeAfter([&] { closed = program.window().windowHandle()->close(); }), 0);
    QVERIFY(closed);
}

// Only --import followed by a path names an address book, which then does not appear among the
// parameters. Alone it stays an ordinary parameter, and a file name split at its blank stays in
// two parts.
void TestContactsDrop::launcherNamesAnAddressBookToImport_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("addressBook");
    QTest::addColumn<QStringList>("parameters");
    QTest::newRow("none") << QStringList{} << QString() << QStringList{};
    QTest::newRow("a directory file in two parameters")
        << QStringList{"MY", "FRIENDS.tkr"} << QString() << QStringList{"MY", "FRIENDS.tkr"};
    QTest::newRow("an address book") << QStringList{"--import", "/home/u/my card.vcf"} << "/home/u/my card.vcf"
                                     << QStringList{};
    QTest::newRow("--import alone names a file") << QStringList{"--import"} << QString() << QStringList{"--import"};
}

void TestContactsDrop::launcherNamesAnAddressBookToImport()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, addressBook);
    QFETCH(QStringList, parameters);
    const CommandLine commandLine = parseCommandLine(arguments);
    QCOMPARE(commandLine.addressBook, addressBook);
    QCOMPARE(commandLine.parameters, parameters);
}

// Calls offerImport directly, without any drag, and expects the same two boxes as a drop on the
// main window.
void TestContactsDrop::addressBookOpenedFromTheFileManagerIsOffered()
{
    StartedProgram program;
    QVERIFY(startWithFriends(program));
    program.dir.writeFile(QStringLiteral("contacts.vcf"), kCards);
    program.boxes.answer(true);
    program.app.offerImport(program.dir.filePath(QStringLiteral("contacts.vcf")));
    QTRY_COMPARE(program.boxes.texts(),
        (QStringList{QStringLiteral("Import 2 entries from contacts.vcf into FRIENDS.tkr?"),
            QStringLiteral("2 entries from contacts.vcf added to FRIENDS.tkr.")}));
    // The two friends and the two cards.
    QCOMPARE(readDirectoryFile(kFile).size(), 4);
}

QTEST_MAIN(TestContactsDrop)
#include "test_contactsdrop.moc"
