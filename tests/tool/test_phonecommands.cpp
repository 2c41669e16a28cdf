// The commands that read telephone numbers with a home region's dialling
// rules: check names the numbers no phone could call, search --by phone
// finds numbers by their first digits.
#include "support/RecordFixture.h"
#include "support/TempWorkDir.h"
#include "support/ToolRun.h"

#include "core/PieceScan.h"
#include "platform/Faults.h"
#include "platform/IoStatus.h"

#include <QtTest>
#include <cerrno>
#include <numeric>

using namespace telkaro;
using namespace telkaro::testing;

namespace {

// The name also stands in the expected messages below, so the two have to change together.
const QString kFile = QStringLiteral("phone.tkr");

// The position of an entry is the number the expected lines give it. The cases rest on the
// differences: +4930123456789012345 has 19 digits where E.164 allows 15, Bo's numbers lack a
// country code, entry 2 has a blank name and counts as deleted, Cleo's second phone holds words,
// and Dag's number carries a foreign country code.
QList<EntryRecord> phoneBook()
{
    return {
        entry("Anna", "Berg", "+49 30 1234567", "+4930123456789012345"),
        entry("Bo", "Lund", "1234567", "0171 123"),
        entry("  ", "Gone", "+4930123456789012345"), // deleted
        entry("Cleo", "", "(030) 7654321", "ask Bo"),
        entry("Dag", "Holm", "+44 20 7946 0958"),
    };
}

// The records that make one piece, taken from the scan itself so that the cases move with its
// boundaries; an int to match the record numbers in QList<int>.
constexpr int kPiece = int(PieceScan::kPieceRecords);

// Records of which those at `matchAt` hold the number who and search look
// for below; the others end with the digits the search asks, in Munich.
QList<EntryRecord> booked(int records, const QList<int> &matchAt)
{
    // Ada's +49 89 3012 ends in 3012, the digits of 030 12 without the trunk 0, so a comparison of
    // last digits alone would take her for a match.
    QList<EntryRecord> book(records, entry("Ada", "Ek", "+49 89 3012"));
    for (const int i : matchAt)
        book[i] = entry("Anna", "Berg", "+49 30 1234567");
    return book;
}

// Expects matchAt in ascending order, which is file order. The last two tabs lead in the second
// phone and the comments, both empty.
QString linesOf(const QList<int> &matchAt)
{
    QString lines;
    for (const int i : matchAt)
        lines += QStringLiteral("%1\tAnna\tBerg\t+49 30 1234567\t\t\n").arg(i);
    return lines;
}

QStringList phoneArguments(const QString &command)
{
    const QStringList region = {QStringLiteral("--region"), QStringLiteral("DE")};
    // 030 12 is the beginning of (030) 1234567, so both commands are to find the same records and
    // linesOf serves for either.
    return command == QLatin1String("who")
        ? QStringList{command, kFile, QStringLiteral("(030) 1234567")} + region
        : QStringList{command, kFile, QStringLiteral("--by"), QStringLiteral("phone")} + region
            + QStringList{QStringLiteral("030 12")};
}

// The notes on numbers come as they are found, before the summary.
QString checkLines(const QString &notes)
{
    // The summary fits phoneBook() alone: entry 2 is nameless but still has a surname and a
    // number, hence 0 blank.
    return notes
        + QStringLiteral("phone.tkr: 5 records\n"
                         "phone.tkr: 1 nameless record (deleted entries), 0 of them blank\n");
}

} // namespace

class TestPhoneCommands : public QObject
{
    Q_OBJECT

private slots:
    void checkNamesNumbers_data();
    void checkNamesNumbers();
    void checkUsesEveryCore_data();
    void checkUsesEveryCore();
    void searchByPhone_data();
    void searchByPhone();
    void readingTheNumberAskedWhileTheFileIsRead_data();
    void readingTheNumberAskedWhileTheFileIsRead();
    void piecesAreToldInFileOrder_data();
    void piecesAreToldInFileOrder();
    void readFailurePartwayKeepsTheLinesBefore_data();
    void readFailurePartwayKeepsTheLinesBefore();
    void importWritesNumbersInOneForm_data();
    void importWritesNumbersInOneForm();
    void importSaysWhatItLeaves();
};

void TestPhoneCommands::checkNamesNumbers_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("out");
    // Expected in all four cases, since the country code makes the number readable without a
    // region. Entry 2 holds the same number, yet no note names it, as deleted entries are passed
    // over.
    const QString tooLong
        = QStringLiteral("phone.tkr: entry 0 (Anna Berg): PHONE2 \"+4930123456789012345\" is not a possible number\n");
    QTest::newRow("home region") << QStringList{QStringLiteral("--region"), QStringLiteral("DE")}
                                 << checkLines(tooLong);
    // --strict adds numbers that pass the looser test but are not valid. Cleo's (030) 7654321 is
    // valid in Germany and stays out.
    QTest::newRow("strict") << QStringList{QStringLiteral("--region"), QStringLiteral("DE"), QStringLiteral("--strict")}
                            << checkLines(tooLong
                                   + QStringLiteral(
                                       "phone.tkr: entry 1 (Bo Lund): PHONE1 \"1234567\" is not valid\n"
                                       "phone.tkr: entry 1 (Bo Lund): PHONE2 \"0171 123\" is not valid\n"));
    // Without a home region only the numbers with their country code can be judged.
    QTest::newRow("no region") << QStringList{} << checkLines(tooLong);
    // Under British rules Cleo's number is not valid either, while Anna's and Dag's first phones
    // carry their own country codes and do not depend on the region.
    QTest::newRow("another region") << QStringList{QStringLiteral("--region"), QStringLiteral("GB"),
        QStringLiteral("--strict")}
                                    << checkLines(tooLong
                                           + QStringLiteral(
                                               "phone.tkr: entry 1 (Bo Lund): PHONE1 \"1234567\" is not "
                                               "valid\n"
                                               "phone.tkr: entry 1 (Bo Lund): PHONE2 \"0171 123\" is not "
                                               "valid\n"
                                               "phone.tkr: entry 3 (Cleo): PHONE1 \"(030) 7654321\" is not "
                                               "valid\n"));
}

void TestPhoneCommands::checkNamesNumbers()
{
    QFETCH(QStringList, options);
    QFETCH(QString, out);
    TempWorkDir dir;
    writeDirectoryFile(kFile, phoneBook());
    const QByteArray before = dir.readFile(kFile);
    const ToolRun run = runToolHere(QStringList{QStringLiteral("check"), kFile} + options);
    QCOMPARE(QString::fromUtf8(run.out), out);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0); // notes, no damage
    QCOMPARE(dir.readFile(kFile), before);
}

// Enough records for every core to take a share, each in a process of its
// own: the notes still come in file order, and all of them when a share's
// process cannot be started.
void TestPhoneCommands::checkUsesEveryCore_data()
{
    QTest::addColumn<bool>("oneProcessFails");
    QTest::newRow("every share's process") << false;
    QTest::newRow("a process not started") << true;
}

void TestPhoneCommands::checkUsesEveryCore()
{
    QFETCH(bool, oneProcessFails);
    TempWorkDir dir;
    FaultScope faults;
    QList<EntryRecord> records;
    QString expected;
    for (int k = 0; k < 20000; ++k) {
        // Every 997th record from 0 to 19940, which is 21 notes spread over the whole file, so
        // that later shares have notes to tell as well and a wrong order shows.
        const bool tooLong = k % 997 == 0;
        records.append(entry(QStringLiteral("N%1").arg(k), {},
            tooLong ? QStringLiteral("+4930123456789012345") : QStringLiteral("+49 30 %1").arg(1000000 + k)));
        if (tooLong) {
            expected += QStringLiteral("phone.tkr: entry %1 (N%1): PHONE1 \"+4930123456789012345\" is not a "
                                       "possible number\n")
                            .arg(k);
        }
    }
    writeDirectoryFile(kFile, records);
    // Armed only after the file is written, so that the call to fail is one that check makes.
    // EAGAIN is what fork gives when no more processes are allowed.
    if (oneProcessFails)
        faults::injectHost(HostCall::Fork, EAGAIN);
    const ToolRun run = runToolHere({QStringLiteral("check"), kFile, QStringLiteral("--region"), QStringLiteral("DE")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(faults::takeHost(HostCall::Fork), 0); // the failure was met, if armed
    const QStringList lines = QString::fromUtf8(run.out).split(QLatin1Char('\n'));
    // The text ends in a line break, so split gives an empty last piece; it and the two summary
    // lines are the three dropped. What remains are the 21 notes, and the break that join leaves
    // off the end is added again.
    QCOMPARE(lines.mid(0, lines.size() - 3).join(QLatin1Char('\n')) + QLatin1Char('\n'), expected);
}

void TestPhoneCommands::searchByPhone_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("out");
    const QStringList germany = {QStringLiteral("--region"), QStringLiteral("DE")};
    // Both of Anna's phones match, but her line comes once. Entry 2 is found although it is
    // deleted.
    QTest::newRow("a Berlin number") << germany << "030 12"
                                     << "0\tAnna\tBerg\t+49 30 1234567\t+4930123456789012345\t\n"
                                        "2\t  \tGone\t+4930123456789012345\t\t\n";
    // With the home region the stored (030) 7654321 is read as +49 30 7654321, so a prefix in
    // international form finds it.
    QTest::newRow("asked internationally") << germany << "+49 30 76"
                                           << "3\tCleo\t\t(030) 7654321\task Bo\t\n";
    QTest::newRow("a mobile number") << germany << "0171"
                                     << "1\tBo\tLund\t1234567\t0171 123\t\n";
    // Without a region only digits are compared, from the first one on: 4930 begins Anna's
    // 49301234567, but not Cleo's 0307654321, though both are Berlin numbers.
    QTest::newRow("no region: digits") << QStringList{} << "4930"
                                       << "0\tAnna\tBerg\t+49 30 1234567\t+4930123456789012345\t\n"
                                          "2\t  \tGone\t+4930123456789012345\t\t\n";
    // The digits asked are 03076, and they begin the stored 0307654321 only because the 0 is kept
    // on both sides.
    QTest::newRow("no region: the trunk 0 is a digit") << QStringList{} << "030 76"
                                                       << "3\tCleo\t\t(030) 7654321\task Bo\t\n";
    QTest::newRow("none") << germany << "089"
                          << "";
}

void TestPhoneCommands::searchByPhone()
{
    QFETCH(QStringList, options);
    QFETCH(QString, prefix);
    QFETCH(QString, out);
    TempWorkDir dir;
    writeDirectoryFile(kFile, phoneBook());
    const ToolRun run
        = runToolHere(QStringList{QStringLiteral("search"), kFile, QStringLiteral("--by"), QStringLiteral("phone")}
            + options + QStringList{prefix});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(QString::fromUtf8(run.out), out);
}

// who and search --by phone read the number asked with the dialling rules
// while they read the file, and keep records by its last digits meanwhile:
// the answer is the same when those digits are not the ones the rules look
// for, and when thousands of records are kept before the reading is done.
void TestPhoneCommands::readingTheNumberAskedWhileTheFileIsRead_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("copies");
    QTest::addColumn<QStringList>("found");
    // 0049 3012 is the German number 3012, and so is Bo's 030 12 once its trunk 0 is dropped.
    // Ada's 89 3012 shares the last digits and must not be told.
    QTest::newRow("who: a significant number shorter than six digits")
        << "who"
        << "0049 3012" << 0 << QStringList{"1\tBo\tSand\t030 12\t\t"};
    // From Germany 00 leads abroad, so this asks for country code 30 and a number that begins with
    // 12. Bo's 030 12 has the same digits after its zero but is a German number.
    QTest::newRow("search: a significant number shorter than three digits asked")
        << "search"
        << "0030 12" << 0 << QStringList{"2\tCai\tNord\t+30 12 345678\t\t"};
    QStringList many;
    for (int i = 0; i < 10000; ++i)
        many.append(QStringLiteral("%1\tAnna\tBerg\t+49 30 1234567\t\t").arg(3 + i));
    QTest::newRow("who: ten thousand matches") << "who"
                                               << "(030) 1234567" << 10000 << many;
    // Here Bo's 030 12 matches too, being the prefix itself; he stands before the copies.
    QTest::newRow("search: ten thousand matches and one")
        << "search"
        << "030 12" << 10000 << QStringList{"1\tBo\tSand\t030 12\t\t"} + many;
}

void TestPhoneCommands::readingTheNumberAskedWhileTheFileIsRead()
{
    QFETCH(QString, command);
    QFETCH(QString, number);
    QFETCH(int, copies);
    QFETCH(QStringList, found);
    QList<EntryRecord> records
        = {entry("Ada", "Ek", "+49 89 3012"), entry("Bo", "Sand", "030 12"), entry("Cai", "Nord", "+30 12 345678")};
    for (int i = 0; i < copies; ++i)
        records.append(entry("Anna", "Berg", "+49 30 1234567"));
    TempWorkDir dir;
    writeDirectoryFile(kFile, records);
    const QStringList arguments = command == QLatin1String("who")
        ? QStringList{command, kFile, number, QStringLiteral("--region"), QStringLiteral("DE")}
        : QStringList{command, kFile, QStringLiteral("--by"), QStringLiteral("phone"), QStringLiteral("--region"),
            QStringLiteral("DE"), number};
    const ToolRun run = runToolHere(arguments);
    QCOMPARE(run.exitCode, 0);
    // The last line break is added here, so a case has to expect at least one line.
    QCOMPARE(QString::fromUtf8(run.out), found.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

// who and search --by phone read their file in pieces on several threads at
// once, and tell the lines in file order whatever piece a match is in.
void TestPhoneCommands::piecesAreToldInFileOrder_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("records");
    QTest::addColumn<QList<int>>("matchAt");
    QTest::addColumn<QByteArray>("tail");
    // The last record of a piece and the first of the next, at two boundaries, and the ends of the
    // file: the fourth piece has five records, of which the last matches.
    const QList<int> boundaries = {0, kPiece - 1, kPiece, 2 * kPiece - 1, 2 * kPiece, 3 * kPiece + 4};
    const QList<int> shortened = {0, kPiece, 2 * kPiece};
    const QByteArray halfRecord(60, 'x');
    for (const QString &command : {QStringLiteral("who"), QStringLiteral("search")}) {
        const QByteArray name = command.toLatin1();
        QTest::newRow(name + ": either side of the pieces' boundaries")
            << command << 3 * kPiece + 5 << boundaries << QByteArray();
        QTest::newRow(name + ": the last record cut short, no record")
            << command << 2 * kPiece + 1 << shortened << halfRecord;
    }
    // Matches are kept until the pieces before them are told.
    QList<int> every(70000);
    // Records 0 to 69999 all match, so that no line can be left out without showing.
    std::iota(every.begin(), every.end(), 0);
    QTest::newRow("who: more matches than are kept at once") << "who" << 70000 << every << QByteArray();
}

void TestPhoneCommands::piecesAreToldInFileOrder()
{
    QFETCH(QString, command);
    QFETCH(int, records);
    QFETCH(QList<int>, matchAt);
    QFETCH(QByteArray, tail);
    TempWorkDir dir;
    writeDirectoryFile(kFile, booked(records, matchAt), tail);
    const ToolRun run = runToolHere(phoneArguments(command));
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(QString::fromUtf8(run.out), linesOf(matchAt));
}

// A read that fails partway: the lines of the records before it stand, the
// error follows, whatever piece it is in.
void TestPhoneCommands::readFailurePartwayKeepsTheLinesBefore_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("shortenedElsewhere");
    QTest::newRow("who: a read fails") << "who" << false;
    QTest::newRow("search: a read fails") << "search" << false;
    QTest::newRow("who: another program shortens the file") << "who" << true;
    QTest::newRow("search: another program shortens the file") << "search" << true;
}

void TestPhoneCommands::readFailurePartwayKeepsTheLinesBefore()
{
    QFETCH(QString, command);
    QFETCH(bool, shortenedElsewhere);
    TempWorkDir dir;
    // The second piece fails from record kPiece + 1024 on. The match at kPiece + 1000 lies in the
    // read before and is still told; those at kPiece + 2000 and 2 * kPiece + 5 come after and are
    // not, even if another thread has already read the third piece.
    writeDirectoryFile(kFile, booked(3 * kPiece, {0, kPiece - 1, kPiece + 1000, kPiece + 2000, 2 * kPiece + 5}));
    FaultScope faults;
    // The sixth read of 1024 records, the second of the second piece: made
    // to fail, or to find the file shortened to the records before it.
    if (shortenedElsewhere) {
        // Runs before the sixth read, after five have passed, and leaves kPiece + 1024 whole
        // records in the file. The cast comes before the product with the record size, which is
        // then computed in 64 bits.
        faults::runBefore(
            HostCall::Read, [] { QVERIFY(QFile::resize(kFile, qint64(kPiece + 1024) * EntryRecord::kSize)); }, 5);
    } else {
        // The injected code is that of a read past the end, so both ways lead to the same message
        // below.
        faults::inject(FileOp::Read, io::code::ReadBeyondEnd, 5);
    }
    const ToolRun run = runToolHere(phoneArguments(command));
    QCOMPARE(run.err, QByteArray("telkaro-tool: phone.tkr: Read beyond end of file\n"));
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(QString::fromUtf8(run.out), linesOf({0, kPiece - 1, kPiece + 1000}));
}

void TestPhoneCommands::importWritesNumbersInOneForm_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("phone1");
    QTest::addColumn<QString>("phone2");
    QTest::addColumn<QString>("notes");
    const QString input = QStringLiteral("(030) 1234567");
    // Left with %1 for the form. The note counts entries of the input from 1, while check counts
    // records from 0.
    const QString notANumber = QStringLiteral(
        "telkaro-tool: in.csv: entry 1 (Anna Berg): phone2 \"ask Bo\" not written as %1: it is no telephone number "
        "the home region's dialling rules can read\n");
    QTest::newRow("as-is") << "as-is" << input << "ask Bo" << QString();
    QTest::newRow("international") << "international"
                                   << "+49 30 1234567"
                                   << "ask Bo" << notANumber.arg(QStringLiteral("international"));
    QTest::newRow("national") << "national"
                              << "030 1234567"
                              << "ask Bo" << notANumber.arg(QStringLiteral("national"));
    QTest::newRow("e164") << "e164"
                          << "+49301234567"
                          << "ask Bo" << notANumber.arg(QStringLiteral("e164"));
}

void TestPhoneCommands::importWritesNumbersInOneForm()
{
    QFETCH(QString, form);
    QFETCH(QString, phone1);
    QFETCH(QString, phone2);
    QFETCH(QString, notes);
    TempWorkDir dir;
    dir.writeFile(QStringLiteral("in.csv"),
        "name,surname,phone1,phone2,comments\r\nAnna,Berg,(030) 1234567,ask Bo,\r\n"
        "Bo,Lund,+49 30 1234567 x123,030 1234567 x12,\r\n");
    const ToolRun run = runToolHere({QStringLiteral("import"), kFile, QStringLiteral("--format"), QStringLiteral("csv"),
        QStringLiteral("--phone-format"), form, QStringLiteral("--region"), QStringLiteral("DE"),
        QStringLiteral("in.csv")});
    QCOMPARE(run.exitCode, 0);
    const QList<EntryRecord> records = readDirectoryFile(kFile);
    QCOMPARE(records.size(), 2);
    QCOMPARE(records.at(0).text(Field::Phone1), phone1);
    QCOMPARE(records.at(0).text(Field::Phone2), phone2);
    // Only the beginning is compared, since notes on Bo's numbers may follow Anna's.
    QVERIFY2(QString::fromUtf8(run.err).startsWith(notes), run.err.constData());
}

// A number that would no longer fit, and an extension that E.164 has no room for, stay as they are.
void TestPhoneCommands::importSaysWhatItLeaves()
{
    TempWorkDir dir;
    dir.writeFile(QStringLiteral("in.csv"), "name,surname,phone1,phone2,comments\r\nBo,Lund,+49 30 1234567 x123,,\r\n");
    // --phone-format comes last, so that each run below only appends its value; with --dry-run no
    // run leaves entries for the next.
    const QStringList import = {QStringLiteral("import"), kFile, QStringLiteral("--format"), QStringLiteral("csv"),
        QStringLiteral("--region"), QStringLiteral("DE"), QStringLiteral("--dry-run"), QStringLiteral("in.csv"),
        QStringLiteral("--phone-format")};
    const ToolRun international = runToolHere(import + QStringList{QStringLiteral("international")});
    // Still the number as typed: +49 30 1234567 takes 14 characters and ext. 123 with its blank 9
    // more, 23 against the 20 that fit. The record is 0 here, the entry in the note is 1.
    QCOMPARE(international.out.split('\n').first(), QByteArray("0\tBo\tLund\t+49 30 1234567 x123\t\t"));
    QCOMPARE(international.err,
        QByteArray("telkaro-tool: in.csv: entry 1 (Bo Lund): phone1 \"+49 30 1234567 x123\" not written as "
                   "international: \"+49 30 1234567 ext. 123\" is longer than 20 characters\n"));
    const ToolRun e164 = runToolHere(import + QStringList{QStringLiteral("e164")});
    QCOMPARE(e164.err,
        QByteArray("telkaro-tool: in.csv: entry 1 (Bo Lund): phone1 \"+49 30 1234567 x123\" not written as e164: "
                   "E.164 has no room for its extension\n"));
    // The national form has 11 characters and the extension 9, which makes exactly 20 and so still
    // fits.
    QCOMPARE(runToolHere(import + QStringList{QStringLiteral("national")}).out.split('\n').first(),
        QByteArray("0\tBo\tLund\t030 1234567 ext. 123\t\t"));
}

QTEST_GUILESS_MAIN(TestPhoneCommands)
#include "test_phonecommands.moc"
