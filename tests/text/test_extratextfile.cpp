/*
 * Tests the text file that belongs to a name and surname: how its file name is formed, when it
 * counts as existing, and how it is loaded and saved. Each test that touches the disk works in its
 * own TempWorkDir, so the rows cannot see one another's files. Saved bytes are also read back
 * through rtf::load directly, which checks them apart from ExtraTextFile's own loading. Injected
 * host faults show that a failed read leaves the document alone and a failed save leaves the
 * earlier file.
 */
#include "core/ExtraTextName.h"
#include "platform/Faults.h"
#include "platform/IoStatus.h"
#include "support/HostFault.h"
#include "support/TempWorkDir.h"
#include "text/ExtraTextFile.h"
#include "text/Rtf.h"

#include <QDir>
#include <QTextDocument>
#include <QtTest>
#include <cerrno>

using namespace telkaro;
using namespace telkaro::testing;

namespace {

// After \b0 the first space ends the control word and only the second is text, so this reads
// "plain bold café" with single spaces.
const QByteArray kBoldRtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
                            "\\pard\\f0\\fs20 plain \\b bold\\b0  caf\\'e9\\par}";

// The code the operation failed with, or 0 when it did not fail.
int failureOf(const std::function<void()> &operation)
{
    // Only io::IoError becomes a code. Any other exception passes through, so it cannot be
    // mistaken for success.
    try {
        operation();
    } catch (const io::IoError &failure) {
        return failure.code();
    }
    return 0;
}

QString documentText(const QByteArray &bytes)
{
    QTextDocument document;
    rtf::load(bytes, document);
    return document.toPlainText();
}

} // namespace

// Qt Test runs a slot once for each row of the slot with the same name and "_data", so the column
// names there must match the QFETCH names.
class TestExtraTextFile : public QObject
{
    Q_OBJECT

private slots:
    void fileName_data();
    void fileName();
    void existence_data();
    void existence();
    void loadReadsRtfAndPlainText_data();
    void loadReadsRtfAndPlainText();
    void failedReadLeavesTheDocument();
    void saveWritesRtfThatLoadsBack();
    void saveReplacesTheFileThatExistenceFinds();
    void mappedNamesStayInTheWorkingDirectory_data();
    void mappedNamesStayInTheWorkingDirectory();
    void emptyNameIsRefused();
    void failedSaveKeepsTheEarlierFile_data();
    void failedSaveKeepsTheEarlierFile();
};

// The two parts are joined with nothing between them, and the rules apply to the joined name. A
// slash becomes U+2215 and NUL becomes U+2400 wherever they stand, while dots are replaced only
// when they make up the whole name.
void TestExtraTextFile::fileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("surname");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("name and surname") << "ANNA"
                                      << "BERG"
                                      << "ANNABERG";
    QTest::newRow("blanks kept") << " ANNA "
                                 << "BERG "
                                 << " ANNA BERG ";
    QTest::newRow("letter case kept") << "Anna"
                                      << "berg"
                                      << "Annaberg";
    QTest::newRow("no surname") << "ANNA" << QString() << "ANNA";
    QTest::newRow("no name") << QString() << "BERG"
                             << "BERG";
    QTest::newRow("backslash is ordinary") << "A\\B"
                                           << "C:"
                                           << "A\\BC:";
    QTest::newRow("slash") << "A/B"
                           << "/C" << QString::fromUtf16(u"A\u2215B\u2215C");
    // "../" and "etc" join to "../etc". Only the slash is replaced, since without it the leading
    // dots are ordinary characters.
    QTest::newRow("parent path") << "../"
                                 << "etc" << QString::fromUtf16(u"..\u2215etc");
    // The length is given because fromUtf16 would otherwise stop at the NUL and yield just "A".
    QTest::newRow("NUL") << QString::fromUtf16(u"A\0B", 3) << "C" << QString::fromUtf16(u"A\u2400BC");
    QTest::newRow("one dot") << "."
                             << "" << QString::fromUtf16(u"\u2024");
    QTest::newRow("one dot from the surname") << ""
                                              << "." << QString::fromUtf16(u"\u2024");
    // Neither part is ".." alone, but the joined name is, so checking the parts one by one would
    // miss it.
    QTest::newRow("two dots") << "."
                              << "." << QString::fromUtf16(u"\u2025");
    QTest::newRow("three dots are a plain name") << ".."
                                                 << "."
                                                 << "...";
    QTest::newRow("hidden-file name kept") << ".A"
                                           << "B"
                                           << ".AB";
    QTest::newRow("accents kept") << QString::fromUtf16(u"J\u00d6RG") << QString::fromUtf16(u"\u00c5S")
                                  << QString::fromUtf16(u"J\u00d6RG\u00c5S");
    QTest::newRow("empty") << QString() << QString() << QString();
}

void TestExtraTextFile::fileName()
{
    QFETCH(QString, name);
    QFETCH(QString, surname);
    QFETCH(QString, fileName);
    QCOMPARE(extraTextFileName(name, surname), fileName);
    // The class must agree with the free function on the name.
    QCOMPARE(ExtraTextFile(name, surname).fileName(), fileName);
}

// The surname is BERG in every row, so only the name and what is on disk vary.
void TestExtraTextFile::existence_data()
{
    QTest::addColumn<QString>("onDisk"); // a file, or a directory when it ends in "/"
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("exists");
    QTest::newRow("the file") << "ANNABERG"
                              << "ANNA" << true;
    QTest::newRow("no file") << "OTTOBERG"
                             << "ANNA" << false;
    QTest::newRow("a directory does not count") << "ANNABERG/"
                                                << "ANNA" << false;
    // "ANNA " with its blank gives "ANNA BERG", which is not the file on disk.
    QTest::newRow("the blank makes another name") << "ANNABERG"
                                                  << "ANNA " << false;
    // The match ignores letter case even where the file system does not: "annaberg" is found for
    // ANNABERG.
    QTest::newRow("letter case as every file name") << "annaberg"
                                                    << "ANNA" << true;
    // The asterisk is an ordinary character, so "A*BERG" must not match ANNABERG.
    QTest::newRow("no wildcard") << "ANNABERG"
                                 << "A*" << false;
    QTest::newRow("the surname alone") << "BERG" << QString() << true;
}

void TestExtraTextFile::existence()
{
    QFETCH(QString, onDisk);
    QFETCH(QString, name);
    QFETCH(bool, exists);
    TempWorkDir dir;
    // The trailing slash is only the table's mark for a directory and is cut off before mkdir.
    if (onDisk.endsWith(u'/'))
        QVERIFY(QDir().mkdir(onDisk.chopped(1)));
    else
        dir.writeFile(onDisk, "text");
    QCOMPARE(ExtraTextFile(name, QStringLiteral("BERG")).exists(), exists);
}

void TestExtraTextFile::loadReadsRtfAndPlainText_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("text");
    QTest::newRow("RTF") << kBoldRtf << QString::fromUtf16(u"plain bold caf\u00e9");
    // The bytes c3 a9 are valid UTF-8 for é. The lone e9 in the next row is not valid UTF-8, so it
    // is read as Windows-1252 and gives the same letter.
    QTest::newRow("plain UTF-8") << QByteArray("caf\xc3\xa9\nline two") << QString::fromUtf16(u"caf\u00e9\nline two");
    QTest::newRow("plain Windows-1252") << QByteArray("caf\xe9") << QString::fromUtf16(u"caf\u00e9");
    QTest::newRow("empty file") << QByteArray() << QString();
}

void TestExtraTextFile::loadReadsRtfAndPlainText()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, text);
    TempWorkDir dir;
    dir.writeFile(QStringLiteral("ANNABERG"), content);
    QTextDocument document;
    // Text already in the document shows whether loading replaces it or adds to it. The empty file
    // is the sharpest case, as it must leave nothing behind.
    document.setPlainText(QStringLiteral("what was there"));
    ExtraTextFile(QStringLiteral("ANNA"), QStringLiteral("BERG")).loadInto(document);
    QCOMPARE(document.toPlainText(), text);
}

void TestExtraTextFile::failedReadLeavesTheDocument()
{
    TempWorkDir dir;
    FaultScope faults;
    dir.writeFile(QStringLiteral("ANNABERG"), kBoldRtf);
    // The file exists and holds good RTF, so the injected error is the only reason for the load to
    // fail.
    faults::injectHost(HostCall::Read, EACCES);
    QTextDocument document;
    document.setPlainText(QStringLiteral("what was there"));
    const ExtraTextFile file(QStringLiteral("ANNA"), QStringLiteral("BERG"));
    QCOMPARE(failureOf([&] { file.loadInto(document); }), io::code::AccessDenied);
    // The old text surviving means the document is not cleared before the read has succeeded.
    QCOMPARE(document.toPlainText(), QStringLiteral("what was there"));
}

void TestExtraTextFile::saveWritesRtfThatLoadsBack()
{
    TempWorkDir dir;
    QTextDocument document;
    // The euro sign lies outside Latin-1, so it tests the writing of characters beyond that range.
    document.setHtml(QStringLiteral("<p>plain <b>bold</b> <i>caf\u00e9</i> \u20ac</p>"));
    ExtraTextFile(QStringLiteral("ANNA"), QStringLiteral("BERG")).save(document);

    const QByteArray saved = dir.readFile(QStringLiteral("ANNABERG"));
    // The file holds exactly what rtf::save returns, with nothing added before or after.
    QCOMPARE(saved, rtf::save(document));
    QVERIFY(saved.startsWith("{\\rtf1"));
    QCOMPARE(documentText(saved), QString::fromUtf16(u"plain bold caf\u00e9 \u20ac"));
    QCOMPARE(dir.fileNames(), QStringList{"ANNABERG"}); // no temporary file left
}

void TestExtraTextFile::saveReplacesTheFileThatExistenceFinds()
{
    TempWorkDir dir;
    // The file on disk differs from ANNABERG in letter case only, so exists() finds it and save()
    // must write to that same file.
    dir.writeFile(QStringLiteral("annaberg"), "old");
    const ExtraTextFile file(QStringLiteral("ANNA"), QStringLiteral("BERG"));
    QVERIFY(file.exists());
    QTextDocument document;
    document.setPlainText(QStringLiteral("new"));
    file.save(document);
    // A second file named ANNABERG would fail here, and so would a change in the spelling of the
    // existing name.
    QCOMPARE(dir.fileNames(), QStringList{"annaberg"});
    QCOMPARE(documentText(dir.readFile(QStringLiteral("annaberg"))), QStringLiteral("new"));
}

// Taken literally, these pairs would join to paths such as "../x" and "/tmp/x", to the folders "."
// and "..", or to a name cut short at a NUL.
void TestExtraTextFile::mappedNamesStayInTheWorkingDirectory_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("surname");
    QTest::newRow("slash") << "A/B"
                           << "C";
    QTest::newRow("parent") << ".."
                            << "/x";
    QTest::newRow("absolute") << "/tmp/"
                              << "x";
    QTest::newRow("dot") << "."
                         << "";
    QTest::newRow("dot dot") << ""
                             << "..";
    QTest::newRow("NUL") << QString::fromUtf16(u"A\0", 2) << "B";
}

void TestExtraTextFile::mappedNamesStayInTheWorkingDirectory()
{
    QFETCH(QString, name);
    QFETCH(QString, surname);
    TempWorkDir dir;
    const ExtraTextFile file(name, surname);
    QVERIFY(!file.exists());
    QTextDocument document;
    document.setPlainText(QStringLiteral("kept here"));
    file.save(document);

    // The mapped name is the sole entry, so the save went into the working directory and left
    // nothing beside it.
    QCOMPARE(dir.fileNames(), QStringList{file.fileName()});
    QVERIFY(dir.hasFile(file.fileName()));
    QVERIFY(file.exists());
    QTextDocument reloaded;
    // Loading through the same object shows that reading and writing map the name alike.
    file.loadInto(reloaded);
    QCOMPARE(reloaded.toPlainText(), QStringLiteral("kept here"));
}

void TestExtraTextFile::emptyNameIsRefused()
{
    TempWorkDir dir;
    QTextDocument document;
    document.setPlainText(QStringLiteral("text"));
    // Braces are needed: with parentheses this line would declare a function instead of an object.
    const ExtraTextFile file{QString(), QString()};
    QVERIFY(!file.exists());
    // An empty name is merely absent for exists(), but saving to it is an error, raised without
    // creating a file.
    QCOMPARE(failureOf([&] { file.save(document); }), io::code::InvalidFilename);
    QVERIFY(dir.fileNames().isEmpty());
}

// The rows break the save at successive steps: opening, writing, flushing and renaming.
void TestExtraTextFile::failedSaveKeepsTheEarlierFile_data()
{
    QTest::addColumn<HostFault>("fault");
    QTest::addColumn<int>("code");
    QTest::newRow("save refused") << failing(HostCall::Open, EACCES) << io::code::AccessDenied;
    QTest::newRow("write") << failing(HostCall::Write, ENOSPC) << io::code::DiskFull;
    // The write stops after 10 bytes with no errno named in the row, and it must still be reported
    // as a full disk.
    QTest::newRow("short write") << writesStoppingAfter(10) << io::code::DiskFull;
    // This error is expected as 1000 plus errno and not as a named code; on Linux EIO is 5, which
    // makes 1005.
    QTest::newRow("flush") << failing(HostCall::Sync, EIO) << 1000 + EIO;
    QTest::newRow("replace") << failing(HostCall::Rename, EACCES) << io::code::AccessDenied;
}

void TestExtraTextFile::failedSaveKeepsTheEarlierFile()
{
    QFETCH(HostFault, fault);
    QFETCH(int, code);
    TempWorkDir dir;
    FaultScope faults;
    dir.writeFile(QStringLiteral("ANNABERG"), kBoldRtf);
    // The fault is armed only after the earlier file is written, since writing that file could set
    // it off.
    fault.arm();
    QTextDocument document;
    document.setPlainText(QStringLiteral("new text"));
    const ExtraTextFile file(QStringLiteral("ANNA"), QStringLiteral("BERG"));
    QCOMPARE(failureOf([&] { file.save(document); }), code);
    QCOMPARE(dir.readFile(QStringLiteral("ANNABERG")), kBoldRtf);
    // The earlier file standing alone shows that a failed save also removes whatever temporary
    // file it had begun.
    QCOMPARE(dir.fileNames(), QStringList{"ANNABERG"});
}

// QTextDocument needs the fonts of a QGuiApplication, so this test cannot use the guiless main.
QTEST_MAIN(TestExtraTextFile)
#include "test_extratextfile.moc"
