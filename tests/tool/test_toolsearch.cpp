// list and search print each match as the scan finds it; the lines are the
// same, byte for byte, as those built one by one from the records' texts.
#include "platform/Cp1252.h"
#include "platform/Faults.h"
#include "platform/IoStatus.h"
#include "support/RecordFixture.h"
#include "support/TempWorkDir.h"
#include "support/ToolRun.h"

#include <QtTest>

using namespace telkaro;
using namespace telkaro::testing;

namespace {

const QString kFile = QStringLiteral("many.tkr");
// A run has 1024 records, so these are 1024 + 1024 + 952.
constexpr int kRecords = 3000; // three runs of the scan, the last one partial

// Surnames in turn: 8 of 100 start with S, 1 with SM.
QString surnameOf(int i)
{
    // Near misses stand among them: one SMITH begins with a blank, VANDERBERG lacks the blank of
    // VAN DER BERG, and ØSTER and øster differ only in case. Turns 13 to 99 give K13 to K99.
    static const QStringList starts = {QStringLiteral("SMITH"), QStringLiteral("SANDS"), QStringLiteral("svensson"),
        QStringLiteral("STRAND"), QStringLiteral("SOL"), QStringLiteral("S"), QStringLiteral("SØRENSEN"),
        QStringLiteral("SCHMIDT"), QStringLiteral("ØSTER"), QStringLiteral("øster"), QStringLiteral("VAN DER BERG"),
        QStringLiteral(" SMITH"), QStringLiteral("VANDERBERG")};
    const int turn = i % 100;
    return turn < starts.size() ? starts[turn] : QStringLiteral("K%1").arg(turn);
}

QString nameOf(int i)
{
    // 3000 is 8 times 375, so each of the eight names comes up 375 times.
    static const QStringList names
        = {QStringLiteral("ANNA"), QStringLiteral("Søren"), QStringLiteral("JEAN PAUL"), QStringLiteral("José"),
            QString(), QStringLiteral("   "), QStringLiteral("jean"), QStringLiteral("MARIE-LOUISE ÅBERG-X")};
    return names[i % names.size()];
}

// With some length bytes above their field's capacity, which read as the capacity
// (and which list then tells as damage).
QList<EntryRecord> manyRecords(bool someLengthsAboveCapacity = true)
{
    QList<EntryRecord> records;
    for (int i = 0; i < kRecords; ++i) {
        EntryRecord record = entry(nameOf(i), surnameOf(i), QStringLiteral("+45 33 12 %1").arg(i),
            i % 3 ? QString() : QStringLiteral("(030) 1234-%1").arg(i),
            i % 5 ? QStringLiteral("12 €, «ok»") : QString());
        // Replaces the comment of every eleventh record with awkward bytes: controls below 0x20,
        // which are printed as blanks, and 0x7f, 0x81 and 0xff, which are not.
        if (i % 11 == 0)
            record.setBytes(Field::Comments, QByteArray("tab\there\x01\x1f\x7f\x81\xff end"));
        if (someLengthsAboveCapacity && i % 97 == 0) {
            QByteArray raw(record.raw(), EntryRecord::kSize);
            // The field's offset is that of its length byte, and 99 is above the capacity. This
            // hits records 0, 97 and so on up to 2910, 31 in all.
            raw[EntryRecord::offset(Field::Phone2)] = char(99);
            record = EntryRecord::fromRaw(raw);
        }
        records.append(record);
    }
    return records;
}

// The program's rule in its plainest form: the normalised first N characters equal the normalised prefix.
QString normalised(const QString &text)
{
    // Folds only a to z, so ø stays different from Ø. Then characters up to 32 are trimmed at both
    // ends, and only after that is the text cut to 20. Blanks inside stay: "van d" becomes "VAN
    // D", while a text of blanks becomes empty.
    QString upper = text;
    for (QChar &c : upper) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    }
    qsizetype first = 0;
    qsizetype last = upper.size();
    while (first < last && upper[first].unicode() <= 32)
        ++first;
    while (last > first && upper[last - 1].unicode() <= 32)
        --last;
    return upper.mid(first, last - first).left(20);
}

bool matches(const EntryRecord &record, Field field, const QString &prefix)
{
    const QString key = normalised(prefix);
    // The text is cut to the key's length before it is normalised, so a leading blank uses up a
    // place: with the key "S", " SMITH" is cut to one blank, becomes empty and does not match. An
    // empty key cuts each text to nothing and so matches every record, even a nameless one.
    return normalised(record.text(field).left(key.size())) == key;
}

// One line as a person would write it: the number, then each text with control characters made blanks.
QByteArray lineOf(qint64 number, const EntryRecord &record)
{
    QString line = QString::number(number);
    for (const Field field : kAllFields) {
        QString text = record.text(field);
        for (QChar &c : text) {
            // A tab inside a text would otherwise look like the start of the next column.
            if (c.unicode() < 0x20)
                c = QLatin1Char(' ');
        }
        line += QLatin1Char('\t') + text;
    }
    return (line + QLatin1Char('\n')).toUtf8();
}

QByteArray expectedLines(const QList<EntryRecord> &records, Field field, const QString &prefix, qint64 below)
{
    QByteArray lines;
    // k counts all records and not the matches, so the printed number is the record's place in the
    // file, from 0.
    for (qint64 k = 0; k < std::min<qint64>(below, records.size()); ++k) {
        if (matches(records[k], field, prefix))
            lines += lineOf(k, records[k]);
    }
    return lines;
}

} // namespace

// Lets a Field be a data column. The macro has to stand outside any namespace and before the type
// is first used as one.
Q_DECLARE_METATYPE(Field)

class TestToolSearch : public QObject
{
    Q_OBJECT

private slots:
    void init() { io::take(); }

    void linesAreThoseOfEachRecord_data();
    void linesAreThoseOfEachRecord();
    void listShowsEveryRecord();
    void readFailurePartwayKeepsThePrintedLines_data();
    void readFailurePartwayKeepsThePrintedLines();
    void helpTellsWhatAFailurePartwayDoes_data();
    void helpTellsWhatAFailurePartwayDoes();
};

void TestToolSearch::linesAreThoseOfEachRecord_data()
{
    QTest::addColumn<QString>("by");
    QTest::addColumn<Field>("field");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("lines");
    const QString surname = QStringLiteral("surname");
    const QString name = QStringLiteral("name");
    // The counts follow from the two cycles. 3000 records are 30 rounds of 100 surnames, so 8
    // matches a round make 240; they are also 375 rounds of 8 names, so JEAN PAUL and jean
    // together make 750.
    QTest::newRow("8%") << surname << Field::Surname << QStringLiteral("s") << 240;
    QTest::newRow("1%") << surname << Field::Surname << QStringLiteral("SM") << 30;
    QTest::newRow("empty") << surname << Field::Surname << QString() << kRecords;
    QTest::newRow("blanks only") << name << Field::Name << QStringLiteral("   ") << kRecords;
    QTest::newRow("no match") << surname << Field::Surname << QStringLiteral("ZZ") << 0;
    QTest::newRow("accented") << surname << Field::Surname << QStringLiteral("ØS") << 30;
    QTest::newRow("accented lower case, not folded") << surname << Field::Surname << QStringLiteral("øs") << 30;
    QTest::newRow("blank inside") << surname << Field::Surname << QStringLiteral("van d") << 30;
    QTest::newRow("blank inside, by name") << name << Field::Name << QStringLiteral("JEAN P") << 375;
    QTest::newRow("by name") << name << Field::Name << QStringLiteral("jean") << 750;
    // Søren is normalised to SøREN, whose ø is not the Ø asked for.
    QTest::newRow("by name, accented") << name << Field::Name << QStringLiteral("SØ") << 0;
    // The prefix has 21 characters; cut to 20 it loses its Y and equals the name.
    QTest::newRow("longer than any field") << name << Field::Name << QStringLiteral("MARIE-LOUISE ÅBERG-XY") << 375;
}

void TestToolSearch::linesAreThoseOfEachRecord()
{
    QFETCH(QString, by);
    QFETCH(Field, field);
    QFETCH(QString, prefix);
    QFETCH(int, lines);
    TempWorkDir dir;
    const QList<EntryRecord> records = manyRecords();
    // The extra bytes at the end are too few for a record: they must give neither a line nor an
    // error.
    writeDirectoryFile(kFile, records, "partial");

    // After the two dashes the prefix is taken as a plain word, whatever it holds.
    const ToolRun run
        = runToolHere({QStringLiteral("search"), kFile, QStringLiteral("--by"), by, QStringLiteral("--"), prefix});

    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.out.count('\n'), lines);
    QCOMPARE(run.out, expectedLines(records, field, prefix, kRecords));
}

void TestToolSearch::listShowsEveryRecord()
{
    TempWorkDir dir;
    // Made without lengths above capacity, since list would report these and standard error would
    // not stay empty.
    const QList<EntryRecord> records = manyRecords(false);
    writeDirectoryFile(kFile, records);
    const ToolRun run = runToolHere({QStringLiteral("list"), kFile});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.out, expectedLines(records, Field::Name, QString(), kRecords));
}

void TestToolSearch::readFailurePartwayKeepsThePrintedLines_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Field>("field");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("list") << QStringList{QStringLiteral("list"), kFile} << Field::Name << QString();
    QTest::newRow("search") << QStringList{QStringLiteral("search"), kFile, QStringLiteral("S")} << Field::Surname
                            << QStringLiteral("S");
}

void TestToolSearch::readFailurePartwayKeepsThePrintedLines()
{
    QFETCH(QStringList, arguments);
    QFETCH(Field, field);
    QFETCH(QString, prefix);
    TempWorkDir dir;
    const QList<EntryRecord> records = manyRecords();
    writeDirectoryFile(kFile, records);
    FaultScope faults;
    faults::inject(FileOp::Read, io::code::ReadBeyondEnd, 1); // the second read of 1024 records

    const ToolRun run = runToolHere(arguments);

    QCOMPARE(run.exitCode, 1);
    // For S the first 1024 records give 10 rounds of 8 matches and 8 more from record 1000 on, 88
    // lines; for list it is all 1024.
    QCOMPARE(run.out, expectedLines(records, field, prefix, 1024));
    // Record 0 already has a length above capacity, yet list tells only of the read failure here.
    QCOMPARE(run.err, QByteArray("telkaro-tool: many.tkr: Read beyond end of file\n"));
}

void TestToolSearch::helpTellsWhatAFailurePartwayDoes_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("list") << QStringLiteral("list");
    QTest::newRow("search") << QStringLiteral("search");
}

void TestToolSearch::helpTellsWhatAFailurePartwayDoes()
{
    QFETCH(QString, command);
    const ToolRun run = runToolHere({command, QStringLiteral("--help")});
    QCOMPARE(run.exitCode, 0);
    // simplified turns each run of blanks and line breaks into one blank, so it does not matter
    // where the help wraps. The text may stand as a sentence of its own or go on from another,
    // hence the two spellings.
    QVERIFY2(run.out.simplified().contains(
                 "If a read fails partway, the lines printed stand, the error follows on standard error and the "
                 "exit code is 1.")
            || run.out.simplified().contains("if a read fails partway, the lines printed stand, the error follows "
                                             "on standard error and the exit code is 1."),
        run.out.constData());
}

QTEST_GUILESS_MAIN(TestToolSearch)
#include "test_toolsearch.moc"
