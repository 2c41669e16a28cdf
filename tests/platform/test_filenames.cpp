/*
 * Checks how file names are looked up, matched against patterns and listed when letter case is not
 * to matter, and how the program's title follows from its executable. Tests that touch the disk
 * first make a TempWorkDir, which lets relative names refer to an empty directory. The pattern and
 * title tests work on strings alone and need no files.
 */
#include "platform/AppTitle.h"
#include "platform/FileNames.h"
#include "support/TempWorkDir.h"

#include <QDir>
#include <QtTest>

using namespace telkaro;
using namespace telkaro::testing;

class TestFileNames : public QObject
{
    Q_OBJECT

private slots:
    void resolveIgnoresLetterCase();
    void patterns_data();
    void patterns();
    void existenceCountsOnlyFiles();
    void listShowsOrdinaryMatchingFiles();
    void applicationTitle_data();
    void applicationTitle();
};

// The result carries the spelling found on disk, with the folder part kept, and a name without a
// match comes back as it was given. The last step puts two names side by side that differ only in
// case, so it needs a file system that keeps them apart.
void TestFileNames::resolveIgnoresLetterCase()
{
    TempWorkDir dir;
    dir.writeFile(QStringLiteral("telkaro.ini"), "x");
    QCOMPARE(files::resolve(QStringLiteral("telkaro.INI")), QStringLiteral("telkaro.ini"));
    const QString full = dir.path() + QStringLiteral("/TELKARO.Ini");
    QCOMPARE(files::resolve(full), dir.path() + QStringLiteral("/telkaro.ini"));
    QCOMPARE(files::resolve(QStringLiteral("other.ini")), QStringLiteral("other.ini"));

    dir.writeFile(QStringLiteral("TELKARO.INI"), "y"); // an exact match wins
    QCOMPARE(files::resolve(QStringLiteral("TELKARO.INI")), QStringLiteral("TELKARO.INI"));
}

// A star may stand for nothing, so ".tkr" matches "*.tkr", but the dot itself must be there and
// the pattern must reach the end of the name. Case is ignored for plain letters, not for accented
// ones.
void TestFileNames::patterns_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("matches");
    QTest::newRow("extension") << "friends.tkr"
                               << "*.tkr" << true;
    QTest::newRow("upper-case name") << "FRIENDS.TKR"
                                     << "*.tkr" << true;
    QTest::newRow("other extension") << "friends.dat"
                                     << "*.tkr" << false;
    QTest::newRow("longer extension") << "friends.tkrx"
                                      << "*.tkr" << false;
    QTest::newRow("no dot") << "tkr"
                            << "*.tkr" << false;
    QTest::newRow("only the dot and extension") << ".tkr"
                                                << "*.tkr" << true;
    QTest::newRow("two stars") << "a.b.tkr"
                               << "*.*" << true;
    QTest::newRow("accented letters do not fold") << "é.tkr"
                                                  << "É.tkr" << false;
}

void TestFileNames::patterns()
{
    QFETCH(QString, name);
    QFETCH(QString, pattern);
    QFETCH(bool, matches);
    QCOMPARE(files::matchesPattern(name, pattern), matches);
}

// The order matters: while the folder is the only thing ending in .tkr, both the name and the
// pattern must find nothing. Once a file is there, the same pattern succeeds.
void TestFileNames::existenceCountsOnlyFiles()
{
    TempWorkDir dir;
    QDir().mkdir(QStringLiteral("folder.tkr"));
    QVERIFY(!files::exists(QStringLiteral("folder.tkr")));
    QVERIFY(!files::exists(QStringLiteral("*.tkr")));
    dir.writeFile(QStringLiteral("Friends.TKR"), "");
    QVERIFY(files::exists(QStringLiteral("friends.tkr")));
    QVERIFY(files::exists(QStringLiteral("*.tkr")));
    QVERIFY(files::exists(dir.path() + QStringLiteral("/FRIENDS.tkr")));
    QVERIFY(!files::exists(QString()));
}

void TestFileNames::listShowsOrdinaryMatchingFiles()
{
    TempWorkDir dir;
    dir.writeFile(QStringLiteral("b.tkr"), "");
    dir.writeFile(QStringLiteral("A.TKR"), "");
    dir.writeFile(QStringLiteral(".hidden.tkr"), "");
    dir.writeFile(QStringLiteral("c.dat"), "");
    QDir().mkdir(QStringLiteral("d.tkr"));
    // Left out are the hidden file, the other extension and the folder. The names keep their own
    // spelling and come sorted, not in the order they were written.
    QCOMPARE(files::list(dir.path(), QStringLiteral("*.tkr")), QStringList({"A.TKR", "b.tkr"}));
}

void TestFileNames::applicationTitle_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("title");
    QTest::newRow("plain") << "/usr/bin/telkaro"
                           << "telkaro";
    QTest::newRow("capitals") << "/opt/TELKARO.EXE"
                              << "Telkaro";
    QTest::newRow("bare") << "Tk"
                          << "Tk";
}

void TestFileNames::applicationTitle()
{
    QFETCH(QString, executable);
    QFETCH(QString, title);
    QCOMPARE(applicationTitleFor(executable), title);
}

QTEST_GUILESS_MAIN(TestFileNames)
#include "test_filenames.moc"
