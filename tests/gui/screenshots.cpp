// Pictures of TELKARO's windows for the documentation and for checking by eye that
// every caption fits: telkaro-screenshots <output folder>.
//
// The program runs in a temporary working directory with a few made-up
// entries and one extra text; the tool clicks and types its way through the
// windows as a user would, every message box answered Yes, and saves each
// window as it stands with QWidget::grab().
#include "core/EntryWriter.h"
#include "core/ExtraTextName.h"
#include "core/History.h"
#include "gui/Application.h"
#include "gui/help/HelpViewer.h"
#include "gui/info/InfoWindow.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/results/ResultsWindow.h"
#include "platform/widgets/MessageBoxes.h"
#include "support/MainWindowDriver.h"
#include "support/RecordFixture.h"
#include "support/TempWorkDir.h"
#include "text/Rtf.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>
#include <cstdio>

using namespace telkaro;
using namespace telkaro::testing;

namespace {

// A relative name, so it refers to the temporary working directory that main() sets up before the
// file is written.
const QString kDirectoryFile = QStringLiteral("friends.tkr");

// Fills the current working directory, so it has to run after the temporary folder is in place and
// before the program starts. The tour relies on the order of the entries: ANNA BERG comes first
// among the surnames with BE, and records 6 and 7, EVA and KARL, are the ones deleted.
void writeSampleFolder()
{
    writeDirectoryFile(kDirectoryFile,
        {
            entry(QStringLiteral("ANNA"), QStringLiteral("BERG"), QStringLiteral("555-0101"),
                QStringLiteral("555-0191"), QStringLiteral("neighbour, has a spare key")),
            entry(QStringLiteral("OLE"), QStringLiteral("BECK"), QStringLiteral("555-0102"), QString(),
                QStringLiteral("choir on Thursdays")),
            entry(QStringLiteral("MARTA"), QStringLiteral("BRANDT"), QStringLiteral("555-0103")),
            entry(QStringLiteral("JONAS"), QStringLiteral("DAHL"), QStringLiteral("555-0104"),
                QStringLiteral("555-0194"), QStringLiteral("plumber")),
            entry(QStringLiteral("LIV"), QStringLiteral("EKMAN"), QStringLiteral("555-0105")),
            entry(QStringLiteral("TOM"), QStringLiteral("BERGER"), QStringLiteral("555-0106"), QString(),
                QStringLiteral("cousin")),
            entry(QStringLiteral("EVA"), QStringLiteral("LUND"), QStringLiteral("555-0107"), QString(),
                QStringLiteral("old flat")),
            entry(QStringLiteral("KARL"), QStringLiteral("NYBERG"), QStringLiteral("555-0108")),
        });
    // Two entries deleted by DONE, for the row menu to offer back.
    for (const qint64 number : {6, 7}) {
        // Sets the time of each deletion by its record number: 6 gives 09:36 and 7 gives 09:37,
        // the same on each run, so the list of deleted entries does not change from picture to
        // picture.
        History::setClock(
            [number] { return QDateTime(QDate(2024, 5, 2), QTime(9, 30 + int(number))).toMSecsSinceEpoch(); });
        // Reads the record back from the file, so that the write below is given the record exactly
        // as it is stored.
        EntryRecord record = readDirectoryFile(kDirectoryFile).at(number);
        EntryRecord blanked = record;
        blanked.setText(Field::Name, QString());
        // Passes both the new content and the record as it was, together with its number, which is
        // the place in the file to write to.
        writeEntry(kDirectoryFile, blanked, RecordOnFile{number, record});
    }
    // Takes the fixed clock off again before the program starts.
    History::setClock({});
    QTextDocument text;
    text.setHtml(QStringLiteral("<p><b>Spare key</b> to our flat: in the blue box by her door.</p>"
                                "<p><i>Birthday:</i> 14 March. Likes <u>jazz</u> and tulips.</p>"
                                "<p>Call the second number after 18:00.</p>"));
    // The name is built from ANNA's name and surname, which ties the text to her entry; viewer()
    // later opens it by a double click on her row.
    QFile file(extraTextFileName(QStringLiteral("ANNA"), QStringLiteral("BERG")));
    if (!file.open(QIODevice::WriteOnly) || file.write(rtf::save(text)) < 0)
        qFatal("cannot write the extra text");
    // HELP TOPICS finds its help file in the working directory.
    if (!QFile::copy(QStringLiteral(TELKARO_BUILT_HELP_FILE), QStringLiteral("TELKARO.HLP")))
        qFatal("cannot copy the help file");
}

// Stands in for the message boxes, which would otherwise stop the tour until someone answered. The
// text goes to stderr, apart from the picture paths on stdout.
bool answerYes(const boxes::Request &box)
{
    std::fprintf(stderr, "box: %s\n", qPrintable(box.text));
    return true;
}

// Returns false so that a step can report its reason and stop in one statement.
bool fail(const char *why)
{
    std::fprintf(stderr, "telkaro-screenshots: %s\n", why);
    return false;
}

// Drives the three windows by their controls' design names.
class Tour
{
public:
    // Keeps a reference to the program, which therefore has to outlive the tour.
    Tour(TelkaroApplication &program, const QString &output)
        : m_program(program)
        , m_driver(program.mainWindow())
        , m_output(output)
    {}

    // The order matters, because each step starts from the windows as the one before left them.
    // The search supplies the rows for the menu, viewer and editors, and textEditor() closes the
    // results window so that the file panels can be reached. The first step that fails ends the
    // tour.
    bool run()
    {
        return searchPanel() && results() && rowMenu() && bringBack() && viewer() && entryEditor() && textEditor()
            && filePanels() && info() && help();
    }

private:
    // Accepts a null window and reports it as a failure under the picture's name, so callers can
    // pass the result of a lookup directly.
    bool save(QWidget *window, const char *name)
    {
        if (!window || !QTest::qWaitForWindowExposed(window))
            return fail(name);
        QTest::qWait(100); // the last repaint of a click
        return savePicture(window->grab(), name);
    }

    // Prints the path only after the picture has been written, so stdout lists the finished files.
    bool savePicture(const QPixmap &picture, const char *name)
    {
        const QString path = QDir(m_output).filePath(QLatin1String(name) + QStringLiteral(".png"));
        if (!picture.save(path))
            return fail(name);
        std::printf("%s\n", qPrintable(path));
        return true;
    }

    MainWindow &main() { return m_program.mainWindow(); }
    ResultsWindow &resultsWindow() { return m_program.resultsWindow(); }

    // Gives null when no child has both this name and this type.
    template <typename Control> Control *resultsControl(const QString &name)
    {
        return resultsWindow().findChild<Control *>(name);
    }

    // A button that is missing or not on screen counts as a failure: it means the window is not in
    // the state the step expected, and a user could not click it either.
    bool clickResultsButton(const QString &name)
    {
        auto *button = resultsControl<QAbstractButton>(name);
        if (!button || !button->isVisible())
            return fail(qPrintable(name));
        QTest::mouseClick(button, Qt::LeftButton);
        return true;
    }

    // Clicks one cell for each letter in turn, so BE takes two clicks. The exact match compares
    // the whole text of a cell.
    bool clickLetters(const QString &letters)
    {
        auto *grid = m_driver.control<QTableWidget>(inMain::letterGrid());
        for (const QChar letter : letters) {
            const QList<QTableWidgetItem *> cells = grid->findItems(QString(letter), Qt::MatchExactly);
            if (cells.isEmpty())
                return fail("a letter is missing from the letter grid");
            // Item rectangles are in viewport coordinates, so the click has to go to the viewport
            // and not to the table around it.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(cells.first()).center());
        }
        return true;
    }

    // Counts model rows, so 0 is the first entry and not the heading. Column 1 is the surname, and
    // the point is relative to the viewport.
    QPoint gridRowCentre(int row)
    {
        auto *grid = resultsControl<QTableView>(inResults::grid());
        return grid->visualRect(grid->model()->index(row, 1)).center();
    }

    bool searchPanel()
    {
        return m_driver.perform(inMain::searchEditItem()) && clickLetters(QStringLiteral("BE"))
            && save(&main(), "main-search");
    }

    // BE by surname: BERG, BECK and BERGER, and the add row below them.
    bool results()
    {
        if (!m_driver.perform(inMain::searchButton()))
            return false;
        // Puts the current row on ANNA's entry, on which the editor steps later work.
        QTest::mouseClick(
            resultsControl<QTableView>(inResults::grid())->viewport(), Qt::LeftButton, {}, gridRowCentre(0));
        return save(&resultsWindow(), "results");
    }

    // Sends the context menu event itself, with the position both in the viewport and on the
    // screen. The menu has to open without blocking, as it is looked up right after the event
    // returns. The caller closes it; on failure the result is null and the reason is already
    // printed.
    QMenu *openRowMenu()
    {
        QTableView *grid = resultsControl<QTableView>(inResults::grid());
        QContextMenuEvent request(
            QContextMenuEvent::Mouse, gridRowCentre(0), grid->viewport()->mapToGlobal(gridRowCentre(0)));
        QCoreApplication::sendEvent(grid->viewport(), &request);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || !QTest::qWaitForWindowExposed(menu)) {
            fail("the row's context menu did not open");
            return nullptr;
        }
        return menu;
    }

    // The context menu of ANNA's row, drawn where it pops up over the window.
    bool rowMenu()
    {
        QMenu *menu = openRowMenu();
        if (!menu)
            return false;
        QTest::qWait(100);
        // grab() draws the window and its children, but the menu is a top-level window of its own
        // and has to be painted on top.
        QPixmap picture = resultsWindow().grab();
        QPainter painter(&picture);
        // The menu's position is in screen coordinates and is mapped to the window's, so it
        // appears in the picture where it stands on the screen.
        painter.drawPixmap(resultsWindow().mapFromGlobal(menu->pos()), menu->grab());
        // The painter has to let go of the pixmap before the pixmap is saved.
        painter.end();
        menu->close();
        return savePicture(picture, "row-menu");
    }

    // The list that the row menu's last item opens, as it stands before a pick.
    bool bringBack()
    {
        QMenu *menu = openRowMenu();
        // Null when the menu did not open or is empty, so the check below covers both.
        QAction *item = menu && !menu->actions().isEmpty() ? menu->actions().last() : nullptr;
        if (!item || item->text() != QStringLiteral("Bring back deleted entries..."))
            return fail("the row's context menu offers no deleted entries");
        // The action is still used after this, so closing the menu must not delete it at once.
        menu->close();
        bool saved = false;
        // Queued before the item is triggered, because the list runs its own event loop and
        // trigger() does not return until it closes. The timer fires inside that loop, takes the
        // picture and rejects the list, which ends the loop without a pick.
        QTimer::singleShot(0, [this, &saved] {
            auto *list = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            saved = list && save(list, "bring-back");
            if (list)
                list->reject();
        });
        boxes::setHandler({}); // the real list, to be drawn
        item->trigger();
        // The steps that follow need their boxes answered again.
        boxes::setHandler(answerYes);
        return saved || fail("the list of deleted entries did not open");
    }

    // Opens ANNA's extra text, then closes it again, since the next step needs the EDIT button of
    // the list view.
    bool viewer()
    {
        QTest::mouseDClick(
            resultsControl<QTableView>(inResults::grid())->viewport(), Qt::LeftButton, {}, gridRowCentre(0));
        return save(&resultsWindow(), "extra-text-viewer") && clickResultsButton(inResults::closeTextButton());
    }

    // Leaves the editor open, because the button for the extra text is inside it.
    bool entryEditor() { return clickResultsButton(inResults::editButton()) && save(&resultsWindow(), "entry-editor"); }

    // Leaves the text by CANCEL and then closes the results window, which brings the main window
    // back for the steps that follow.
    bool textEditor()
    {
        return clickResultsButton(inResults::extraTextButton()) && save(&resultsWindow(), "extra-text-editor")
            && clickResultsButton(inResults::cancelAndExitButton()) && resultsWindow().close();
    }

    // The open panel has to be cancelled before the new panel can be called up, and that one is
    // cancelled at the end to leave the main window free.
    bool filePanels()
    {
        if (!m_driver.perform(inMain::openCommand()) || !save(&main(), "main-open")
            || !m_driver.performAll({inMain::fileCancelButton(), inMain::newCommand()}))
            return false;
        auto *name = m_driver.control<QLineEdit>(inMain::nameField());
        // Moves the cursor to the start, so the typed name goes in front of whatever the field
        // already holds.
        QTest::keyClick(name, Qt::Key_Home);
        QTest::keyClicks(name, QStringLiteral("family"));
        return save(&main(), "main-new") && m_driver.perform(inMain::fileCancelButton());
    }

    // Shows the same window with two contents and leaves it by BACK after each, so that the next
    // command can be given in the main window.
    bool info()
    {
        InfoWindow &info = m_program.infoWindow();
        // The button can be looked up before the window is shown, as child widgets exist whether
        // visible or not.
        auto *back = info.findChild<QAbstractButton *>(inInfo::backButton());
        if (!m_driver.perform(inMain::readMeCommand()) || !save(&info, "info-readme"))
            return false;
        QTest::mouseClick(back, Qt::LeftButton);
        if (!m_driver.perform(inMain::aboutCommand()) || !save(&info, "info-about"))
            return false;
        // A click in the scroll bar's trough, down to the two test machines side by side.
        info.findChild<QTextEdit *>(inInfo::aboutText())
            ->verticalScrollBar()
            ->triggerAction(QAbstractSlider::SliderPageStepAdd);
        if (!save(&info, "info-about-machines"))
            return false;
        QTest::mouseClick(back, Qt::LeftButton);
        return true;
    }

    // The viewer is looked for among the main window's children after the command; if none was
    // made, save() gets null and reports it.
    bool help()
    {
        return m_driver.perform(inMain::helpTopicsCommand()) && save(main().findChild<HelpViewer *>(), "help");
    }

    TelkaroApplication &m_program;
    MainWindowDriver m_driver;
    QString m_output;
};

} // namespace

// Returns 0 when all pictures were saved, 2 for a wrong number of arguments and 1 for other
// failures.
int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: telkaro-screenshots <output folder>\n");
        return 2;
    }
    // Made absolute before the working directory changes. A relative name such as shots would
    // otherwise end up in the temporary folder and vanish with it.
    const QString output = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    if (!QDir().mkpath(output)) {
        fail("cannot make the output folder");
        return 1;
    }

    // Declared before the program object, so it is destroyed after it and the files stay in place
    // as long as the program runs.
    TempWorkDir folder;
    writeSampleFolder();
    // Installed before the start, so that a box raised while the directory file is opened is
    // answered as well.
    boxes::setHandler(answerYes);
    TelkaroApplication telkaro;
    // The tour is built only if the program started with the sample directory; otherwise the
    // result is 1 without a picture.
    const bool done = telkaro.start({kDirectoryFile}) && Tour(telkaro, output).run();
    boxes::setHandler({});
    return done ? 0 : 1;
}
