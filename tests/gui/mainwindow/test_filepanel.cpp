/*
 * Drives the main window's NEW, SAVE AS and OPEN commands with simulated keys and clicks, then
 * checks what they left behind: the files on disk, the file named by both windows, the settings
 * file, the boxes shown and the controls still visible. A test builds its working directory first,
 * writes the files it needs there and then starts the program. Answers to the yes/no boxes are
 * queued before the command, because the boxes come up while the command runs. State "before" is
 * read after the start, and faults are injected only then, so that the start's own work stays out
 * of the comparison.
 */
#include "core/Startup.h"
#include "gui/mainwindow/Visibility.h"
#include "platform/Faults.h"
#include "platform/IoStatus.h"
#include "support/HostFault.h"
#include "support/RecordFixture.h"
#include "support/StartedProgram.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QtTest>
#include <cerrno>

using namespace telkaro;
using namespace telkaro::testing;

namespace {

const QString kOverwrite = QStringLiteral("FILE EXISTS - OVERWRITE?");
// Compared letter for letter with the box text, so the blank before the question mark counts.
const QString kMakeDefault = QStringLiteral("Make this the default file ?");
// No test writes this file itself: it is in the working directory once the program has started,
// even when another file is given as parameter.
const QString kSample = QStringLiteral("karvo.tkr");
const QString kFriends = QStringLiteral("FRIENDS.tkr");

// What a file holding just the sample entry looks like on disk. Comparing a whole file with it
// also proves that there is exactly one record.
QByteArray sampleBytes()
{
    const EntryRecord entry = sampleEntry();
    // The explicit length takes all kSize bytes, even if a zero byte stands among them. QByteArray
    // makes its own copy, so the local entry may go away.
    return QByteArray(entry.raw(), EntryRecord::kSize);
}

// Empties the name field and types, as a user does; "\t" moves one position on.
void typeName(MainWindowDriver &driver, const QString &text)
{
    // The steps rely on the field being a masked one with fixed positions: the old text has to go
    // first, or letters beyond the new text would stay in the name.
    auto *field = driver.control<QLineEdit>(inMain::nameField());
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    // Typing starts at the cursor, so it is put on the first position whatever the deletion left
    // behind.
    QTest::keyClick(field, Qt::Key_Home);
    for (const QChar c : text) {
        // A position skipped with the Right key stays empty: "AB\t\tCD" fills positions 1, 2, 5
        // and 6.
        if (c == u'\t')
            QTest::keyClick(field, Qt::Key_Right);
        else
            QTest::keyClicks(field, QString(c));
    }
}

// NEW or SAVE AS with a typed name, finished by its OK.
bool nameFile(MainWindowDriver &driver, const QString &command, const QString &typed)
{
    // Any command other than "NEW" is taken as SAVE AS.
    const bool isNew = command == QLatin1String("NEW");
    // Failure is returned and not checked here with QVERIFY, which would leave only this helper
    // and let the test run on.
    if (!driver.perform(isNew ? inMain::newCommand() : inMain::saveAsCommand()))
        return false;
    typeName(driver, typed);
    // True means that the OK was clicked, not that a file was made; the tests of failing commands
    // expect true as well.
    return driver.click(isNew ? inMain::newOkButton() : inMain::saveAsOkButton());
}

// OPEN, a click on the listed file (none when empty) and its OK.
bool openFile(MainWindowDriver &driver, const QString &listed)
{
    if (!driver.perform(inMain::openCommand()))
        return false;
    // With an empty name the OK is clicked without touching the list, which is how a test opens
    // "nothing".
    if (!listed.isEmpty()) {
        auto *list = driver.control<QListWidget>(inMain::fileList());
        const QList<QListWidgetItem *> found = list->findItems(listed, Qt::MatchExactly);
        // The match is exact in letter case too, so "FRIENDS.TKR" does not find "FRIENDS.tkr".
        // Anything but one hit fails the helper before a wrong row can be clicked.
        if (found.size() != 1)
            return false;
        // Item rectangles are in viewport coordinates, so the click has to go to the viewport and
        // not to the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
    }
    return driver.click(inMain::openOkButton());
}

// The program on the sample file with a few more files about.
struct FilePanelFixture
{
    StartedProgram program;

    // Without a folder the program works in the top of its working directory; a folder gives it a
    // deeper, longer path.
    explicit FilePanelFixture(const QString &folder = {})
        : program(folder.isEmpty() ? QStringLiteral(".") : folder)
    {}

    bool start(const QStringList &parameters = {}) { return program.start(parameters); }
    // The leading :: reaches the free function, which the member of the same name hides. The two
    // wrappers below need it for the same reason.
    void typeName(const QString &text) { ::typeName(program.driver, text); }
    bool nameFile(const QString &command, const QString &typed) { return ::nameFile(program.driver, command, typed); }
    bool openFile(const QString &listed) { return ::openFile(program.driver, listed); }

    QListWidget *fileList() { return program.driver.control<QListWidget>(inMain::fileList()); }

    // Names come in row order, so comparing the result checks the sorting of the list as well as
    // its contents.
    QStringList listedFiles()
    {
        QStringList names;
        for (int row = 0; row < fileList()->count(); ++row)
            names.append(fileList()->item(row)->text());
        return names;
    }

    QString caption() { return program.window().currentFile(); }
    // Both windows show the current file; a command that renamed only one of them is caught here.
    bool captionsAgree() { return program.results().windowTitle() == caption(); }

    // Read from disk at each call, so a value kept from before a command can be compared with a
    // later one.
    QByteArray settings() const { return program.dir.readFile(QStringLiteral("telkaro.ini")); }
    // The default file as the settings hold it, without extension. An empty result stands both for
    // a missing line and for an empty value.
    QString defaultFile() const
    {
        for (const QByteArray &line : settings().split('\n')) {
            // "defaultfile=" is 12 characters long, so mid(12) is the value. The split at "\n"
            // leaves a "\r" at the end, which trimmed() removes: "defaultfile=FRIENDS\r" gives
            // "FRIENDS". Blanks inside the name stay.
            if (line.startsWith("defaultfile="))
                return QString::fromLatin1(line.mid(12).trimmed());
        }
        return {};
    }

    QStringList shown() { return program.driver.shownControls(); }
};

bool clickIn(QWidget &window, const QString &name)
{
    auto *target = window.findChild<QWidget *>(name);
    // findChild also finds hidden widgets, so visibility is asked for separately: a user could not
    // click a hidden one.
    if (!target || !target->isVisible())
        return false;
    QTest::mouseClick(target, Qt::LeftButton);
    return true;
}

// Through the results window's add row, as a user adds an entry.
bool addEntry(ResultsWindow &results, const QString &name, const QString &surname)
{
    auto *grid = results.findChild<QTableView *>(inResults::grid());
    // The grid has one row more than there are entries, and the last is the empty add row. With
    // one entry rowCount() is 2 and the add row is row 1.
    const QModelIndex addRow = grid->model()->index(grid->model()->rowCount() - 1, 0);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(addRow).center());
    // The button acts on the row just clicked, so the click on the add row has to come first; the
    // editor looked up below then takes the new entry.
    if (!clickIn(results, inResults::editButton()))
        return false;
    QWidget *editor = results.findChild<QWidget *>(inResults::entryEditor());
    QTest::keyClicks(editor->findChild<QLineEdit *>(inResults::nameField()), name);
    QTest::keyClicks(editor->findChild<QLineEdit *>(inResults::surnameField()), surname);
    // Looked up inside the editor, not in the whole results window, so that the button pressed
    // belongs to the entry just typed.
    return clickIn(*editor, inResults::doneButton());
}

// Takes column 0 of every row, the add row included, so a full list ends with an empty string.
QStringList namesInResultGrid(ResultsWindow &results)
{
    auto *grid = results.findChild<QTableView *>(inResults::grid());
    QStringList names;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        names.append(grid->model()->index(row, 0).data().toString());
    return names;
}

// What is left in the main window once a panel is closed.
const QStringList kOnlyClock = {inMain::clock()};

// Comparing string lists depends on order. Sorting here lets a test row name its panel's controls
// in any order and leave out the clock.
QStringList withClockSorted(QStringList controls)
{
    controls.append(inMain::clock());
    controls.sort();
    return controls;
}

} // namespace

// Qt Test runs each private slot as a test and calls a slot ending in _data first, to repeat its
// partner once for each row. Tests share no state: each makes its own working directory and
// program.
class TestFilePanel : public QObject
{
    Q_OBJECT

private slots:
    void nameFieldStartsWithTwelveBlanksAndKeepsTheLastName();
    void nameFieldTakesLettersAndDigitsOnly();

    void newOfFriends_data();
    void newOfFriends();
    void existingNameIsReplacedOnlyOnYes_data();
    void existingNameIsReplacedOnlyOnYes();
    void newWithTheSampleFilesOwnName_data();
    void newWithTheSampleFilesOwnName();
    void saveAsToTheCurrentFileLeavesItUnchanged_data();
    void saveAsToTheCurrentFileLeavesItUnchanged();
    void saveAsCopiesTheFileAsItIsOnDisk();
    void innerEmptyPositionsStayInTheName();
    void secondNewMakesAFileWithTheSampleEntry();

    void openNamesTheChosenFile_data();
    void openNamesTheChosenFile();
    void openListsTheDirectoryFilesAfresh();
    void openThenCancelKeepsTheCaptions();
    void nothingToNameOnlyHidesThePanel_data();
    void nothingToNameOnlyHidesThePanel();

    void unwritableSettingsEndTheCommandWhereItStands_data();
    void unwritableSettingsEndTheCommandWhereItStands();
    void failedFileWorkIsReportedAndKeepsTheCaptions_data();
    void failedFileWorkIsReportedAndKeepsTheCaptions();
    void failedSaveAsKeepsTheFileItWouldReplace_data();
    void failedSaveAsKeepsTheFileItWouldReplace();

    void newUserKeepsTheirFileAcrossRuns();
};

void TestFilePanel::nameFieldStartsWithTwelveBlanksAndKeepsTheLastName()
{
    FilePanelFixture fixture;
    QVERIFY(fixture.start());
    auto *field = fixture.program.driver.control<QLineEdit>(inMain::nameField());
    // displayText() is used because it shows the empty positions as underscores, while text()
    // leaves them out.
    QCOMPARE(field->displayText(), QString(12, u'_'));
    fixture.program.boxes.answer(false);
    QVERIFY(fixture.nameFile(QStringLiteral("NEW"), QStringLiteral("Friends")));
    QCOMPARE(fixture.caption(), QStringLiteral("Friends.tkr"));
    QVERIFY(fixture.program.driver.perform(inMain::saveAsCommand()));
    // Seven letters and five empty positions: the field still holds the name of the last command
    // when the next one opens it.
    QCOMPARE(field->displayText(), QStringLiteral("Friends_____"));
}

void TestFilePanel::nameFieldTakesLettersAndDigitsOnly()
{
    FilePanelFixture fixture;
    QVERIFY(fixture.start());
    QVERIFY(fixture.program.driver.perform(inMain::newCommand()));
    // Of these 16 keys five are refused and eleven kept. A refused key does not move the cursor,
    // so the kept ones stand side by side and just the twelfth position stays empty.
    fixture.typeName(QStringLiteral("a.B/1-c d2x*yz9Q"));
    auto *field = fixture.program.driver.control<QLineEdit>(inMain::nameField());
    // Twelve positions at most; "." "/" "-" " " "*" find no place.
    QCOMPARE(field->displayText(), QStringLiteral("aB1cd2xyz9Q_"));
}

void TestFilePanel::newOfFriends_data()
{
    QTest::addColumn<bool>("makeDefault");
    QTest::addColumn<QString>("defaultFile");
    QTest::newRow("Yes") << true << "FRIENDS";
    // With No the settings go on naming the sample file, which was the default before.
    QTest::newRow("No") << false << "karvo";
}

void TestFilePanel::newOfFriends()
{
    QFETCH(bool, makeDefault);
    QFETCH(QString, defaultFile);
    FilePanelFixture fixture;
    QVERIFY(fixture.start());
    // Has to be read now, because NEW takes the sample file away.
    const QByteArray sample = fixture.program.dir.readFile(kSample);
    fixture.program.boxes.answer(makeDefault);

    QVERIFY(fixture.nameFile(QStringLiteral("NEW"), QStringLiteral("FRIENDS")));

    // No file has the new name yet, so the overwrite question must not appear.
    QCOMPARE(fixture.program.boxes.texts(), QStringList{kMakeDefault});
    QCOMPARE(fixture.program.boxes.asked().first().kind, boxes::Kind::Warning);
    // NEW gives the sample file the new name: its bytes are found under FRIENDS.tkr and the old
    // name is gone.
    QCOMPARE(fixture.program.dir.readFile(kFriends), sample);
    QVERIFY(!fixture.program.dir.hasFile(kSample));
    QCOMPARE(fixture.caption(), kFriends);
    QVERIFY(fixture.captionsAgree());
    QCOMPARE(fixture.defaultFile(), defaultFile);
    // The extension has a line of its own, which is why the default file is stored without one.
    // The "\r\n" on both sides fixes the line ends of the settings file.
    QVERIFY(fixture.settings().contains("\r\nextention=tkr\r\n"));
    QCOMPARE(fixture.shown(), kOnlyClock);
}

void TestFilePanel::existingNameIsReplacedOnlyOnYes_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("overwrite");
    QTest::newRow("NEW, Yes") << "NEW" << true;
    QTest::newRow("NEW, No") << "NEW" << false;
    QTest::newRow("SAVE AS, Yes") << "SAVE AS" << true;
    QTest::newRow("SAVE AS, No") << "SAVE AS" << false;
}

void TestFilePanel::existingNameIsReplacedOnlyOnYes()
{
    QFETCH(QString, command);
    QFETCH(bool, overwrite);
    FilePanelFixture fixture;
    writeDirectoryFile(kFriends, {entry("OLD", "ENTRY")});
    // The current file differs from the sample file, so that the two commands have different
    // sources; the empty entry must be copied along.
    writeDirectoryFile(QStringLiteral("WORK.tkr"), {entry("WORK"), entry("")});
    QVERIFY(fixture.start({QStringLiteral("WORK.tkr")}));
    const QString current = fixture.caption();
    const QByteArray friendsBefore = fixture.program.dir.readFile(kFriends);
    // NEW takes its contents from the sample file, SAVE AS from the current one.
    const QByteArray source
        = fixture.program.dir.readFile(command == QLatin1String("NEW") ? kSample : QStringLiteral("WORK.tkr"));
    const QByteArray settingsBefore = fixture.settings();
    fixture.program.boxes.answer(overwrite);
    // Used only after a Yes to the first question. A No there ends the command, and the second
    // question is never asked.
    fixture.program.boxes.answer(false);

    // Typed in small letters against FRIENDS.tkr on disk: the two count as the same file.
    QVERIFY(fixture.nameFile(command, QStringLiteral("friends")));

    QCOMPARE(
        fixture.program.boxes.texts(), overwrite ? (QStringList{kOverwrite, kMakeDefault}) : QStringList{kOverwrite});
    QCOMPARE(fixture.program.dir.readFile(kFriends), overwrite ? source : friendsBefore);
    // The caption takes the spelling as typed, although the file on disk keeps its own.
    QCOMPARE(fixture.caption(), overwrite ? QStringLiteral("friends.tkr") : current);
    QVERIFY(fixture.captionsAgree());
    // Holds in all four rows, since the default file question is either answered No or not asked.
    QCOMPARE(fixture.settings(), settingsBefore);
    QCOMPARE(fixture.shown(), kOnlyClock);
    // Letter case makes no second file.
    QVERIFY(!fixture.program.dir.hasFile(QStringLiteral("friends.tkr")));
}

void TestFilePanel::newWithTheSampleFilesOwnName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("as it is written") << "karvo";
    QTest::newRow("in capitals") << "KARVO";
}

void TestFilePanel::newWithTheSampleFilesOwnName()
{
    QFETCH(QString, typed);
    FilePanelFixture fixture;
    writeDirectoryFile(kFriends, {entry("ANNA")});
    // Started on another file, so the sample file is not the current one when NEW is asked to
    // write over it.
    QVERIFY(fixture.start({kFriends}));
    const QByteArray sample = fixture.program.dir.readFile(kSample);
    fixture.program.boxes.answer(true);
    fixture.program.boxes.answer(false);

    QVERIFY(fixture.nameFile(QStringLiteral("NEW"), typed));

    QCOMPARE(fixture.program.boxes.texts(), (QStringList{kOverwrite, kMakeDefault}));
    // Source and target are the same file here. Removing the target before the rename would lose
    // the sample, so its bytes must still be there after the Yes.
    QCOMPARE(fixture.program.dir.readFile(kSample), sample);
    QCOMPARE(fixture.caption(), typed + QStringLiteral(".tkr"));
    // For "KARVO" the caption changes its spelling, but the directory still lists karvo.tkr and no
    // second file.
    QCOMPARE(fixture.program.dir.fileNames(), (QStringList{kFriends, kSample, QStringLiteral("telkaro.ini")}));
}

void TestFilePanel::saveAsToTheCurrentFileLeavesItUnchanged_data()
{
    QTest::addColumn<bool>("overwrite");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

void TestFilePanel::saveAsToTheCurrentFileLeavesItUnchanged()
{
    QFETCH(bool, overwrite);
    FilePanelFixture fixture;
    // The empty entry between two filled ones is what the compacting at close would drop, so equal
    // bytes show that neither answer rewrote the file from its entries.
    writeDirectoryFile(kFriends, {entry("ANNA"), entry(""), entry("BERT")}, "tail");
    QVERIFY(fixture.start({kFriends}));
    const QByteArray before = fixture.program.dir.readFile(kFriends);
    const QStringList filesBefore = fixture.program.dir.fileNames();
    fixture.program.boxes.answer(overwrite);
    fixture.program.boxes.answer(false);

    QVERIFY(fixture.nameFile(QStringLiteral("SAVE AS"), QStringLiteral("FRIENDS")));

    QCOMPARE(fixture.program.dir.readFile(kFriends), before);
    // Also shows that no temporary copy stays behind.
    QCOMPARE(fixture.program.dir.fileNames(), filesBefore);
    QCOMPARE(fixture.shown(), kOnlyClock);
}

void TestFilePanel::saveAsCopiesTheFileAsItIsOnDisk()
{
    FilePanelFixture fixture;
    // Two of the four entries have no usable name, one of them in spite of a surname. The copy
    // must keep them; only the close drops them.
    writeDirectoryFile(kFriends, {entry("ANNA"), entry(""), entry("   ", "BLANK"), entry("BERT")});
    QVERIFY(fixture.start({kFriends}));
    const QByteArray before = fixture.program.dir.readFile(kFriends);
    fixture.program.boxes.answer(false);

    QVERIFY(fixture.nameFile(QStringLiteral("SAVE AS"), QStringLiteral("COPY")));

    QCOMPARE(fixture.program.dir.readFile(QStringLiteral("COPY.tkr")), before);
    QCOMPARE(fixture.caption(), QStringLiteral("COPY.tkr"));
    QVERIFY(fixture.captionsAgree());
    // The copy is the current file now: the close compacts it, not the file saved from.
    fixture.program.window().setChangedFlag(QStringLiteral("T"));
    QCOMPARE(exitCodeAfter([&] { fixture.program.driver.perform(inMain::exitCommand()); }), 0);
    QCOMPARE(fixture.program.dir.readFile(kFriends), before);
    // namesOf joins name and surname with a slash, so a missing surname leaves "ANNA/". The entry
    // with surname BLANK is gone because its name is only blanks.
    QCOMPARE(namesOf(readDirectoryFile(QStringLiteral("COPY.tkr"))), (QStringList{"ANNA/", "BERT/"}));
}

void TestFilePanel::innerEmptyPositionsStayInTheName()
{
    FilePanelFixture fixture;
    QVERIFY(fixture.start());
    fixture.program.boxes.answer(true);
    QVERIFY(fixture.nameFile(QStringLiteral("NEW"), QStringLiteral("AB\t\tCD")));
    // The two skipped positions become two blanks in the file name; only the unused ones at the
    // end are cut off.
    QCOMPARE(fixture.caption(), QStringLiteral("AB  CD.tkr"));
    QVERIFY(fixture.program.dir.hasFile(QStringLiteral("AB  CD.tkr")));
    QCOMPARE(fixture.defaultFile(), QStringLiteral("AB  CD"));
}

void TestFilePanel::secondNewMakesAFileWithTheSampleEntry()
{
    FilePanelFixture fixture;
    QVERIFY(fixture.start());
    fixture.program.boxes.answer(false);
    QVERIFY(fixture.nameFile(QStringLiteral("NEW"), QStringLiteral("FRIENDS")));
    fixture.program.boxes.answer(false);
    // The first NEW has renamed the sample file away, so this one has nothing to rename and must
    // write a new file with the sample entry.
    QVERIFY(fixture.nameFile(QStringLiteral("NEW"), QStringLiteral("OTHERS")));

    QCOMPARE(fixture.program.boxes.errors(), QStringList{});
    QCOMPARE(fixture.program.dir.readFile(QStringLiteral("OTHERS.tkr")), sampleBytes());
    QCOMPARE(fixture.program.dir.readFile(kFriends), sampleBytes());
    QCOMPARE(fixture.caption(), QStringLiteral("OTHERS.tkr"));
}

void TestFilePanel::openNamesTheChosenFile_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("listed");
    QTest::addColumn<QString>("defaultFile");
    QTest::newRow("file in the folder") << ""
                                        << "FRIENDS.TKR"
                                        << "FRIENDS";
    // The default name ends at the first dot, not at the extension, so "A.B.TKR" is stored as "A".
    QTest::newRow("several dots") << ""
                                  << "A.B.TKR"
                                  << "A";
    // The folders contain dots as well. Looking for the first dot in the whole path would cut
    // there, but the result has to be FRIENDS.
    QTest::newRow("path longer than 50 characters") << "a-folder-with-a-long-name/and.another.one.below.it"
                                                    << "FRIENDS.tkr"
                                                    << "FRIENDS";
}

void TestFilePanel::openNamesTheChosenFile()
{
    QFETCH(QString, folder);
    QFETCH(QString, listed);
    QFETCH(QString, defaultFile);
    FilePanelFixture fixture(folder);
    writeDirectoryFile(listed, {entry("ANNA")});
    QVERIFY(fixture.start());
    const QString fullName = fixture.program.workingDirectory() + QLatin1Char('/') + listed;
    // Checks the row and not the program: the folder part has 50 characters and "/FRIENDS.tkr"
    // adds 12, so the full name is above the limit wherever the directory lies.
    QVERIFY(folder.isEmpty() || fullName.size() > 50);
    fixture.program.boxes.answer(true);

    QVERIFY(fixture.openFile(listed));

    QCOMPARE(fixture.program.boxes.texts(), QStringList{kMakeDefault});
    // OPEN names the file with its full path, while NEW and SAVE AS show the bare name.
    QCOMPARE(fixture.caption(), fullName);
    QVERIFY(fixture.captionsAgree());
    QCOMPARE(fixture.defaultFile(), defaultFile);
    QCOMPARE(fixture.shown(), kOnlyClock);
    // The whole name stays: OPEN shown again cuts nothing.
    QVERIFY(fixture.program.driver.perform(inMain::openCommand()));
    QCOMPARE(fixture.caption(), fullName);
}

void TestFilePanel::openListsTheDirectoryFilesAfresh()
{
    FilePanelFixture fixture;
    writeDirectoryFile(QStringLiteral("B.TKR"), {});
    writeDirectoryFile(QStringLiteral(".hidden.tkr"), {});
    writeDirectoryFile(QStringLiteral("notes.txt"), {});
    // A folder with the right extension must not be listed. QDir() stands for the current
    // directory, so this relies on the fixture having made its working directory the current one.
    QVERIFY(QDir().mkdir(QStringLiteral("folder.tkr")));
    QVERIFY(fixture.start());
    QVERIFY(fixture.program.driver.perform(inMain::openCommand()));
    // The extension is matched without regard to case; the hidden file, the text file and the
    // folder are left out.
    QCOMPARE(fixture.listedFiles(), (QStringList{"B.TKR", kSample}));
    QVERIFY(fixture.program.driver.click(inMain::fileCancelButton()));

    fixture.program.boxes.answer(false);
    QVERIFY(fixture.nameFile(QStringLiteral("NEW"), QStringLiteral("FRIENDS")));
    QVERIFY(fixture.program.driver.perform(inMain::openCommand()));
    // NEW has renamed the sample file meanwhile. A list filled only once would still show
    // karvo.tkr.
    QCOMPARE(fixture.listedFiles(), (QStringList{"B.TKR", kFriends}));
    QVERIFY(fixture.fileList()->selectedItems().isEmpty());
}

void TestFilePanel::openThenCancelKeepsTheCaptions()
{
    FilePanelFixture fixture;
    writeDirectoryFile(kFriends, {entry("ANNA")});
    QVERIFY(fixture.start());
    QVERIFY(fixture.program.driver.perform(inMain::openCommand()));
    auto *list = fixture.fileList();
    // A file is chosen before CANCEL, which shows that the choice alone changes nothing until OK.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    QVERIFY(fixture.program.driver.click(inMain::fileCancelButton()));
    QCOMPARE(fixture.caption(), kSample);
    QVERIFY(fixture.captionsAgree());
    QCOMPARE(fixture.program.boxes.asked().size(), 0);
    QCOMPARE(fixture.shown(), kOnlyClock);
}

void TestFilePanel::nothingToNameOnlyHidesThePanel_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("NEW with an empty name field") << "NEW";
    QTest::newRow("SAVE AS with an empty name field") << "SAVE AS";
    QTest::newRow("OPEN with nothing selected") << "OPEN";
}

void TestFilePanel::nothingToNameOnlyHidesThePanel()
{
    QFETCH(QString, command);
    FilePanelFixture fixture;
    writeDirectoryFile(kFriends, {entry("ANNA")});
    QVERIFY(fixture.start());
    const QStringList filesBefore = fixture.program.dir.fileNames();
    const QByteArray settingsBefore = fixture.settings();
    // Both helpers return true here, because the OK is still clicked; that nothing happened is
    // seen from the checks below.
    QVERIFY(command == QLatin1String("OPEN") ? fixture.openFile({}) : fixture.nameFile(command, QString()));
    QCOMPARE(fixture.program.boxes.asked().size(), 0);
    QCOMPARE(fixture.caption(), kSample);
    QCOMPARE(fixture.program.dir.fileNames(), filesBefore);
    QCOMPARE(fixture.settings(), settingsBefore);
    QCOMPARE(fixture.shown(), kOnlyClock);
}

void TestFilePanel::unwritableSettingsEndTheCommandWhereItStands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("writesBefore"); // whole-file saves (one rename each) before the settings write
    QTest::addColumn<bool>("fileMade");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("panel");
    // NEW writes the settings before it touches the sample file, so no rename comes first, no file
    // is made and the caption stays.
    QTest::newRow("NEW makes no file") << "NEW" << 0 << false << kSample
                                       << QStringList{inMain::newOkButton(), inMain::fileCancelButton(),
                                              inMain::fileNameLabel(), inMain::nameField()};
    // SAVE AS copies first, and the copy takes one rename. The second rename is that of the
    // settings, by which time the file exists and is the current one.
    QTest::newRow("SAVE AS has copied") << "SAVE AS" << 1 << true << kFriends
                                        << QStringList{inMain::saveAsOkButton(), inMain::fileCancelButton(),
                                               inMain::fileNameLabel(), inMain::nameField()};
    // The full path is not known while the table is built, so an empty caption stands for it and
    // the test fills it in.
    QTest::newRow("OPEN has named the file")
        << "OPEN" << 0 << true << ""
        << QStringList{inMain::fileCancelButton(), inMain::openOkButton(), inMain::fileList()};
}

void TestFilePanel::unwritableSettingsEndTheCommandWhereItStands()
{
    QFETCH(QString, command);
    QFETCH(int, writesBefore);
    QFETCH(bool, fileMade);
    QFETCH(QString, caption);
    QFETCH(QStringList, panel);
    FilePanelFixture fixture;
    // Written for OPEN only: in the other rows the file's presence afterwards tells whether the
    // command made it.
    if (command == QLatin1String("OPEN"))
        writeDirectoryFile(kFriends, {entry("ANNA")});
    QVERIFY(fixture.start());
    const QByteArray settingsBefore = fixture.settings();
    FaultScope faults;
    // Lets writesBefore renames pass and makes the next one fail, so the same fault hits the
    // settings write in each row.
    faults::injectHost(HostCall::Rename, EACCES, writesBefore);
    // Has to be Yes, since a No leaves the settings alone and the fault would not be met there.
    fixture.program.boxes.answer(true);

    QVERIFY(command == QLatin1String("OPEN") ? fixture.openFile(kFriends)
                                             : fixture.nameFile(command, QStringLiteral("FRIENDS")));

    const QString settingsName = fixture.program.workingDirectory() + QStringLiteral("/telkaro.INI");
    QCOMPARE(fixture.program.boxes.errors(), QStringList{QStringLiteral("Unable to write to ") + settingsName});
    QCOMPARE(fixture.settings(), settingsBefore);
    QCOMPARE(fixture.program.dir.hasFile(kFriends), fileMade);
    QCOMPARE(fixture.caption(), caption.isEmpty() ? fixture.program.dir.filePath(kFriends) : caption);
    QVERIFY(fixture.captionsAgree());
    // The panel stays open, with its own OK button, instead of closing as after a finished
    // command.
    QCOMPARE(fixture.shown(), withClockSorted(panel));
}

void TestFilePanel::failedFileWorkIsReportedAndKeepsTheCaptions_data()
{
    QTest::addColumn<QString>("command");
    // A HostCall value carried as int; the test casts it back.
    QTest::addColumn<int>("call");
    QTest::addColumn<QStringList>("boxes");
    // NEW asks about the default file before the rename, so the question comes ahead of the error.
    // SAVE AS asks only after the copy, so there the error is the only box.
    QTest::newRow("NEW, the rename fails")
        << "NEW" << int(HostCall::Rename) << QStringList{kMakeDefault, QStringLiteral("File access denied.")};
    QTest::newRow("SAVE AS, the copy fails")
        << "SAVE AS" << int(HostCall::Open) << QStringList{QStringLiteral("File access denied.")};
    QTest::newRow("SAVE AS, the copy's rename fails")
        << "SAVE AS" << int(HostCall::Rename) << QStringList{QStringLiteral("File access denied.")};
}

void TestFilePanel::failedFileWorkIsReportedAndKeepsTheCaptions()
{
    QFETCH(QString, command);
    QFETCH(int, call);
    QFETCH(QStringList, boxes);
    FilePanelFixture fixture;
    QVERIFY(fixture.start());
    const QByteArray sample = fixture.program.dir.readFile(kSample);
    const QStringList filesBefore = fixture.program.dir.fileNames();
    FaultScope faults;
    faults::injectHost(HostCall(call), EACCES);
    // With No, NEW writes no settings, so the rename that fails is that of the file itself. SAVE
    // AS fails before it asks, and the answer stays unused.
    fixture.program.boxes.answer(false);

    QVERIFY(fixture.nameFile(command, QStringLiteral("FRIENDS")));

    QCOMPARE(fixture.program.boxes.texts(), boxes);
    QCOMPARE(fixture.program.boxes.asked().last().kind, boxes::Kind::Error);
    QCOMPARE(fixture.caption(), kSample);
    QVERIFY(fixture.captionsAgree());
    // A failed copy must leave no partly written file behind.
    QCOMPARE(fixture.program.dir.fileNames(), filesBefore);
    QCOMPARE(fixture.program.dir.readFile(kSample), sample);
    // Failed file work closes the panel, unlike a failed settings write, which leaves it open.
    QCOMPARE(fixture.shown(), kOnlyClock);
}

void TestFilePanel::failedSaveAsKeepsTheFileItWouldReplace_data()
{
    QTest::addColumn<HostFault>("fault");
    QTest::addColumn<QString>("message");
    // The three rows fail at successive stages of the copy: while writing, while flushing and
    // while putting the finished copy in place.
    QTest::newRow("the copy stops short") << writesStoppingAfter(200) << QStringLiteral("Disk full.");
    QTest::newRow("the flush fails") << failing(HostCall::Sync, EIO) << QStringLiteral("I/O error 1005.");
    QTest::newRow("the rename fails") << failing(HostCall::Rename, EACCES) << QStringLiteral("File access denied.");
}

void TestFilePanel::failedSaveAsKeepsTheFileItWouldReplace()
{
    QFETCH(HostFault, fault);
    QFETCH(QString, message);
    FilePanelFixture fixture;
    writeDirectoryFile(kFriends, {entry("OLD", "ENTRY")});
    writeDirectoryFile(QStringLiteral("WORK.tkr"), {entry("WORK"), entry("ANNA"), entry("BERT")});
    QVERIFY(fixture.start({QStringLiteral("WORK.tkr")}));
    const QString current = fixture.caption();
    const QByteArray friendsBefore = fixture.program.dir.readFile(kFriends);
    const QStringList filesBefore = fixture.program.dir.fileNames();
    FaultScope faults;
    fault.arm();
    // Yes to overwriting, so that the copy is really attempted and FRIENDS.tkr is at stake.
    fixture.program.boxes.answer(true);

    QVERIFY(fixture.nameFile(QStringLiteral("SAVE AS"), QStringLiteral("FRIENDS")));

    QCOMPARE(fixture.program.boxes.texts(), (QStringList{kOverwrite, message}));
    QCOMPARE(fixture.program.boxes.asked().last().kind, boxes::Kind::Error);
    // The old file may be replaced only by the last step, the rename of a complete copy, so a
    // failure at any stage leaves its bytes as they were.
    QCOMPARE(fixture.program.dir.readFile(kFriends), friendsBefore);
    QCOMPARE(fixture.program.dir.fileNames(), filesBefore);
    QCOMPARE(fixture.caption(), current);
    QVERIFY(fixture.captionsAgree());
}

void TestFilePanel::newUserKeepsTheirFileAcrossRuns()
{
    // Declared outside the block because both runs share the directory: the second finds the files
    // and settings the first has left.
    TempWorkDir dir;
    BoxRecorder boxes;
    {
        TelkaroApplication app;
        QVERIFY(app.start({}));
        MainWindowDriver driver(app.mainWindow());
        boxes.answer(true); // FRIENDS becomes the default file
        QVERIFY(nameFile(driver, QStringLiteral("NEW"), QStringLiteral("FRIENDS")));
        QVERIFY(driver.performAll({inMain::searchEditItem(), inMain::searchButton()}));
        QVERIFY(addEntry(app.resultsWindow(), QStringLiteral("ANNA"), QStringLiteral("BERG")));
        QVERIFY(clickIn(app.resultsWindow(), inResults::backButton()));
        // The main window may come back only after some events are handled, so this waits for it
        // before the next command.
        QTRY_VERIFY(app.mainWindow().isVisible());
        // Keeps FRIENDS as the default file, although COPY becomes the current one.
        boxes.answer(false);
        QVERIFY(nameFile(driver, QStringLiteral("SAVE AS"), QStringLiteral("COPY")));
        boxes.answer(true);
        QVERIFY(openFile(driver, kFriends));
        QCOMPARE(app.mainWindow().currentFile(), dir.filePath(kFriends));
        QCOMPARE(exitCodeAfter([&] { driver.perform(inMain::exitCommand()); }), 0);
        QCOMPARE(boxes.errors(), QStringList{});
    }
    QCOMPARE(namesOf(readDirectoryFile(kFriends)), (QStringList{"KARVO/ZIDUZOD", "ANNA/BERG"}));
    // SAVE AS copies what is on disk, so ANNA in the copy shows that the new entry had been saved
    // before the exit.
    QCOMPARE(namesOf(readDirectoryFile(QStringLiteral("COPY.tkr"))), (QStringList{"KARVO/ZIDUZOD", "ANNA/BERG"}));

    TelkaroApplication again;
    QVERIFY(again.start({}));
    // Started without parameters, the second run takes its file from the settings, and the caption
    // is the bare name again, not the path OPEN gave.
    QCOMPARE(again.mainWindow().currentFile(), kFriends);
    MainWindowDriver driver(again.mainWindow());
    QVERIFY(driver.performAll({inMain::searchEditItem(), inMain::searchButton()}));
    QCOMPARE(namesInResultGrid(again.resultsWindow()), (QStringList{"KARVO", "ANNA", ""}));
}

// Supplies main() with a QApplication. The .moc include after it is needed because a Q_OBJECT
// class defined in a .cpp file has its generated code nowhere else.
QTEST_MAIN(TestFilePanel)
#include "test_filepanel.moc"
