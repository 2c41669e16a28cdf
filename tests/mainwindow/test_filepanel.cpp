/*
 * Works the main window's file commands NEW, SAVE AS and OPEN by keys and mouse clicks.
 * FilePanelFixture owns the running program and has to be started before its other methods are
 * used. nameFile and openFile each perform the menu command, fill in or choose a name and press
 * the button that finishes it, returning false as soon as a step cannot be done. The outcome is
 * then read from the captions of the two windows, from the settings file and from the controls on
 * show.
 */
#include "StartedProgram.h"
#include "mainwindow/Visibility.h"
#include "platform/Faults.h"
#include "platform/IoStatus.h"
#include "startup/Startup.h"
#include "support/RecordFixture.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QtTest>

using namespace telkaro;
using namespace telkaro::testing;

namespace {

const QString kOverwrite = QStringLiteral("FILE EXISTS - OVERWRITE?");
const QString kMakeDefault = QStringLiteral("Make this the default file ?");
const QString kSample = QStringLiteral("karvo.tkr");
const QString kFriends = QStringLiteral("FRIENDS.tkr");

// The size is passed along because a record may contain zero bytes, at which a plain C string
// would end. QByteArray copies the bytes, so they outlive the local entry.
QByteArray sampleBytes()
{
    const EntryRecord entry = sampleEntry();
    return QByteArray(entry.raw(), EntryRecord::kSize);
}

// The program on the sample file with a few more files about.
struct FilePanelFixture
{
    StartedProgram program;

    // Without a folder the program gets ".", the directory it is started in.
    explicit FilePanelFixture(const QString &folder = {})
        : program(folder.isEmpty() ? QStringLiteral(".") : folder)
    {
    }

    bool start(const QStringList &parameters = {}) { return program.start(parameters); }

    // Empties the name field and types, as a user does; "\t" moves one position on.
    void typeName(const QString &text)
    {
        // NEW and SAVE AS share this field, so a name from the one is still there in the other
        // until it is emptied.
        auto *field = program.driver.control<QLineEdit>(QStringLiteral("MaskEdit2"));
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        // Puts the cursor on the first position. The field has fixed positions, and typing begins
        // wherever the cursor stands.
        QTest::keyClick(field, Qt::Key_Home);
        // Typing "AB\tC" fills positions 1, 2 and 4 and leaves the third empty.
        for (const QChar c : text) {
            if (c == u'\t')
                QTest::keyClick(field, Qt::Key_Right);
            else
                QTest::keyClicks(field, QString(c));
        }
    }

    // NEW or SAVE AS with a typed name, finished by its OK.
    bool nameFile(const QString &command, const QString &typed)
    {
        // Any command other than "NEW" is carried out as SAVE AS.
        const bool isNew = command == QLatin1String("NEW");
        if (!program.driver.perform(isNew ? QStringLiteral("FILE1>NEW1") : QStringLiteral("FILE1>SAVEAS1")))
            return false;
        typeName(typed);
        return program.driver.click(isNew ? QStringLiteral("Button4") : QStringLiteral("Button11"));
    }

    // An empty name presses the button without choosing anything from the list. Otherwise exactly
    // one item must bear the name; none, or two alike, gives false before the button is pressed.
    bool openFile(const QString &listed)
    {
        if (!program.driver.perform(QStringLiteral("FILE1>OPEN1")))
            return false;
        if (!listed.isEmpty()) {
            auto *list = fileList();
            const QList<QListWidgetItem *> found = list->findItems(listed, Qt::MatchExactly);
            if (found.size() != 1)
                return false;
            // A real click on the item, so the selection goes through the same events as a user's.
            // The rectangle is in viewport coordinates.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
        }
        return program.driver.click(QStringLiteral("Button9"));
    }

    QListWidget *fileList() { return program.driver.control<QListWidget>(QStringLiteral("FileListBox1")); }

    QStringList listedFiles()
    {
        QStringList names;
        for (int row = 0; row < fileList()->count(); ++row)
            names.append(fileList()->item(row)->text());
        return names;
    }

    QString caption() { return program.window().currentFile(); }
    bool captionsAgree() { return program.results().windowTitle() == caption(); }

    QByteArray settings() const { return program.dir.readFile(QStringLiteral("telkaro.ini")); }
    // Takes the first line that starts with the key. The key is 12 characters long, so
    // "defaultfile=FRIENDS.tkr" gives "FRIENDS.tkr", and trimming removes a carriage return left
    // by the split. Without such a line the result is a null string.
    QString defaultFile() const
    {
        for (const QByteArray &line : settings().split('\n')) {
            if (line.startsWith("defaultfile="))
                return QString::fromLatin1(line.mid(12).trimmed());
        }
        return {};
    }

    QStringList shown() { return program.driver.shownControls(); }
};

const QStringList kOnlyClock = {QStringLiteral("RxClock1")};

} // namespace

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

    void newUserKeepsTheirFileAcrossRuns();
};

// The field shows an underscore for each empty position. "Friends" fills 7 of the 12, so 5
// underscores follow it when SAVE AS brings up the same field.
void TestFilePanel::nameFieldStartsWithTwelveBlanksAndKeepsTheLastName()
{
    FilePanelFixture fixture;
    QVERIFY(fixture.start());
    auto *field = fixture.program.driver.control<QLineEdit>(QStringLiteral("MaskEdit2"));
    QCOMPARE(field->displayText(), QString(12, u'_'));
    fixture.boxes().answer(false);
    QVERIFY(fixture.nameFile(QStringLiteral("NEW"), QStringLiteral("Friends")));
    QVERIFY(fixture.program.driver.perform(QStringLiteral("FILE1>SAVEAS1")));
    QCOMPARE(field->displayText(), QStringLiteral("Friends_____"));
}
