// What a screen reader says for the controls of the program's windows, read
// through Qt's accessibility interfaces, the ones its AT-SPI bridge serves.
#include "gui/help/HelpViewer.h"
#include "support/FakeClock.h"
#include "support/RecordFixture.h"
#include "support/StartedProgram.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextEdit>
#include <QtTest>
#include <memory>

using namespace telkaro;
using namespace telkaro::testing;

namespace {

struct NamedControl
{
    QString window; // the window's objectName
    QString control; // the control's objectName, unique in its window
    const char *name; // what a screen reader says
};

const NamedControl kNamedControls[] = {
    {inMain::window(), inMain::clock(), "Clock"},
    {inMain::window(), inMain::letterHint(), "Click on character to add to search string"},
    {inMain::window(), inMain::letterGrid(), "Letter grid"},
    {inMain::window(), inMain::clearLastButton(), "Clear last character"},
    {inMain::window(), inMain::clearAllButton(), "Clear all"},
    {inMain::window(), inMain::searchLabel(), "ENTER SEARCH STRING"},
    {inMain::window(), inMain::searchField(), "ENTER SEARCH STRING"},
    {inMain::window(), inMain::bySurnameButton(), "BY SURNAME"},
    {inMain::window(), inMain::byNameButton(), "BY NAME"},
    {inMain::window(), inMain::searchButton(), "START SEARCH"},
    {inMain::window(), inMain::searchCancelButton(), "CANCEL"},
    {inMain::window(), inMain::fileList(), "Directory files"},
    {inMain::window(), inMain::fileNameLabel(), "ENTER FILENAME"},
    {inMain::window(), inMain::nameField(), "ENTER FILENAME"},
    {inMain::window(), inMain::newOkButton(), "OK"},
    {inMain::window(), inMain::openOkButton(), "OK"},
    {inMain::window(), inMain::saveAsOkButton(), "OK"},
    {inMain::window(), inMain::fileCancelButton(), "CANCEL"},
    {inResults::window(), inResults::grid(), "Result grid"},
    {inResults::window(), inResults::hintLabel(), "For extra info, double_click on selection"},
    {inResults::window(), inResults::editButton(), "EDIT"},
    {inResults::window(), inResults::printButton(), "PRINT"},
    {inResults::window(), inResults::backButton(), "BACK"},
    {inResults::window(), inResults::closeTextButton(), "CLOSE TEXT"},
    {inResults::window(), inResults::viewer(), "Extra text"},
    {inResults::window(), inResults::entryEditor(), "EDIT RECORD"},
    {inResults::window(), inResults::nameLabel(), "NAME"},
    {inResults::window(), inResults::nameField(), "NAME"},
    {inResults::window(), inResults::surnameField(), "SURNAME"},
    {inResults::window(), inResults::phone1Field(), "PHONE1"},
    {inResults::window(), inResults::phone2Field(), "PHONE2"},
    {inResults::window(), inResults::commentsField(), "COMMENTS"},
    {inResults::window(), inResults::doneButton(), "DONE"},
    {inResults::window(), inResults::extraTextButton(), "ADD/EDIT EXTRA TEXT"},
    {inResults::window(), inResults::textEditor(), "EDIT EXTRA TEXT"},
    {inResults::window(), inResults::textField(), "Extra text editor"},
    {inResults::window(), inResults::saveAndExitButton(), "SAVE & EXIT"},
    {inResults::window(), inResults::cancelAndExitButton(), "CANCEL & EXIT"},
    {inInfo::window(), inInfo::readMeText(), "Read-me text"},
    {inInfo::window(), inInfo::aboutText(), "About text"},
    {inInfo::window(), inInfo::backButton(), "BACK"},
    {"helpViewer", "helpPages", "Help topics"},
    {"helpViewer", "helpContents", "Contents"},
    {"helpViewer", "helpBack", "Back"},
    {"helpViewer", "helpFind", "Find in help"},
    {"helpViewer", "helpFindNext", "Find next"},
};

// The main window's controls that no command ever shows: a screen reader
// never meets them.
const QStringList kNeverShown = {QStringLiteral("Form1/Edit2"), QStringLiteral("Form1/Edit3"),
    QStringLiteral("Form1/Button1"), QStringLiteral("Form1/RadioGroup1")};

QString pathOf(const QWidget *window, const QWidget *control)
{
    return window->objectName() + QLatin1Char('/') + control->objectName();
}

QString spokenName(QObject *object)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(object);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

// A part that a complex control makes for itself and speaks for: everything
// inside a scroll area (its viewport, the scroll bars and their holders, an
// item view's headers and corner button), inside a line edit (its clear
// button) and inside the menu bar (its extension button).
bool isPartOfAControl(const QWidget *widget, const QWidget *window)
{
    for (const QWidget *owner = widget->parentWidget(); owner && owner != window; owner = owner->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea *>(owner) || qobject_cast<const QLineEdit *>(owner)
            || qobject_cast<const QMenuBar *>(owner))
            return true;
    }
    return false;
}

// Nothing to speak of its own: a bare QWidget that only holds other controls
// (the bridge shows it as a filler), or a label that shows no text.
bool showsNothingOfItsOwn(const QWidget *widget)
{
    if (widget->metaObject() == &QWidget::staticMetaObject)
        return true;
    const auto *label = qobject_cast<const QLabel *>(widget);
    return label && label->text().isEmpty();
}

struct Walk
{
    QStringList checked;
    QStringList nameless;
};

void check(const QString &path, const QString &name, Walk &walk)
{
    walk.checked.append(path);
    if (name.isEmpty())
        walk.nameless.append(path);
}

// The items of the menu bar, and the drop-down menus of its items with their
// items: the menus are windows of their own, the menu bar itself is named by
// its role.
void checkMenus(QMenuBar *bar, const QWidget *window, Walk &walk)
{
    QList<QWidget *> menus{bar};
    for (QAction *item : bar->actions()) {
        if (QMenu *menu = item->menu()) {
            menus.append(menu);
            check(pathOf(window, menu), spokenName(menu), walk);
        }
    }
    for (QWidget *menu : menus) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(menu);
        for (int i = 0; i < accessible->childCount(); ++i) {
            QAccessibleInterface *item = accessible->child(i);
            if (item->role() == QAccessible::Separator)
                continue;
            check(pathOf(window, menu) + QStringLiteral("[%1]").arg(i), item->text(QAccessible::Name), walk);
        }
    }
}

// Every control of the window that a user can ever see, hidden ones too; the
// controls of windows it owns (the help viewer) belong to those windows.
Walk walkControls(QWidget *window)
{
    Walk walk;
    for (QWidget *control : window->findChildren<QWidget *>()) {
        const QString path = pathOf(window, control);
        if (control->window() != window || kNeverShown.contains(path) || isPartOfAControl(control, window)
            || showsNothingOfItsOwn(control))
            continue;
        if (auto *bar = qobject_cast<QMenuBar *>(control)) {
            checkMenus(bar, window, walk);
            continue;
        }
        check(path, spokenName(control), walk);
    }
    return walk;
}

QStringList itemNames(QObject *menuOrBar)
{
    QStringList names;
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(menuOrBar);
    for (int i = 0; i < accessible->childCount(); ++i)
        names.append(accessible->child(i)->text(QAccessible::Name));
    return names;
}

QString cellName(QWidget *grid, int row, int column)
{
    QAccessibleTableInterface *table = QAccessible::queryAccessibleInterface(grid)->tableInterface();
    QAccessibleInterface *cell = table ? table->cellAt(row, column) : nullptr;
    return cell ? cell->text(QAccessible::Name) : QStringLiteral("<no cell>");
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void controlSpeaksItsName_data();
    void controlSpeaksItsName();
    void everyControlThatCanBeSeenHasAName();
    void theWalkFindsNamelessControls();
    void menusSpeakTheirCaptions();
    void everyWindowIsAWindowToAScreenReader();
    void clockSpeaksTheTimeAsItsDescription();
    void letterGridCellsSpeakTheirLetters();
    void resultGridSpeaksHeadingsAndEntries();
    void entryEditorBoxSpeaksLabelAndEntry();

private:
    QWidget *window(const QString &name);
    void closeResults();

    FakeClock m_time{QTime(14, 30, 7)};
    std::unique_ptr<StartedProgram> m_program;
};

void TestAccessibility::initTestCase()
{
    m_program = std::make_unique<StartedProgram>();
    writeDirectoryFile(QStringLiteral("phone.tkr"),
        {entry(QStringLiteral("ANNA"), QStringLiteral("BERG"), QStringLiteral("555-0101"), QString(),
             QStringLiteral("neighbour")),
            entry(QStringLiteral("OLE"), QStringLiteral("DAHL"), QStringLiteral("555-0102"))});
    QVERIFY(m_program->start({QStringLiteral("phone.tkr")}));
    // The help viewer comes into being with the first HELP TOPICS.
    QVERIFY(m_program->driver.perform(inMain::helpTopicsCommand()));
    QVERIFY(window(QStringLiteral("helpViewer")));
}

void TestAccessibility::cleanupTestCase() { m_program.reset(); }

QWidget *TestAccessibility::window(const QString &name)
{
    if (name == inMain::window())
        return &m_program->window();
    if (name == inResults::window())
        return &m_program->results();
    if (name == inInfo::window())
        return &m_program->info();
    return m_program->window().findChild<HelpViewer *>(name);
}

void TestAccessibility::closeResults()
{
    QTest::mouseClick(m_program->results().findChild<QPushButton *>(inResults::backButton()), Qt::LeftButton);
    QVERIFY(!m_program->results().isVisible());
}

void TestAccessibility::controlSpeaksItsName_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    for (const NamedControl &named : kNamedControls) {
        QTest::addRow("%s/%s", qPrintable(named.window), qPrintable(named.control))
            << named.window << named.control << QString::fromLatin1(named.name);
    }
}

void TestAccessibility::controlSpeaksItsName()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, name);
    const QList<QWidget *> found = this->window(window)->findChildren<QWidget *>(control);
    QCOMPARE(found.size(), 1);
    QCOMPARE(spokenName(found.first()), name);
}

void TestAccessibility::everyControlThatCanBeSeenHasAName()
{
    for (const QString &name :
        {inMain::window(), inResults::window(), inInfo::window(), QStringLiteral("helpViewer")}) {
        const Walk walk = walkControls(window(name));
        QCOMPARE(walk.nameless.join(QStringLiteral(", ")), QString());
        // The skip rules pass over no control that a user works with.
        for (const NamedControl &named : kNamedControls) {
            if (named.window == name) {
                const QString path = QStringLiteral("%1/%2").arg(named.window, named.control);
                QVERIFY2(walk.checked.contains(path), qPrintable(path));
            }
        }
    }
}

void TestAccessibility::theWalkFindsNamelessControls()
{
    QWidget probe;
    probe.setObjectName(QStringLiteral("probe"));
    auto *label = new QLabel(QStringLiteral("Name"), &probe);
    auto *labelled = new QLineEdit(&probe);
    labelled->setObjectName(QStringLiteral("labelled"));
    label->setBuddy(labelled);
    (new QLineEdit(&probe))->setObjectName(QStringLiteral("bare"));
    (new QTextEdit(&probe))->setObjectName(QStringLiteral("text"));
    new QLabel(&probe);
    new QPushButton(QStringLiteral("OK"), &probe);

    const QStringList nameless = walkControls(&probe).nameless;
    QCOMPARE(nameless, (QStringList{QStringLiteral("probe/bare"), QStringLiteral("probe/text")}));
}

void TestAccessibility::menusSpeakTheirCaptions()
{
    MainWindow &main = m_program->window();
    QCOMPARE(itemNames(main.menuBar()),
        (QStringList{QStringLiteral("FILE"), QStringLiteral("SEARCH/EDIT"), QStringLiteral("HELP")}));
    QCOMPARE(spokenName(main.findChild<QMenu *>(inMain::fileMenu())), QStringLiteral("FILE"));
    QCOMPARE(spokenName(main.findChild<QMenu *>(inMain::helpMenu())), QStringLiteral("HELP"));
    QCOMPARE(itemNames(main.findChild<QMenu *>(inMain::fileMenu())),
        (QStringList{
            QStringLiteral("NEW"), QStringLiteral("OPEN"), QStringLiteral("SAVE AS"), QStringLiteral("EXIT")}));
    QCOMPARE(itemNames(main.findChild<QMenu *>(inMain::helpMenu())),
        (QStringList{QStringLiteral("HELP TOPICS"), QStringLiteral("REAME"), QStringLiteral("ABOUT")}));
}

void TestAccessibility::everyWindowIsAWindowToAScreenReader()
{
    const QList<QWidget *> windows = {&m_program->window(), &m_program->results(), &m_program->info()};
    for (QWidget *window : windows) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(window);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::Window);
    }
}

void TestAccessibility::clockSpeaksTheTimeAsItsDescription()
{
    auto *clock = m_program->window().findChild<QLabel *>(inMain::clock());
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(clock);
    const QString first = accessible->text(QAccessible::Description);
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$")).match(first).hasMatch(), qPrintable(first));
    QCOMPARE(first, clock->text());
    // The description follows the clock as it ticks.
    m_time.set(QTime::fromString(first, QStringLiteral("HH:mm:ss")).addSecs(1));
    QTRY_VERIFY_WITH_TIMEOUT(accessible->text(QAccessible::Description) != first, 3000);
    QCOMPARE(accessible->text(QAccessible::Description), clock->text());
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Clock"));
}

void TestAccessibility::letterGridCellsSpeakTheirLetters()
{
    QVERIFY(m_program->driver.perform(inMain::searchEditItem()));
    QWidget *grid = m_program->driver.control(inMain::letterGrid());
    QCOMPARE(cellName(grid, 0, 0), QStringLiteral("A"));
    QCOMPARE(cellName(grid, 0, 12), QStringLiteral("M"));
    QCOMPARE(cellName(grid, 1, 12), QStringLiteral("Z"));
    QVERIFY(m_program->driver.perform(inMain::searchCancelButton()));
}

void TestAccessibility::resultGridSpeaksHeadingsAndEntries()
{
    QVERIFY(m_program->driver.performAll({inMain::searchEditItem(), inMain::searchButton()}));
    QTRY_VERIFY(m_program->results().isVisible());
    auto *grid = m_program->results().findChild<QWidget *>(inResults::grid());
    QAccessibleTableInterface *table = QAccessible::queryAccessibleInterface(grid)->tableInterface();
    QCOMPARE(table->columnDescription(0), QStringLiteral("NAME"));
    QCOMPARE(table->columnDescription(4), QStringLiteral("COMMENTS"));
    QCOMPARE(cellName(grid, 0, 0), QStringLiteral("ANNA"));
    QCOMPARE(cellName(grid, 0, 4), QStringLiteral("neighbour"));
    QCOMPARE(cellName(grid, 1, 1), QStringLiteral("DAHL"));
    closeResults();
}

void TestAccessibility::entryEditorBoxSpeaksLabelAndEntry()
{
    QVERIFY(m_program->driver.performAll({inMain::searchEditItem(), inMain::searchButton()}));
    QTRY_VERIFY(m_program->results().isVisible());
    QTest::mouseClick(m_program->results().findChild<QPushButton *>(inResults::editButton()), Qt::LeftButton);
    auto *surname = m_program->results().findChild<QLineEdit *>(inResults::surnameField());
    QVERIFY(surname->isVisible());
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(surname);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("SURNAME"));
    QCOMPARE(accessible->text(QAccessible::Value), QStringLiteral("BERG"));
    // The label says which edit box it names.
    auto *label = m_program->results().findChild<QLabel *>(inResults::surnameLabel());
    const auto labelled = QAccessible::queryAccessibleInterface(label)->relations(QAccessible::Labelled);
    QCOMPARE(labelled.size(), 1);
    QCOMPARE(labelled.first().first->object(), surname);
    closeResults();
}

QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
