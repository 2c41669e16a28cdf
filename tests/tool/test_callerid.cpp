// who finds entries by a telephone number, search --fold compares letters
// without their accents and case.
#include "contacts/FoldedPrefixRule.h"
#include "core/SameNumberRule.h"
#include "support/RecordFixture.h"
#include "support/TempWorkDir.h"
#include "support/ToolRun.h"

#include <QRegularExpression>
#include <QtTest>

using namespace telkaro;
using namespace telkaro::testing;
using namespace telkaro::contacts;

namespace {

// Expected messages quote this name ("phone.tkr: record 0"), so renaming the file means changing
// them too.
const QString kFile = QStringLiteral("phone.tkr");

// The position of an entry is its record number, which the tool prints as the first column, so
// ANNA is 0 and BO is 2. Add new entries at the end, or the expected outputs shift.
QList<EntryRecord> phoneBook()
{
    // The deleted entry keeps slot 1 and holds ANNA's number, so a search that failed to skip it
    // would print a second line. DAG's number differs from ANNA's only in the last digit and has a
    // note after it, and CARL's has five digits, one below the minimum.
    return {
        entry("ANNA", "BERG", "+45 33 12 34 56", "", "home"),
        entry("   ", "GONE", "+45 33 12 34 56"), // deleted
        entry("BO", "LUND", "555-0100", "(0)30/123.456-78"),
        entry("CARL", "Ærø", "12345"),
        entry("DAG", "HOLM", "33123457 (w)"),
    };
}

} // namespace

// Qt Test runs the private slots in the order declared and calls a slot's _data partner first,
// then the slot once for each row. The first two tests apply the rules directly to raw records;
// the others write a directory file and compare the tool's exit code or output.
class TestCallerId : public QObject
{
    Q_OBJECT

private slots:
    void sameNumber_data();
    void sameNumber();
    void foldedPrefix_data();
    void foldedPrefix();
    void whoExitCodes_data();
    void whoExitCodes();
    void whoWritesAsExportDoes_data();
    void whoWritesAsExportDoes();
    void searchWithoutFoldKeepsTheProgramsRule();
    void whoTakesTheHomeRegionFromTheLocale();
};

// The rows expect digits to be compared from the end: the shorter number must be the end of the
// longer one, and each must have at least six digits. "33-12-34-56" gives 33123456, which ends
// 4533123456, so the two are the same whichever side has the country code.
void TestCallerId::sameNumber_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("same");
    QTest::newRow("as stored") << "+45 33 12 34 56"
                               << "+45 33 12 34 56" << true;
    // A leading 00 counts as the +, so 004533123456 is compared as 4533123456.
    QTest::newRow("00 for +") << "+45 33 12 34 56"
                              << "0045 33123456" << true;
    QTest::newRow("without the country") << "+45 33 12 34 56"
                                         << "33-12-34-56" << true;
    QTest::newRow("country asked, not stored") << "33-12-34-56"
                                               << "+45 33 12 34 56" << true;
    QTest::newRow("dots, slashes, brackets") << "(030) 1234/56.78"
                                             << "030-12 34 56 78" << true;
    // 03012345678 is not the end of 493012345678, where a 9 stands in place of the 0. Only a known
    // home region lets the two meet, as the tool rows with --region show.
    QTest::newRow("a trunk 0 is a digit like the others") << "(030) 12345678"
                                                          << "+49 30 12345678" << false;
    QTest::newRow("another number") << "+45 33 12 34 56"
                                    << "+45 33 12 34 57" << false;
    QTest::newRow("the same digits elsewhere") << "+45 33 12 34 56"
                                               << "+45 12 34 56 33" << false;
    QTest::newRow("6 digits at the end") << "+45 33 12 34 56"
                                         << "123456" << true;
    QTest::newRow("5 digits at the end") << "+45 33 12 34 56"
                                         << "+1 23456" << true; // 7 digits asked
    QTest::newRow("5-digit number is too short to match by suffix") << "+45 33 12 34 56"
                                                                    << "x 23456" << false;
    // The minimum applies before equality, so even identical short numbers do not match.
    QTest::newRow("5-digit numbers, even equal") << "12345"
                                                 << "12345" << false;
    // The minimum holds for the stored side too: 12345 ends 9912345 but is one digit short, while
    // the six digits of the next row are enough.
    QTest::newRow("5-digit stored, longer asked") << "12345"
                                                  << "9912345" << false;
    QTest::newRow("6-digit stored, longer asked") << "123456"
                                                  << "+1 99 123456" << true;
    QTest::newRow("a note after the number") << "33123456 (w)"
                                             << "+45 33 12 34 56" << true;
    QTest::newRow("a note after the asked number") << "+45 33 12 34 56"
                                                   << "33123456 (w)" << true;
    QTest::newRow("a note after another number") << "33123457 (w)"
                                                 << "+45 33 12 34 56" << false;
    QTest::newRow("a blank after the number") << "33123456 "
                                              << "+45 33 12 34 56" << true;
    QTest::newRow("empty number") << ""
                                  << "123456" << false;
    QTest::newRow("no digits stored") << "ask Bo"
                                      << "123456" << false;
}

// The stored number is tried in each of the two phone fields with the other one empty. A rule that
// is not usable, because too few digits were asked for, is expected to match nothing.
void TestCallerId::sameNumber()
{
    QFETCH(QString, stored);
    QFETCH(QString, asked);
    QFETCH(bool, same);
    const SameNumberRule rule(asked);
    // PHONE1 or PHONE2 alike; an empty PHONE2 (or PHONE1) beside it finds nothing by itself.
    QCOMPARE(rule.matches(entry("ANNA", "", stored, "").raw()), same && rule.isUsable());
    QCOMPARE(rule.matches(entry("ANNA", "", "", stored).raw()), same && rule.isUsable());
}

// The rows expect both sides to be folded before the prefix is compared, so accents and capitals
// may stand on either side. Ærø becomes aero, and a single letter may turn into two.
void TestCallerId::foldedPrefix_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<bool>("found");
    QTest::newRow("Álvaro by alvaro") << "Álvaro"
                                      << "alvaro" << true;
    QTest::newRow("ALVARO by Álv") << "ALVARO"
                                   << "Álv" << true;
    QTest::newRow("Ærø by aero") << "Ærø"
                                 << "aero" << true;
    QTest::newRow("Ærø by AE") << "Ærø"
                               << "AE" << true;
    QTest::newRow("AERO by ærø") << "AERO"
                                 << "ærø" << true;
    QTest::newRow("Straße by strasse") << "Straße"
                                       << "strasse" << true;
    QTest::newRow("STRASSE by straß") << "STRASSE"
                                      << "straß" << true;
    // The prefix ends between the two letters that ß folds to: strasse begins with stras.
    // Comparing letter by letter with the unfolded field would miss this.
    QTest::newRow("Straße by stras: a letter that folds to two") << "Straße"
                                                                 << "stras" << true;
    QTest::newRow("Øster by oster") << "Øster"
                                    << "oster" << true;
    QTest::newRow("østergade by ØST") << "østergade"
                                      << "ØST" << true;
    // Lower-casing İ can leave a combining dot after the i, which has to go as well for both sides
    // to become istanbul.
    QTest::newRow("Istanbul by İstanbul") << "Istanbul"
                                          << "İstanbul" << true;
    QTest::newRow("ISTANBUL by istan") << "ISTANBUL"
                                       << "istan" << true;
    QTest::newRow("Œuvre by oeu") << "Œuvre"
                                  << "oeu" << true;
    QTest::newRow("Šimek by sim") << "Šimek"
                                  << "sim" << true;
    QTest::newRow("still a prefix") << "Ærø"
                                    << "rø" << false;
    // The field folds to aer, which is shorter than the prefix, so running out of field letters
    // means no match.
    QTest::newRow("shorter field") << "Ær"
                                   << "aero" << false;
    // Blanks around the typed prefix are dropped, but the next row shows that a blank at the start
    // of the stored field counts and prevents the match.
    QTest::newRow("blanks around the prefix") << "Øster"
                                              << "  oster " << true;
    QTest::newRow("a blank in front of the field") << " Øster"
                                                   << "oster" << false;
    QTest::newRow("other letters") << "Østby"
                                   << "oster" << false;
    // An empty prefix has nothing to compare, so it matches even an empty field.
    QTest::newRow("empty prefix") << ""
                                  << "" << true;
}

// The field not under test holds a fixed word that begins with none of the non-empty prefixes, so
// a rule that read the wrong field would fail the rows that expect a match.
void TestCallerId::foldedPrefix()
{
    QFETCH(QString, stored);
    QFETCH(QString, prefix);
    QFETCH(bool, found);
    QCOMPARE(FoldedPrefixRule(prefix, Field::Surname).matches(entry("NAME", stored).raw()), found);
    QCOMPARE(FoldedPrefixRule(prefix, Field::Name).matches(entry(stored, "SURNAME").raw()), found);
}

// Exit code 0 means an entry was found, 1 that none was found or the file could not be opened, and
// 2 that the arguments were wrong. Output lines are tab-separated: record number, name, surname,
// both numbers, comments. Empty fields keep their tabs.
void TestCallerId::whoExitCodes_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");
    QTest::newRow("found") << QStringList{QStringLiteral("who"), kFile, QStringLiteral("0045 33123456")} << 0
                           << QByteArray("0\tANNA\tBERG\t+45 33 12 34 56\t\thome\n") << QByteArray();
    QTest::newRow("found by PHONE2") << QStringList{QStringLiteral("who"), kFile, QStringLiteral("12345678")} << 0
                                     << QByteArray("2\tBO\tLUND\t555-0100\t(0)30/123.456-78\t\n") << QByteArray();
    QTest::newRow("not found") << QStringList{QStringLiteral("who"), kFile, QStringLiteral("+1 555 0199")} << 1
                               << QByteArray() << QByteArray();
    QTest::newRow("too few digits") << QStringList{QStringLiteral("who"), kFile, QStringLiteral("12345")} << 2
                                    << QByteArray()
                                    << QByteArray("telkaro-tool: NUMBER must have at least 6 digits\n"
                                                  "Try 'telkaro-tool who --help'.\n");
    QTest::newRow("NUMBER missing") << QStringList{QStringLiteral("who"), kFile} << 2 << QByteArray()
                                    << QByteArray("telkaro-tool: NUMBER is missing\nTry 'telkaro-tool who --help'.\n");
    QTest::newRow("a note after the stored number")
        << QStringList{QStringLiteral("who"), kFile, QStringLiteral("+45 33 12 34 57")} << 0
        << QByteArray("4\tDAG\tHOLM\t33123457 (w)\t\t\n") << QByteArray();
    // With Germany as home, the 0 in "(0)30/123.456-78" gives way to 49, which makes 493012345678,
    // the number asked for. The region is accepted in small letters here and in capitals after an
    // equals sign in the next row.
    QTest::newRow("home region: trunk 0 and (0)")
        << QStringList{QStringLiteral("who"), kFile, QStringLiteral("+49 30 12345678"), QStringLiteral("--region"),
               QStringLiteral("de")}
        << 0 << QByteArray("2\tBO\tLUND\t555-0100\t(0)30/123.456-78\t\n") << QByteArray();
    // The number asked for is read as a German one, so it no longer matches ANNA's +45 number
    // although the last eight digits agree.
    QTest::newRow("home region: another country's number")
        << QStringList{QStringLiteral("who"), kFile, QStringLiteral("33-12-34-56"), QStringLiteral("--region=DE")} << 1
        << QByteArray() << QByteArray();
    QTest::newRow("no such region")
        << QStringList{QStringLiteral("who"), kFile, QStringLiteral("123456"), QStringLiteral("--region"),
               QStringLiteral("XX")}
        << 2 << QByteArray()
        << QByteArray("telkaro-tool: option '--region' takes a country's two letters (DE, GB, US), not 'XX'\n"
                      "Try 'telkaro-tool who --help'.\n");
    // A file that cannot be found is not a usage error, so the code is 1 and the hint about --help
    // is absent.
    QTest::newRow("missing file") << QStringList{QStringLiteral("who"), QStringLiteral("none.tkr"),
        QStringLiteral("123456")} << 1
                                  << QByteArray() << QByteArray("telkaro-tool: none.tkr: File not found\n");
}

void TestCallerId::whoExitCodes()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    // Create this before the file is written and keep it to the end of the test, since the file
    // and the tool's arguments use bare names.
    TempWorkDir dir;
    writeDirectoryFile(kFile, phoneBook());
    const ToolRun run = runToolHere(arguments);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.out, out);
    QCOMPARE(run.err, err);
}

void TestCallerId::whoWritesAsExportDoes_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("comments");
    QTest::addColumn<QByteArray>("err");
    QTest::newRow("CSV") << QStringLiteral("csv") << QByteArray("home") << QByteArray();
    QTest::newRow("vCard") << QStringLiteral("vcard") << QByteArray("home") << QByteArray();
    // The escape \x1b ends at the m, which is no hex digit. The character must not reach the
    // output as it is; both commands are expected to replace it and to give the same warning.
    QTest::newRow("vCard, a control character")
        << QStringLiteral("vcard") << QByteArray("ho\x1bme")
        << QByteArray("telkaro-tool: phone.tkr: record 0, comments: a control character was written as a blank\n");
}

// One writer: the same cards (but for their new UIDs), the same warnings.
void TestCallerId::whoWritesAsExportDoes()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, comments);
    QFETCH(QByteArray, err);
    TempWorkDir dir;
    QList<EntryRecord> book = phoneBook();
    book[0].setBytes(Field::Comments, comments);
    // The export run sees a file with ANNA alone, because it has no number to select by. The who
    // run then gets the whole book and must pick the same entry. ANNA is record 0 in both files,
    // so the warnings can be compared word for word.
    writeDirectoryFile(kFile, {book.at(0)});
    const ToolRun exported = runToolHere({QStringLiteral("export"), kFile, QStringLiteral("--format"), format});
    writeDirectoryFile(kFile, book);
    const ToolRun who = runToolHere(
        {QStringLiteral("who"), kFile, QStringLiteral("33 12 34 56"), QStringLiteral("--format"), format});
    QCOMPARE(who.exitCode, 0);
    // Each run gives a card a new UID, so its 36 characters are blanked on both sides before
    // comparing. CSV output has no such line and passes through unchanged.
    const QRegularExpression uid(QStringLiteral("\r\nUID:[-0-9a-f]{36}\r\n"));
    QCOMPARE(QString::fromUtf8(who.out).replace(uid, QStringLiteral("\r\nUID:\r\n")),
        QString::fromUtf8(exported.out).replace(uid, QStringLiteral("\r\nUID:\r\n")));
    QCOMPARE(who.err, err);
    QCOMPARE(exported.err, err);
}

void TestCallerId::searchWithoutFoldKeepsTheProgramsRule()
{
    TempWorkDir dir;
    writeDirectoryFile(kFile, phoneBook());
    const QStringList search = {QStringLiteral("search"), kFile};
    // Without --fold, "aer" does not find Ærø; the same search with --fold prints that record with
    // its letters unchanged, in UTF-8.
    QCOMPARE(runToolHere(search + QStringList{QStringLiteral("aer")}).out, QByteArray());
    QCOMPARE(runToolHere(search + QStringList{QStringLiteral("--fold"), QStringLiteral("aer")}).out,
        QByteArray("3\tCARL\t\xc3\x86r\xc3\xb8\t12345\t\t\n"));
    // The option is a plain switch, so giving it a value is a usage error.
    QCOMPARE(runToolHere(search + QStringList{QStringLiteral("--fold=yes"), QStringLiteral("aer")}).exitCode, 2);
}

void TestCallerId::whoTakesTheHomeRegionFromTheLocale()
{
    TempWorkDir dir;
    writeDirectoryFile(kFile, phoneBook());
    const QStringList who = {QStringLiteral("who"), kFile, QStringLiteral("33-12-34-56")};
    // As digits "33-12-34-56" is the end of "+45 33 12 34 56"; a phone in Germany dials another number.
    QCOMPARE(runToolHere(who).exitCode, 0);
    qputenv("LC_TELEPHONE", "de_DE.UTF-8");
    const int inGermany = runToolHere(who).exitCode;
    // An explicit --region overrides the locale: as a Danish number 33123456 becomes 4533123456
    // and matches ANNA again.
    const int inDenmark = runToolHere(who + QStringList{QStringLiteral("--region"), QStringLiteral("DK")}).exitCode;
    // The results are kept in variables and the locale is set to C before they are compared,
    // because a failing QCOMPARE leaves the function at once and would skip this line.
    qputenv("LC_TELEPHONE", "C");
    QCOMPARE(inGermany, 1);
    QCOMPARE(inDenmark, 0);
}

// Starts a QCoreApplication without any GUI, which is enough for rules and a command-line tool.
// The moc include below is needed because the class with Q_OBJECT is defined in this source file
// and not in a header.
QTEST_GUILESS_MAIN(TestCallerId)
#include "test_callerid.moc"
