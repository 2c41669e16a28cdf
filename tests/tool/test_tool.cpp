/*
 * Runs the built command-line tool as a separate process and checks what a caller can see of it:
 * exit code, standard output, standard error and the files left behind. A test first makes a
 * TempWorkDir, writes its input there by relative name, calls runTool, then compares the results,
 * mostly as exact text or bytes. The expected exit codes are 0 for success, also when entries were
 * changed or left out, 1 for a file or input that cannot be used or is damaged, and 2 for wrong
 * usage. Many tests share sampleRecords, so their expected record numbers depend on its order.
 */
#include "ImportFixtures.h"
#include "support/RecordFixture.h"
#include "support/TempWorkDir.h"
#include "support/ToolRun.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>
#include <sys/stat.h>

using namespace telkaro;
using namespace telkaro::testing;

namespace {

// The name is relative, so it resolves in the working directory of the running test. Many expected
// messages spell out "anna.tkr" as plain text, so a change here has to be made there too.
const QString kFile = QStringLiteral("anna.tkr");

// Runs the built tool in the working directory, as a user would.
ToolRun runTool(const QStringList &arguments)
{
    // The process inherits the working directory of the test, which is why relative file names
    // mean the same file on both sides.
    QProcess process;
    process.start(QStringLiteral(TELKARO_TOOL_PATH), arguments);
    // waitForFinished is also false when the program could not be started, or when it runs longer
    // than 60000 ms. In these cases and after a crash the caller gets an empty ToolRun, so the
    // comparisons that follow have no output to match.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

// Seven records, each there for an edge case. Tests refer to them by position: 0 is the plain one,
// 1 has only blanks as its name and so counts as deleted, 2 has letters outside ASCII and a comma,
// 3 and 4 have surnames of two letters and one, 5 has a surname with a leading blank, 6 has
// quotes, a semicolon and a backslash. Inserting or reordering changes the expected numbers in the
// list, search, check and dry-run tests.
QList<EntryRecord> sampleRecords()
{
    return {
        entry(
            QStringLiteral("ANNA"), QStringLiteral("SMITH"), QStringLiteral("555-0100"), {}, QStringLiteral("friend")),
        entry(QStringLiteral("   "), QStringLiteral("GONE")),
        entry(
            QStringLiteral("Søren"), QStringLiteral("smith"), {}, QStringLiteral("+45 €"), QStringLiteral("Ærø, 12 €")),
        entry(QStringLiteral("BERT"), QStringLiteral("SM")),
        entry(QStringLiteral("CLEO"), QStringLiteral("S")),
        entry(QStringLiteral("DORA"), QStringLiteral(" SMITH")),
        entry(QStringLiteral("EMIL"), QStringLiteral("SMYTH"), QStringLiteral("1"), QStringLiteral("2"),
            QStringLiteral("say \"hi\"; a\\b")),
    };
}

// Flattens the records into one list, field after field in the order of kAllFields, so that two
// sets compare equal only if they have the same number of records with the same field values in
// the same order.
QList<QByteArray> fieldBytes(const QList<EntryRecord> &records)
{
    QList<QByteArray> values;
    for (const EntryRecord &record : records) {
        // toByteArray() gives the list its own bytes, which matters because callers pass temporary
        // lists of records.
        for (const Field field : kAllFields)
            values.append(record.bytes(field).toByteArray());
    }
    return values;
}

} // namespace

// Qt Test calls the private slots in the order they are declared, and runs a slot once for every
// row of the slot with the same name plus "_data". A new test has to be declared here to be run.
// The tests do not build on each other, since each one makes its own TempWorkDir.
class TestTool : public QObject
{
    Q_OBJECT

private slots:
    void wrongUsage_data();
    void wrongUsage();
    void helpForEachCommand_data();
    void helpForEachCommand();
    void filesThatCannotBeRead_data();
    void filesThatCannotBeRead();
    void listShowsEveryRecord();
    void searchUsesTheProgramsRule_data();
    void searchUsesTheProgramsRule();
    void checkTellsDamage_data();
    void checkTellsDamage();
    void compactKeepsNamedRecords();
    void compactOfADamagedFileLeavesItAsItWas();
    void exportThenImportGivesTheSameRecords_data();
    void exportThenImportGivesTheSameRecords();
    void exportToStandardOutput();
    void exportToAPlaceThatCannotBeWritten();
    void exportTellsWhatVCardCannotCarry();
    void importAppendsAfterTheExistingRecords();
    void importTellsEveryChange();
    void invalidInputWritesNothing_data();
    void invalidInputWritesNothing();
    void importAccountsForEveryEntryAndNumber_data();
    void importAccountsForEveryEntryAndNumber();
    void importNamesTheNumbersItCannotStore();
    void importWritesNamesInLatinLetters_data();
    void importWritesNamesInLatinLetters();
    void importSkipsWhatIsThereAlready();
    void dryRunWritesNothing();
    void importInANamedEncoding();
    void listTellsDamage_data();
    void listTellsDamage();
};

// The rows that name kFile do so although no such file exists. A usage error must therefore be
// found before the file is opened, or the result would be exit code 1 and "File not found".
void TestTool::wrongUsage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("no command") << QStringList() << QStringLiteral("a command is missing");
    QTest::newRow("unknown command") << QStringList{QStringLiteral("frob")} << QStringLiteral("unknown command 'frob'");
    QTest::newRow("FILE missing") << QStringList{QStringLiteral("list")} << QStringLiteral("FILE is missing");
    QTest::newRow("one argument too many") << QStringList{QStringLiteral("check"), kFile, QStringLiteral("more")}
                                           << QStringLiteral("unexpected argument 'more'");
    QTest::newRow("PREFIX missing") << QStringList{QStringLiteral("search"), kFile}
                                    << QStringLiteral("PREFIX is missing");
    QTest::newRow("unknown field") << QStringList{QStringLiteral("search"), kFile, QStringLiteral("--by"),
        QStringLiteral("fax"), QStringLiteral("A")}
                                   << QStringLiteral("option '--by' takes name or surname or phone, not 'fax'");
    QTest::newRow("unknown option") << QStringList{QStringLiteral("list"), kFile, QStringLiteral("--all")}
                                    << QStringLiteral("unknown option '--all'");
    QTest::newRow("format missing") << QStringList{QStringLiteral("export"), kFile}
                                    << QStringLiteral("option '--format' is missing");
    // Here the value is joined with "="; the row for "--by" passes it as a separate argument. Both
    // spellings must be understood.
    QTest::newRow("unknown format") << QStringList{QStringLiteral("export"), kFile, QStringLiteral("--format=xml")}
                                    << QStringLiteral("option '--format' takes csv or vcard, not 'xml'");
    // The option is the last argument, so nothing follows it that could be taken as its value.
    QTest::newRow("option without value") << QStringList{QStringLiteral("export"), kFile, QStringLiteral("--format")}
                                          << QStringLiteral("option '--format' needs a value (FORMAT)");
    QTest::newRow("IN missing") << QStringList{QStringLiteral("import"), kFile, QStringLiteral("--format"),
        QStringLiteral("csv")} << QStringLiteral("IN is missing");
}

void TestTool::wrongUsage()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    // Has to exist before the tool is started, since the tool works in the directory that is
    // current at that moment.
    TempWorkDir dir;
    const ToolRun run = runTool(arguments);
    QCOMPARE(run.exitCode, 2);
    // Only the start is compared: the message, and then the hint on the next line, whose end may
    // differ between commands.
    QVERIFY2(run.err.startsWith(("telkaro-tool: " + message + "\nTry 'telkaro-tool").toUtf8()), run.err.constData());
    QCOMPARE(run.out, QByteArray());
    // An empty directory shows that the file named in the arguments was not created either.
    QCOMPARE(dir.fileNames(), QStringList());
}

void TestTool::helpForEachCommand_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("usage");
    QTest::newRow("the tool") << QStringList{QStringLiteral("--help")} << QStringLiteral("COMMAND ARGUMENTS");
    QTest::newRow("list") << QStringList{QStringLiteral("list"), QStringLiteral("--help")}
                          << QStringLiteral("list FILE");
    QTest::newRow("search") << QStringList{QStringLiteral("search"), QStringLiteral("-h")}
                            << QStringLiteral("search FILE [--by name|surname|phone] [--fold] [--region CC] PREFIX");
    QTest::newRow("check") << QStringList{QStringLiteral("check"), QStringLiteral("--help")}
                           << QStringLiteral("check FILE [--strict] [--region CC]");
    QTest::newRow("compact") << QStringList{QStringLiteral("compact"), QStringLiteral("--help")}
                             << QStringLiteral("compact FILE");
    // Neither the file nor the required "--format" is there, yet the expected exit code is 0: a
    // request for help is answered before the rest of the line is judged.
    QTest::newRow("export, help after other words") << QStringList{QStringLiteral("export"), kFile,
        QStringLiteral("--help")} << QStringLiteral("export FILE --format csv|vcard [-o OUT]");
    QTest::newRow("import") << QStringList{QStringLiteral("import"), QStringLiteral("--help")}
                            << QStringLiteral("import FILE --format csv|vcard [OPTIONS] IN");
}

void TestTool::helpForEachCommand()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, usage);
    TempWorkDir dir;
    const ToolRun run = runTool(arguments);
    QCOMPARE(run.exitCode, 0);
    // Only the usage line is fixed here, so the explanations below it can change without breaking
    // the test.
    QVERIFY2(run.out.startsWith(("Usage: telkaro-tool " + usage + "\n").toUtf8()), run.out.constData());
    QCOMPARE(run.err, QByteArray());
}

void TestTool::filesThatCannotBeRead_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    const QString missing = QStringLiteral("missing.tkr");
    const QString readOnly = QStringLiteral("readonly.tkr");
    QTest::newRow("list of a missing file")
        << QStringList{QStringLiteral("list"), missing} << QStringLiteral("missing.tkr: File not found");
    QTest::newRow("search of a missing file") << QStringList{QStringLiteral("search"), missing, QStringLiteral("A")}
                                              << QStringLiteral("missing.tkr: File not found");
    // Mode 0444 still allows reading, so the expected denial means that check asks for more than
    // read access. The row needs an ordinary user: for root the system does not apply the file
    // mode, and the open would succeed.
    QTest::newRow("check of a read-only file")
        << QStringList{QStringLiteral("check"), readOnly} << QStringLiteral("readonly.tkr: File access denied");
    // The messages of compact carry an additional "; the file is unchanged", since it is a command
    // that rewrites its file.
    QTest::newRow("compact of a missing file") << QStringList{QStringLiteral("compact"), missing}
                                               << QStringLiteral("missing.tkr: File not found; the file is unchanged");
    QTest::newRow("export of a directory") << QStringList{QStringLiteral("export"), QStringLiteral("folder"),
        QStringLiteral("--format"), QStringLiteral("csv")}
                                           << QStringLiteral("folder: Is a directory");
    QTest::newRow("list of a directory") << QStringList{QStringLiteral("list"), QStringLiteral("folder")}
                                         << QStringLiteral("folder: Is a directory");
    QTest::newRow("compact of a directory") << QStringList{QStringLiteral("compact"), QStringLiteral("folder")}
                                            << QStringLiteral("folder: Is a directory; the file is unchanged");
    // The input names a file that exists, so the directory given as the target is the only path at
    // fault.
    QTest::newRow("import into a directory") << QStringList{QStringLiteral("import"), QStringLiteral("folder"),
        QStringLiteral("--format"), QStringLiteral("csv"), QStringLiteral("readonly.tkr")}
                                             << QStringLiteral("folder: Is a directory");
    QTest::newRow("import of a directory") << QStringList{QStringLiteral("import"), kFile, QStringLiteral("--format"),
        QStringLiteral("vcard"), QStringLiteral("folder")}
                                           << QStringLiteral("folder: Is a directory");
    // kFile does not exist in this row or in the one before. The listing at the end of the test
    // therefore also shows that an import without usable input does not create its target.
    QTest::newRow("import of a missing input") << QStringList{QStringLiteral("import"), kFile,
        QStringLiteral("--format"), QStringLiteral("csv"), QStringLiteral("missing.csv")}
                                               << QStringLiteral("missing.csv: File not found");
}

void TestTool::filesThatCannotBeRead()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    TempWorkDir dir;
    QDir().mkdir(QStringLiteral("folder"));
    // The records are written before the mode is changed, because afterwards the file could no
    // longer be opened for writing.
    writeDirectoryFile(QStringLiteral("readonly.tkr"), sampleRecords());
    ::chmod("readonly.tkr", 0444);

    const ToolRun run = runTool(arguments);

    QCOMPARE(run.exitCode, 1);
    QCOMPARE(QString::fromUtf8(run.err), QStringLiteral("telkaro-tool: ") + message + QLatin1Char('\n'));
    // All rows share this one set of files, so the expected listing is the same whatever the
    // command was. A target or temporary file left by a failed command would show up here.
    QCOMPARE(dir.fileNames(), (QStringList{QStringLiteral("folder"), QStringLiteral("readonly.tkr")}));
}

void TestTool::listShowsEveryRecord()
{
    TempWorkDir dir;
    writeDirectoryFile(kFile, sampleRecords());
    const ToolRun run = runTool({QStringLiteral("list"), kFile});
    QCOMPARE(run.exitCode, 0);
    // A line holds the record number, counted from 0, and five fields, separated by tabs. Empty
    // fields keep their tabs, so the columns stay in place. Record 1 is listed although it counts
    // as deleted, and its blanks are not trimmed.
    QCOMPARE(QString::fromUtf8(run.out),
        QStringLiteral("0\tANNA\tSMITH\t555-0100\t\tfriend\n"
                       "1\t   \tGONE\t\t\t\n"
                       "2\tSøren\tsmith\t\t+45 €\tÆrø, 12 €\n"
                       "3\tBERT\tSM\t\t\t\n"
                       "4\tCLEO\tS\t\t\t\n"
                       "5\tDORA\t SMITH\t\t\t\n"
                       "6\tEMIL\tSMYTH\t1\t2\tsay \"hi\"; a\\b\n"));
}

// The column "numbers" holds the expected record numbers, joined by blanks. "SM" finds 0 (SMITH),
// 2 (smith), 3 (SM) and 6 (SMYTH). It misses 4, whose surname S is shorter than the prefix, and 5,
// whose surname begins with a blank.
void TestTool::searchUsesTheProgramsRule_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("numbers");
    QTest::newRow("SM by surname") << QStringList() << QStringLiteral("SM") << QStringLiteral("0 2 3 6");
    // Blanks around the prefix are dropped and case is ignored, so "  sm " finds the same as "SM".
    // The blank in front of a stored surname is not dropped, which is why record 5 is still
    // missing.
    QTest::newRow("lower case and blanks around")
        << QStringList{QStringLiteral("--by=surname")} << QStringLiteral("  sm ") << QStringLiteral("0 2 3 6");
    QTest::newRow("SMI") << QStringList() << QStringLiteral("SMI") << QStringLiteral("0 2");
    QTest::newRow("by name") << QStringList{QStringLiteral("--by"), QStringLiteral("name")} << QStringLiteral("s")
                             << QStringLiteral("2");
    // Record 2 is called Søren. "s" finds it but "SØ" does not, since Ø and ø are not treated as
    // the same letter.
    QTest::newRow("accented letters are not folded")
        << QStringList{QStringLiteral("--by"), QStringLiteral("name")} << QStringLiteral("SØ") << QString();
    // The nameless record 1 is found as well: search does not leave out deleted entries.
    QTest::newRow("empty prefix matches every record") << QStringList() << QString() << QStringLiteral("0 1 2 3 4 5 6");
    QTest::newRow("no match") << QStringList() << QStringLiteral("X") << QString();
}

void TestTool::searchUsesTheProgramsRule()
{
    QFETCH(QStringList, options);
    QFETCH(QString, prefix);
    QFETCH(QString, numbers);
    TempWorkDir dir;
    writeDirectoryFile(kFile, sampleRecords());

    const ToolRun run = runTool(QStringList{QStringLiteral("search"), kFile} + options + QStringList{prefix});

    // A search that finds nothing also ends with 0, so callers have to look at the output to tell
    // the difference.
    QCOMPARE(run.exitCode, 0);
    QStringList found;
    // The output ends with a line break, so split gives an empty last piece, which is skipped.
    // From the other lines only the record number before the first tab is kept: "2\tSøren\t..."
    // gives "2".
    for (const QByteArray &line : run.out.split('\n')) {
        if (!line.isEmpty())
            found.append(QString::fromUtf8(line.left(line.indexOf('\t'))));
    }
    QCOMPARE(found.join(QLatin1Char(' ')), numbers);
}

void TestTool::checkTellsDamage_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    const QByteArray records = bytesOf(sampleRecords());
    // Record 1 is the nameless one. It still holds the surname GONE, and the expected count of
    // blank records is 0. Being nameless is not damage, so the exit code is 0.
    QTest::newRow("sound") << records << 0
                           << QStringLiteral("anna.tkr: 7 records\n"
                                             "anna.tkr: 1 nameless record (deleted entries), 0 of them blank\n")
                           << QString();
    // What was found goes to standard output along with the counts, while standard error gets only
    // the verdict. The seven whole records are still counted.
    QTest::newRow("partial record") << records + "xyz" << 1
                                    << QStringLiteral(
                                           "anna.tkr: 7 records\n"
                                           "anna.tkr: damaged: 3 bytes after the last whole record (a "
                                           "partial record)\n"
                                           "anna.tkr: 1 nameless record (deleted entries), 0 of them blank\n")
                                    << QStringLiteral("telkaro-tool: anna.tkr: the file is damaged\n");
    QByteArray overlong = records;
    // Overwrites the length byte of phone2 in record 1: one whole record is stepped over, then the
    // offset of the field is added. 21 is the smallest value above the capacity of 20. The file
    // size stays a whole number of records, so this is the only damage reported.
    overlong[EntryRecord::kSize + EntryRecord::offset(Field::Phone2)] = char(21);
    QTest::newRow("length above capacity")
        << overlong << 1
        << QStringLiteral("anna.tkr: 7 records\n"
                          "anna.tkr: damaged: record 1: the length of phone2 is 21, above its capacity of 20\n"
                          "anna.tkr: 1 nameless record (deleted entries), 0 of them blank\n")
        << QStringLiteral("telkaro-tool: anna.tkr: the file is damaged\n");
}

void TestTool::checkTellsDamage()
{
    QFETCH(QByteArray, content);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    TempWorkDir dir;
    // Written as raw bytes, because a partial record or a wrong length could not be expressed as a
    // list of records.
    dir.writeFile(kFile, content);
    const ToolRun run = runTool({QStringLiteral("check"), kFile});
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(QString::fromUtf8(run.out), out);
    QCOMPARE(QString::fromUtf8(run.err), err);
    // Check must only report. Even a damaged file has to keep its exact bytes.
    QCOMPARE(dir.readFile(kFile), content);
}

void TestTool::compactKeepsNamedRecords()
{
    TempWorkDir dir;
    // The file lies in a subfolder so that leftovers can be looked for in two places: the working
    // directory and the folder of the file itself.
    QDir().mkdir(QStringLiteral("books"));
    const QString file = QStringLiteral("books/") + kFile;
    writeDirectoryFile(file, sampleRecords());

    const ToolRun run = runTool({QStringLiteral("compact"), file});

    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    // Compared byte for byte: record 1 is gone, and the other six follow each other unchanged and
    // in their old order.
    QCOMPARE(dir.readFile(file), bytesOf(named(sampleRecords())));
    QCOMPARE(dir.fileNames(), QStringList{QStringLiteral("books")});
    QCOMPARE(QDir(QStringLiteral("books")).entryList(QDir::Files), QStringList{kFile});
}

void TestTool::compactOfADamagedFileLeavesItAsItWas()
{
    TempWorkDir dir;
    // The seven additional bytes are not a whole record, so reading runs past the end of the file.
    // Compact must then give up without writing, or the rest of the content would be lost.
    const QByteArray content = bytesOf(sampleRecords()) + "partial";
    dir.writeFile(kFile, content);

    const ToolRun run = runTool({QStringLiteral("compact"), kFile});

    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, QByteArray("telkaro-tool: anna.tkr: Read beyond end of file; the file is unchanged\n"));
    QCOMPARE(dir.readFile(kFile), content);
    // Shows that no temporary file stays behind after the failure.
    QCOMPARE(dir.fileNames(), QStringList{kFile});
}

void TestTool::exportThenImportGivesTheSameRecords_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("CSV") << QStringLiteral("csv");
    QTest::newRow("vCard") << QStringLiteral("vcard");
}

void TestTool::exportThenImportGivesTheSameRecords()
{
    QFETCH(QString, format);
    TempWorkDir dir;
    QList<EntryRecord> records = sampleRecords();
    EntryRecord highBytes = entry(QStringLiteral("HIGH"));
    QByteArray every;
    // Gives the 19 bytes 0x80, 0x87 and so on up to 0xFE, a sample of the upper half of the code
    // page. None of them is one of the codes that Windows-1252 leaves undefined, so each stands
    // for a character that can go to text and back.
    for (int b = 0x80; b < 0x100; b += 7)
        every.append(char(b));
    // Sets the stored bytes directly, without a conversion from text that could alter them.
    highBytes.setBytes(Field::Comments, every);
    records.append(highBytes);
    writeDirectoryFile(kFile, records);

    // The output is called out.txt for both formats, so the format can only come from "--format",
    // not from the file name.
    const ToolRun exported = runTool({QStringLiteral("export"), kFile, QStringLiteral("--format"), format,
        QStringLiteral("-o"), QStringLiteral("out.txt")});
    QCOMPARE(exported.exitCode, 0);
    QCOMPARE(exported.err, QByteArray());
    const ToolRun imported = runTool({QStringLiteral("import"), QStringLiteral("new.tkr"), QStringLiteral("--format"),
        format, QStringLiteral("out.txt")});

    QCOMPARE(imported.exitCode, 0);
    QCOMPARE(imported.err, QByteArray());
    // Eight records were written but only seven entries arrive, and none is reported as left out.
    // The nameless record was already dropped by the export, which is also why the comparison
    // below uses named(records).
    QCOMPARE(imported.out, QByteArray("new.tkr: 7 of 7 entries imported\n"));
    QCOMPARE(fieldBytes(readDirectoryFile(QStringLiteral("new.tkr"))), fieldBytes(named(records)));
    QCOMPARE(dir.fileNames(), (QStringList{kFile, QStringLiteral("new.tkr"), QStringLiteral("out.txt")}));
}

void TestTool::exportToStandardOutput()
{
    TempWorkDir dir;
    writeDirectoryFile(kFile, sampleRecords());
    // The two runs also use different spellings, "--format=csv" and "--output" here, separate
    // words and no output option below. The bytes must be the same either way.
    const ToolRun toFile = runTool({QStringLiteral("export"), kFile, QStringLiteral("--format=csv"),
        QStringLiteral("--output"), QStringLiteral("out.csv")});
    const ToolRun toOutput
        = runTool({QStringLiteral("export"), kFile, QStringLiteral("--format"), QStringLiteral("csv")});
    QCOMPARE(toOutput.exitCode, 0);
    QCOMPARE(toOutput.out, dir.readFile(QStringLiteral("out.csv")));
    QVERIFY(toOutput.out.startsWith("name,surname,phone1,phone2,comments\r\nANNA,SMITH,555-0100,,friend\r\n"));
    // The text is UTF-8: \xc3\xb8 is ø and \xe2\x82\xac is €. Only the last field is put in
    // quotes, because it contains a comma.
    QVERIFY(
        toOutput.out.contains("\r\nS\xc3\xb8ren,smith,,+45 \xe2\x82\xac,\"\xc3\x86r\xc3\xb8, 12 \xe2\x82\xac\"\r\n"));
}

void TestTool::exportToAPlaceThatCannotBeWritten()
{
    TempWorkDir dir;
    writeDirectoryFile(kFile, sampleRecords());
    // The folder "nowhere" does not exist, and the listing below shows that export does not create
    // it.
    const ToolRun run = runTool({QStringLiteral("export"), kFile, QStringLiteral("--format"), QStringLiteral("vcard"),
        QStringLiteral("-o"), QStringLiteral("nowhere/out.vcf")});
    QCOMPARE(run.exitCode, 1);
    // The text after the path gives the reason and is left open; the test insists only on the path
    // being named.
    QVERIFY2(run.err.startsWith("telkaro-tool: nowhere/out.vcf: "), run.err.constData());
    QCOMPARE(dir.fileNames(), QStringList{kFile});
}

void TestTool::exportTellsWhatVCardCannotCarry()
{
    TempWorkDir dir;
    EntryRecord record = entry(QStringLiteral("ANNA"));
    record.setBytes(Field::Comments, QByteArray("bell\x07"));
    // The record with the control character comes second, so the message must say "record 1",
    // counted from 0.
    writeDirectoryFile(kFile, {entry(QStringLiteral("BO")), record});

    const ToolRun run = runTool({QStringLiteral("export"), kFile, QStringLiteral("--format"), QStringLiteral("vcard")});

    // A character that had to be replaced is told on standard error but does not make the export
    // fail.
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err,
        QByteArray("telkaro-tool: anna.tkr: record 1, comments: a control character was written as a "
                   "blank\n"));
    // The bell character became a blank, so the line ends with "bell " and not "bell". The blank
    // keeps the length of the text.
    QVERIFY(run.out.contains("\r\nNOTE:bell \r\n"));
}

void TestTool::importAppendsAfterTheExistingRecords()
{
    TempWorkDir dir;
    const QByteArray before = bytesOf(sampleRecords());
    dir.writeFile(kFile, before);
    dir.writeFile(QStringLiteral("in.csv"), "name,surname,phone1,phone2,comments\r\nNEW,ONE,,,\r\nNEW,TWO,1,2,3\r\n");

    const ToolRun run = runTool(
        {QStringLiteral("import"), kFile, QStringLiteral("--format"), QStringLiteral("csv"), QStringLiteral("in.csv")});

    QCOMPARE(run.exitCode, 0);
    const QByteArray after = dir.readFile(kFile);
    // The old bytes must come first and unchanged, including the deleted record 1: an import
    // neither compacts the file nor reuses the place of a deleted entry.
    QCOMPARE(after.left(before.size()), before);
    // mid(7) skips the seven sample records, so only the added ones are compared.
    QCOMPARE(
        namesOf(readDirectoryFile(kFile)).mid(7), (QStringList{QStringLiteral("NEW/ONE"), QStringLiteral("NEW/TWO")}));
    QCOMPARE(dir.fileNames(), (QStringList{kFile, QStringLiteral("in.csv")}));
}

void TestTool::importTellsEveryChange()
{
    TempWorkDir dir;
    // Three cards: one that fits as it is, one that has to be changed, and one without a name. In
    // a vCard the surname comes first in N, so "Berg;Anna" becomes name Anna and surname Berg. The
    // target does not exist yet and is created by the import.
    dir.writeFile(QStringLiteral("in.vcf"),
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Berg;Anna\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Bergstr\xc3\xb6m-Lindqvist-Holm;Bo\r\n"
        "NOTE:\xce\xb1\xce\xb2\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;;;;\r\nTEL:555-3\r\nEND:VCARD\r\n");

    const ToolRun run = runTool({QStringLiteral("import"), kFile, QStringLiteral("--format"), QStringLiteral("vcard"),
        QStringLiteral("in.vcf")});

    QCOMPARE(run.exitCode, 0);
    // Standard error is compared as a whole, so the first card must not cause a message.
    // "Bergström-Lindqvist-Holm" has 24 characters and loses "Holm", the last four. The card
    // without a name is not stored, so its phone number is given in the message and is not lost
    // silently. Entries are counted from 1, unlike records.
    QCOMPARE(QString::fromUtf8(run.err),
        QStringLiteral("telkaro-tool: in.vcf: entry 2 (Bo Bergström-Lindqvist-Holm): surname: 24 characters, cut "
                       "to 20\n"
                       "telkaro-tool: in.vcf: entry 2 (Bo Bergström-Lindqvist-Holm): comments: αβ stored as ab\n"
                       "telkaro-tool: in.vcf: entry 3: no name, so not imported (a record without a name counts "
                       "as deleted); it held phone1 555-3\n"));
    QCOMPARE(run.out, QByteArray("anna.tkr: 2 of 3 entries imported\n"));
    const QList<EntryRecord> records = readDirectoryFile(kFile);
    QCOMPARE(namesOf(records), (QStringList{QStringLiteral("Anna/Berg"), QStringLiteral("Bo/Bergström-Lindqvist-")}));
    QCOMPARE(records.at(1).text(Field::Comments), QStringLiteral("ab"));
}

void TestTool::invalidInputWritesNothing_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("message");
    QTest::newRow("CSV with a quote not closed")
        << QStringLiteral("csv") << QByteArray("name,surname,phone1,phone2,comments\r\nA,B,,,\r\nC,\"D,,,\r\n")
        << QStringLiteral("line 3: a quoted field is not closed");
    // Found before the entries are read, so that no report about them comes before it.
    QTest::newRow("CSV with a quote not closed after an entry that is told")
        << QStringLiteral("csv")
        << QByteArray("name,surname,phone1,phone2,comments\r\nAnna,Bergstr\xc3\xb6m-Lindqvist-Holm,,,\r\n,,1,,\r\n"
                      "C,\"D,,,\r\n")
        << QStringLiteral("line 4: a quoted field is not closed");
    // This hint is expected only where no name column was found, since that is the case a mapping
    // by hand can solve.
    const QString byHand = QStringLiteral("; --columns name,surname,phone1,... gives the mapping by hand");
    QTest::newRow("CSV without header") << QStringLiteral("csv") << QByteArray("A,B,,,\r\n")
                                        << QStringLiteral(
                                               "line 1: no column for a name was found (the columns are: A,B,,,)")
            + byHand;
    // Read as CSV, the first line of a vCard is a header with the single column "BEGIN:VCARD",
    // which is not a name.
    QTest::newRow("vCard given as CSV") << QStringLiteral("csv")
                                        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:A\r\nEND:VCARD\r\n")
                                        << QStringLiteral(
                                               "line 1: no column for a name was found (the columns are: BEGIN:VCARD)")
            + byHand;
    QTest::newRow("CSV given as vCard") << QStringLiteral("vcard")
                                        << QByteArray("name,surname,phone1,phone2,comments\r\n")
                                        << QStringLiteral("the file holds no vCard");
}

void TestTool::invalidInputWritesNothing()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, input);
    QFETCH(QString, message);
    TempWorkDir dir;
    const QByteArray before = bytesOf(sampleRecords());
    dir.writeFile(kFile, before);
    dir.writeFile(QStringLiteral("in.txt"), input);

    const ToolRun run
        = runTool({QStringLiteral("import"), kFile, QStringLiteral("--format"), format, QStringLiteral("in.txt")});

    QCOMPARE(run.exitCode, 1);
    QCOMPARE(QString::fromUtf8(run.err),
        QStringLiteral("telkaro-tool: in.txt: ") + message + QStringLiteral("; nothing was imported\n"));
    // The target already holds records, so this also shows that none of the entries before the
    // faulty line was appended.
    QCOMPARE(dir.readFile(kFile), before);
    QCOMPARE(dir.fileNames(), (QStringList{kFile, QStringLiteral("in.txt")}));
}

// Runs an import into kFile. The input is "in.txt", which the caller has to write first; the
// options are placed before it because IN is the last argument.
ToolRun import(const QStringList &options, const QString &format = QStringLiteral("csv"))
{
    return runTool(QStringList{QStringLiteral("import"), kFile, QStringLiteral("--format"), format} + options
        + QStringList{QStringLiteral("in.txt")});
}

void TestTool::importAccountsForEveryEntryAndNumber_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("numbers");
    // Each shared fixture becomes a row of its own, so a new one is tested here without further
    // changes. Its numbers are the phone numbers that must not get lost.
    for (const ImportFixture &fixture : importFixtures())
        QTest::newRow(fixture.name) << QString::fromLatin1(fixture.format) << fixture.content << fixture.numbers;
}

// Every card or row is imported or named on stderr, every number stored or named.
void TestTool::importAccountsForEveryEntryAndNumber()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, numbers);
    TempWorkDir dir;
    dir.writeFile(QStringLiteral("in.txt"), content);

    const ToolRun run = import({}, format);

    QCOMPARE(run.exitCode, 0);
    // The pattern covers the whole output from start to end, so any additional line makes the
    // match fail. The two groups are the imported entries and all entries.
    const QRegularExpressionMatch summary
        = QRegularExpression(QStringLiteral("^anna.tkr: (\\d+) of (\\d+) entries imported\n$"))
              .match(QString::fromUtf8(run.out));
    QVERIFY2(summary.hasMatch(), run.out.constData());
    // The target may be missing after the import; that is taken as zero records, which must then
    // agree with the count in the summary.
    const QList<EntryRecord> records = dir.hasFile(kFile) ? readDirectoryFile(kFile) : QList<EntryRecord>();
    QCOMPARE(records.size(), summary.captured(1).toInt());
    const QString err = QString::fromUtf8(run.err);
    // The difference between the two counts must be explained by messages. With "2 of 3 entries
    // imported", exactly one entry has to be reported as having no name.
    QCOMPARE(err.count(QStringLiteral("no name, so not imported")), summary.captured(2).toInt() - records.size());
    for (const QString &line : err.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        QVERIFY2(line.startsWith(QLatin1String("telkaro-tool: in.txt: ")), qPrintable(line));
    for (const QString &number : numbers) {
        // A number counts as stored only if a phone field equals it exactly. Otherwise it has to
        // appear somewhere in the messages, which is how numbers beyond the two phone fields are
        // accounted for.
        const bool stored = std::any_of(records.begin(), records.end(), [&](const EntryRecord &record) {
            return record.text(Field::Phone1) == number || record.text(Field::Phone2) == number;
        });
        QVERIFY2(stored || err.contains(number), qPrintable(number));
    }
    // A stored record without a name would count as deleted and vanish at the next compact,
    // although the import had reported it as imported.
    for (const EntryRecord &record : records)
        QVERIFY(!record.isNameless());
}

void TestTool::importNamesTheNumbersItCannotStore()
{
    TempWorkDir dir;
    // Picks the fixture by position, so the order of importFixtures matters: the expected texts
    // belong to the fifth one.
    dir.writeFile(QStringLiteral("in.txt"), importFixtures().at(4).content);

    const ToolRun run = import({}, QStringLiteral("vcard"));

    QCOMPARE(run.exitCode, 0);
    // The card holds five numbers and a record has room for two. "+45 3" and "+45 1" are stored,
    // so the message must list the other three together with their kinds.
    QCOMPARE(QString::fromUtf8(run.err),
        QStringLiteral("telkaro-tool: in.txt: entry 1 (Anna Berg): 3 more phone numbers not stored: work +45 2, "
                       "pager +45 5, fax +45 4\n"));
    const EntryRecord anna = readDirectoryFile(kFile).at(0);
    QCOMPARE(anna.text(Field::Phone1), QStringLiteral("+45 3"));
    QCOMPARE(anna.text(Field::Phone2), QStringLiteral("+45 1"));
}

// The expected texts belong to the last shared fixture, which has a Korean name as entry 1 and a
// Greek one as entry 2. Every changed field gets its own message, so two entries give four lines.
void TestTool::importWritesNamesInLatinLetters_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("err");
    const QString korean = QStringLiteral("telkaro-tool: in.txt: entry 1 (민준 김): ");
    const QString greek = QStringLiteral("telkaro-tool: in.txt: entry 2 (Αλέξανδρος Παπαδόπουλος): ");
    // "+" binds tighter than "<<", so the whole concatenation is the one value of the column
    // "err".
    QTest::newRow("in Latin letters") << QStringList() << QStringList{"minjun/gim", "Alexandros/Papadopoulos"}
                                      << korean + "name: 민준 stored as minjun\n" + korean
            + "surname: 김 stored as gim\n" + greek + "name: Αλέξανδρος stored as Alexandros\n" + greek
            + "surname: Παπαδόπουλος stored as Papadopoulos\n";
    const QString lost = QStringLiteral(": characters that Windows-1252 cannot hold were stored as '?'\n");
    // Without transliteration each character becomes one "?": two and one for the Korean name and
    // surname, ten and twelve for the Greek ones.
    QTest::newRow("--no-transliterate") << QStringList{QStringLiteral(
        "--no-transliterate")} << QStringList{QString(2, u'?') + "/?", QString(10, u'?') + "/" + QString(12, u'?')}
                                        << korean + "name" + lost + korean + "surname" + lost + greek + "name" + lost
            + greek + "surname" + lost;
}

void TestTool::importWritesNamesInLatinLetters()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, names);
    QFETCH(QString, err);
    TempWorkDir dir;
    // Uses the last fixture, so one added behind it would break this test.
    dir.writeFile(QStringLiteral("in.txt"), importFixtures().last().content);

    const ToolRun run = import(options);

    QCOMPARE(run.exitCode, 0);
    QCOMPARE(QString::fromUtf8(run.err), err);
    QCOMPARE(namesOf(readDirectoryFile(kFile)), names);
}

void TestTool::importSkipsWhatIsThereAlready()
{
    TempWorkDir dir;
    dir.writeFile(QStringLiteral("in.txt"), "name,surname,phone1\r\nAnna,Berg,1\r\nBo,Alm,2\r\n");
    QCOMPARE(import({}).exitCode, 0);
    // Replaces the input with the same two rows and a third that differs from the second only in
    // the case of the name. It must be imported, since "BO" does not count as the same name as
    // "Bo".
    dir.writeFile(QStringLiteral("in.txt"), "name,surname,phone1\r\nAnna,Berg,1\r\nBo,Alm,2\r\nBO,Alm,2\r\n");
    // Taken after the first import and before the second, to show below that the existing records
    // were not touched.
    const QByteArray before = dir.readFile(kFile);

    const ToolRun run = import({QStringLiteral("--skip-existing")});

    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray("anna.tkr: 1 of 3 entries imported, 2 left out as already in the file\n"));
    // Both ways of counting meet in these messages: the entries of the input start at 1, the
    // records of the file at 0.
    QCOMPARE(run.err,
        QByteArray("telkaro-tool: in.txt: entry 1 (Anna Berg): already in the file as record 0, left out\n"
                   "telkaro-tool: in.txt: entry 2 (Bo Alm): already in the file as record 1, left out\n"));
    QCOMPARE(dir.readFile(kFile).left(before.size()), before);
    QCOMPARE(namesOf(readDirectoryFile(kFile)), (QStringList{"Anna/Berg", "Bo/Alm", "BO/Alm"}));
}

void TestTool::dryRunWritesNothing()
{
    TempWorkDir dir;
    writeDirectoryFile(kFile, sampleRecords());
    const QByteArray before = dir.readFile(kFile);
    // The header has one column for the full name. "Anna Berg" has to be split into name and
    // surname, which is reported; the second row has only a phone number and is left out.
    dir.writeFile(QStringLiteral("in.txt"), "Name,Mobile\r\nAnna Berg,1\r\n,2\r\n");

    const ToolRun run = import({QStringLiteral("--dry-run")});

    QCOMPARE(run.exitCode, 0);
    // The record is shown as list would show it, with number 7, the place it would get behind the
    // seven existing records.
    QCOMPARE(run.out,
        QByteArray("7\tAnna\tBerg\t1\t\t\n"
                   "anna.tkr: 1 of 2 entries would be imported (dry run: nothing was written)\n"));
    QCOMPARE(run.err,
        QByteArray("telkaro-tool: in.txt: entry 1 (Anna Berg): no given name; name and surname taken from Name\n"
                   "telkaro-tool: in.txt: entry 2: no name, so not imported (a record without a name counts as "
                   "deleted); it held phone1 2\n"));
    QCOMPARE(dir.readFile(kFile), before);
    QCOMPARE(dir.fileNames(), (QStringList{kFile, QStringLiteral("in.txt")}));

    // The second run has no target file. A dry run must accept that and still not create it.
    QFile::remove(kFile);
    QCOMPARE(import({QStringLiteral("--dry-run")}).exitCode, 0);
    QCOMPARE(dir.fileNames(), QStringList{QStringLiteral("in.txt")});
}

void TestTool::importInANamedEncoding()
{
    TempWorkDir dir;
    // The four bytes after the comma are 山田 in Shift_JIS. Two of them, 0x52 and 0x63, would be
    // plain letters in ASCII, so only the right encoding gives the two characters.
    dir.writeFile(QStringLiteral("in.txt"), "name,surname\r\nHana,\x8e\x52\x93\x63\r\n");

    const ToolRun unknown = import({QStringLiteral("--encoding"), QStringLiteral("Klingon-1")});
    QCOMPARE(unknown.exitCode, 1);
    QCOMPARE(
        unknown.err, QByteArray("telkaro-tool: in.txt: the encoding 'Klingon-1' is not known; nothing was imported\n"));
    // The encoding is checked before anything is written, so not even an empty target may be left.
    QVERIFY(!dir.hasFile(kFile));

    const ToolRun run = import({QStringLiteral("--encoding=Shift_JIS")});
    QCOMPARE(run.exitCode, 0);
    // The surname is transliterated character by character with the Chinese readings, "shan tian",
    // whatever language the name comes from.
    QCOMPARE(QString::fromUtf8(run.err),
        QStringLiteral("telkaro-tool: in.txt: entry 1 (Hana 山田): surname: 山田 stored as shan tian\n"));

    // 0xB3 is ł in ISO-8859-2. Windows-1252 has no such letter, so the surname is stored with a
    // plain l, and the message shows that it was decoded correctly first.
    dir.writeFile(QStringLiteral("in.txt"), "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Ko\xb3odziej;Jan\r\nEND:VCARD\r\n");
    const ToolRun card = import({QStringLiteral("--encoding"), QStringLiteral("ISO-8859-2")}, QStringLiteral("vcard"));
    QCOMPARE(card.exitCode, 0);
    QCOMPARE(QString::fromUtf8(card.err),
        QStringLiteral("telkaro-tool: in.txt: entry 1 (Jan Kołodziej): surname: Kołodziej stored as Kolodziej\n"));
    // The file already holds the record from the Shift_JIS import, so the new one is the last.
    QCOMPARE(namesOf(readDirectoryFile(kFile)).last(), QStringLiteral("Jan/Kolodziej"));
}

void TestTool::listTellsDamage_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");
    // Both rows end with the same three bytes and so expect the same two lines. Unlike check, list
    // sends the finding to standard error as well, which keeps its standard output to records
    // only.
    const QByteArray partial = "telkaro-tool: anna.tkr: damaged: 3 bytes after the last whole record (a partial "
                               "record)\ntelkaro-tool: anna.tkr: the file is damaged\n";
    QTest::newRow("only a partial record") << QByteArray("xyz") << QByteArray() << partial;
    // The whole record before the damage is still listed; the damage shows only in the messages
    // and the exit code.
    QTest::newRow("a partial record after one")
        << bytesOf({entry(QStringLiteral("ANNA"))}) + "xyz" << QByteArray("0\tANNA\t\t\t\t\n") << partial;
}

void TestTool::listTellsDamage()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    TempWorkDir dir;
    dir.writeFile(kFile, content);
    const ToolRun run = runTool({QStringLiteral("list"), kFile});
    // Reading some records does not count as success: a script must be able to tell that the list
    // may be incomplete.
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, out);
    QCOMPARE(run.err, err);
}

// Makes a main function with a QCoreApplication, so the tests need no display. The moc file is
// included below because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestTool)
#include "test_tool.moc"
