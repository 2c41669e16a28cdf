/*
 * Checks the context menu of a result row: which Call and Copy items it offers, how mouse and
 * keyboard open it, and what reaches the clipboard or a call program. A ResultsSession supplies
 * the windows, the sample entries and a record of the message boxes raised. The Call tests also
 * need a Desktop, which points the environment at temporary folders and can register a small
 * script as the handler for tel: URIs. The script runs as a separate process and leaves the URI in
 * a file, which the test polls. A Desktop has to exist before its session, so that the program
 * finds the changed environment from the start.
 */
#include "gui/results/ResultsWindow.h"
#include "support/Keyboard.h"
#include "support/RecordFixture.h"
#include "support/ResultsSession.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace telkaro;
using namespace telkaro::testing;

namespace {

const QString kNoCallProgram = QStringLiteral("No program for phone calls is installed");

// A desktop of the test's own: its XDG folders in a temporary directory, so
// that only the programs the test registers there are known. xdg-open hands
// URIs to registered programs only in a graphical session.
class Desktop
{
public:
    // Each variable gets a folder named after itself, so XDG_DATA_HOME points at the folder
    // XDG_DATA_HOME under the root. registerCallProgram() builds its paths on these names.
    Desktop()
    {
        for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS"}) {
            const QString folder = m_root.filePath(QString::fromLatin1(name));
            QDir().mkpath(folder);
            set(name, folder.toLocal8Bit());
        }
        set("DISPLAY", ":0");
        set("XDG_CURRENT_DESKTOP", {});
        setLocale("C"); // no home region, whatever the machine's locale
    }
    // Undoes the changes from the last to the first, because a variable may have been set more
    // than once. If LC_TELEPHONE was set to C and then to de_DE.UTF-8, it goes back to C first and
    // then to its value from before the test.
    ~Desktop()
    {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            // A null value marks a variable that did not exist; it is removed, which is not the
            // same as setting it to an empty text.
            if (it->second.isNull())
                qunsetenv(it->first);
            else
                qputenv(it->first, it->second);
        }
    }

    // Registers a program for tel: URIs that writes the URI it was given to a file.
    void registerCallProgram()
    {
        const QString script = m_root.filePath(QStringLiteral("dial.sh"));
        // printf adds no line break, so the file holds exactly the URI and can be compared byte
        // for byte.
        write(script, "#!/bin/sh\nprintf '%s' \"$1\" > '" + calledFile().toLocal8Bit() + "'\n");
        QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
        // Describes the script as an application that takes a URI in place of %u and handles the
        // tel scheme.
        write(m_root.filePath(QStringLiteral("XDG_DATA_HOME/applications/test-dialer.desktop")),
            "[Desktop Entry]\nType=Application\nName=Test dialer\nExec=" + script.toLocal8Bit()
                + " %u\nMimeType=x-scheme-handler/tel;\n");
        // Names the application as the default for the scheme; the file name here must match that
        // of the desktop entry above.
        write(m_root.filePath(QStringLiteral("XDG_CONFIG_HOME/mimeapps.list")),
            "[Default Applications]\nx-scheme-handler/tel=test-dialer.desktop\n");
    }

    // The locale the window program takes the home region of for tel: URIs.
    void setLocale(const QByteArray &locale) { set("LC_TELEPHONE", locale); }

    QString calledFile() const { return m_root.filePath(QStringLiteral("called")); }
    // Gives an empty array while the file does not exist, so a test can call it repeatedly until
    // the script has run.
    QByteArray called() const
    {
        QFile file(calledFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    // The earlier value is saved before the change, and a null value removes the variable. The
    // name is kept as a bare pointer until the destructor runs, so it must be a string literal or
    // something else that lives as long.
    void set(const char *name, const QByteArray &value)
    {
        m_saved.emplace_back(name, qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray());
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    // Makes the parent folders first, as QFile does not create them. The file is closed when the
    // function returns, so its content is complete before another process reads it.
    static void write(const QString &path, const QByteArray &content)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // Members are destroyed after the destructor's body, so the environment is restored before the
    // folders it pointed to are removed.
    QTemporaryDir m_root;
    // One element for each call of set(), in the order of the calls.
    std::vector<std::pair<const char *, QByteArray>> m_saved;
};

// Each entry stands for one case: two numbers, a second number with blanks and a note, no number,
// a text without digits, and a service code. The row constants below depend on this order.
QList<EntryRecord> entries()
{
    return {entry("ANNA", "BERG", "555-0101", "+45 33 12 34 56"), entry("BO", "CARLSSON", "", " 33123456 (w)"),
        entry("CID", "DAHL"), entry("DAN", "EK", "ask Bo"), entry("EVA", "FORS", "*31#0301234")};
}

// Grid rows as the session counts them, with the heading as 0. The five entries take rows 1 to 5,
// so the add row is 6; a new entry in the list moves it.
constexpr int kAnnaRow = 1;
constexpr int kBoRow = 2;
constexpr int kNoPhoneRow = 3;
constexpr int kNoDigitRow = 4;
constexpr int kServiceCodeRow = 5;
constexpr int kAddRow = 6;

} // namespace

class TestRowMenu : public QObject
{
    Q_OBJECT

private slots:
    void rightClickOffersEachNumber_data();
    void rightClickOffersEachNumber();
    void keyboardOpensTheMenuOfTheCurrentRow_data();
    void keyboardOpensTheMenuOfTheCurrentRow();
    void copyPutsTheNumberOnTheClipboard();
    void callHandsTheNumberToTheCallProgram_data();
    void callHandsTheNumberToTheCallProgram();
    void callWithoutACallProgramSaysSo();
};

// Calls come before copies, and PHONE1 before PHONE2 within each. An empty list means that no menu
// opens. A number loses the blanks around it in the caption but keeps its note, and a text without
// a digit can be copied but not called.
void TestRowMenu::rightClickOffersEachNumber_data()
{
    QTest::addColumn<int>("gridRow");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("two numbers") << kAnnaRow
                                 << QStringList{"Call 555-0101", "Call +45 33 12 34 56", "Copy 555-0101",
                                        "Copy +45 33 12 34 56"};
    QTest::newRow("PHONE2 only, blanks around") << kBoRow << QStringList{"Call 33123456 (w)", "Copy 33123456 (w)"};
    QTest::newRow("no number: no menu") << kNoPhoneRow << QStringList{};
    QTest::newRow("no digit: nothing to call") << kNoDigitRow << QStringList{"Copy ask Bo"};
    QTest::newRow("a service code") << kServiceCodeRow << QStringList{"Call *31#0301234", "Copy *31#0301234"};
    QTest::newRow("the add row: no menu") << kAddRow << QStringList{};
}

void TestRowMenu::rightClickOffersEachNumber()
{
    QFETCH(int, gridRow);
    QFETCH(QStringList, items);
    ResultsSession session(entries());
    session.searchAll();
    QVERIFY(activate(session.results()));
    session.rightClickRow(gridRow);
    if (items.isEmpty()) {
        // That no menu appears cannot be waited for, so the test leaves 50 ms in which one could
        // still open.
        QTest::qWait(50);
        QVERIFY(!session.openMenu());
        return;
    }
    QTRY_VERIFY(session.openMenu());
    QCOMPARE(session.menuItems(), items);
    // The right click also moves the current row to the row under the pointer.
    QCOMPARE(session.currentGridRow(), gridRow);
    QTest::keyClick(session.openMenu(), Qt::Key_Escape);
    QTRY_VERIFY(!session.openMenu());
    QVERIFY(session.boxes().asked().isEmpty());
}

void TestRowMenu::keyboardOpensTheMenuOfTheCurrentRow_data()
{
    QTest::addColumn<bool>("menuKey"); // else Shift+F10
    QTest::newRow("Menu key") << true;
    QTest::newRow("Shift+F10") << false;
}

// Opens the menu without the mouse, first on a row with a number and then on one without.
void TestRowMenu::keyboardOpensTheMenuOfTheCurrentRow()
{
    QFETCH(bool, menuKey);
    ResultsSession session(entries());
    const auto askForTheMenu = [&] {
        if (menuKey)
            pressMenuKey(session.results());
        else
            session.press(Qt::Key_F10, Qt::ShiftModifier);
    };
    session.searchAll();
    QVERIFY(activate(session.results()));
    QCOMPARE(session.focusedControl(), inResults::grid());
    // The search left grid row 1 current, so one step down reaches row 2.
    session.press(Qt::Key_Down); // to BO
    askForTheMenu();
    QTRY_VERIFY(session.openMenu());
    QCOMPARE(session.menuItems(), (QStringList{"Call 33123456 (w)", "Copy 33123456 (w)"}));
    // The menu opens at the row, not wherever the pointer happens to be.
    const QRect row = session.grid()->visualRect(session.grid()->model()->index(kBoRow - 1, 0));
    // The row's rectangle is in viewport coordinates and the menu's position in screen
    // coordinates, so the rectangle is mapped before they are compared.
    const QRect rowOnScreen(session.grid()->viewport()->mapToGlobal(row.topLeft()), row.size());
    // Leaves two pixels either way between the row's lower edge and the top of the menu.
    QVERIFY(qAbs(session.openMenu()->pos().y() - rowOnScreen.bottom()) <= 2);

    QTest::keyClick(session.openMenu(), Qt::Key_Escape);
    QTRY_VERIFY(!session.openMenu());
    session.press(Qt::Key_Down);
    askForTheMenu();
    QTest::qWait(50);
    QVERIFY(!session.openMenu()); // CID has no number
}

// The number is copied as it stands in the entry, spaces included, and neither a box nor a change
// to the file may come with it.
void TestRowMenu::copyPutsTheNumberOnTheClipboard()
{
    ResultsSession session(entries());
    session.searchAll();
    QVERIFY(activate(session.results()));
    // Text from earlier use must not be able to pass for the copied number.
    QApplication::clipboard()->clear();
    session.rightClickRow(kAnnaRow);
    QTRY_VERIFY(session.openMenu());
    QVERIFY(session.chooseInMenu(QStringLiteral("Copy +45 33 12 34 56")));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("+45 33 12 34 56"));
    QVERIFY(session.boxes().asked().isEmpty());
    QCOMPARE(readDirectoryFile(ResultsSession::kFile), entries());
}

// Pairs a menu item with the URI expected under a locale. Spaces and notes are dropped. With a
// region, 33123456 becomes +4533123456 in Denmark, while 555-0101 in the US stays local and gets
// phone-context=+1. A number that starts with + is the same in all regions. In a service code the
// # is written as %23, since a bare # would begin the URI's fragment.
void TestRowMenu::callHandsTheNumberToTheCallProgram_data()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<int>("gridRow");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QByteArray>("uri");
    QTest::newRow("local") << QByteArray("C") << kAnnaRow << "Call 555-0101" << QByteArray("tel:555-0101");
    QTest::newRow("local, without its area code in the US")
        << QByteArray("en_US.UTF-8") << kAnnaRow << "Call 555-0101" << QByteArray("tel:555-0101;phone-context=+1");
    QTest::newRow("international") << QByteArray("C") << kAnnaRow << "Call +45 33 12 34 56"
                                   << QByteArray("tel:+4533123456");
    QTest::newRow("international, in another region")
        << QByteArray("de_DE.UTF-8") << kAnnaRow << "Call +45 33 12 34 56" << QByteArray("tel:+4533123456");
    QTest::newRow("with a note") << QByteArray("C") << kBoRow << "Call 33123456 (w)" << QByteArray("tel:33123456");
    QTest::newRow("with a note, in Denmark")
        << QByteArray("da_DK.UTF-8") << kBoRow << "Call 33123456 (w)" << QByteArray("tel:+4533123456");
    // Dialled as written: "*31#" hides the caller's number from the one called.
    QTest::newRow("a service code, in Germany") << QByteArray("de_DE.UTF-8") << kServiceCodeRow << "Call *31#0301234"
                                                << QByteArray("tel:*31%230301234;phone-context=+49");
}

void TestRowMenu::callHandsTheNumberToTheCallProgram()
{
    QFETCH(QByteArray, locale);
    QFETCH(int, gridRow);
    QFETCH(QString, item);
    QFETCH(QByteArray, uri);
    // Declared before the session, so it is destroyed after it and the environment stays in place
    // while the windows exist.
    Desktop desktop;
    desktop.setLocale(locale);
    desktop.registerCallProgram();
    ResultsSession session(entries());
    session.searchAll();
    QVERIFY(activate(session.results()));
    session.rightClickRow(gridRow);
    QTRY_VERIFY(session.openMenu());
    QVERIFY(session.chooseInMenu(item));
    // The URI passes through other processes before the script writes it, so the limit is well
    // above the usual one.
    QTRY_COMPARE_WITH_TIMEOUT(desktop.called(), uri, 10000);
    QVERIFY(session.boxes().asked().isEmpty());
}

// The Desktop registers no program here, so the call has nowhere to go and the user must be told
// by a single information box.
void TestRowMenu::callWithoutACallProgramSaysSo()
{
    Desktop desktop;
    ResultsSession session(entries());
    session.searchAll();
    QVERIFY(activate(session.results()));
    session.rightClickRow(kAnnaRow);
    QTRY_VERIFY(session.openMenu());
    QVERIFY(session.chooseInMenu(QStringLiteral("Call 555-0101")));
    QCOMPARE(session.boxes().texts(), QStringList{kNoCallProgram});
    QCOMPARE(session.boxes().asked().first().kind, boxes::Kind::Information);
    // Leaves time for a call program to run after all, which would create the file checked next.
    QTest::qWait(200);
    QVERIFY(!QFile::exists(desktop.calledFile()));
}

QTEST_MAIN(TestRowMenu)
#include "test_rowmenu.moc"
