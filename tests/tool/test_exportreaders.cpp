/*
 * Exports a small phone book as vCards with the tool, then lets other programs read the file and
 * checks that each number comes back under the right name. Both sides are reduced to sorted lines
 * of name and number, so a reader's own order does not matter, while a lost or doubled phone does.
 * khard gets a directory of single cards, abook converts the file to its own format, and a short
 * Python script goes through vobject. The export has to come before any of them.
 */
#include "support/RecordFixture.h"
#include "support/TempWorkDir.h"
#include "support/ToolRun.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

using namespace telkaro;
using namespace telkaro::testing;

namespace {

const QString kFile = QStringLiteral("anna.tkr");
// A relative name; the programs started below find it through the working directory they inherit
// from the test.
const QString kExported = QStringLiteral("out.vcf");
// python3-vobject is a module of Debian's own Python.
const QString kDebianPython = QStringLiteral("/usr/bin/python3");

// Every entry with both phones, and one with letters beyond ASCII.
QList<EntryRecord> phoneBook()
{
    return {
        entry("ANNA", "SMITH", "555-0100", "555-0199", "friend"),
        entry(QStringLiteral("Søren"), QStringLiteral("Ærø"), QStringLiteral("+45 3312"), QStringLiteral("+45 3313")),
        entry("BO", "LUND", "030 1234", "030 9876", "fax at work"),
    };
}

// "NAME SURNAME|NUMBER" for each phone of each entry.
QStringList expectedPhones()
{
    QStringList phones;
    for (const EntryRecord &record : phoneBook()) {
        const QString name = record.text(Field::Name) + QLatin1Char(' ') + record.text(Field::Surname);
        phones << name + QLatin1Char('|') + record.text(Field::Phone1)
               << name + QLatin1Char('|') + record.text(Field::Phone2);
    }
    phones.sort();
    return phones;
}

// The program's standard output, its errors when it fails.
QString run(const QString &program, const QStringList &arguments, QString *errors = nullptr)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), QDir::currentPath()); // no user's configuration
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // Covers a program that does not start, hangs for a minute, crashes or reports failure. The
    // caller then gets an empty string, hence no phones, and the final comparison fails.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning() << program << process.readAllStandardError();
        return {};
    }
    if (errors)
        *errors = QString::fromUtf8(process.readAllStandardError());
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The exported cards each in a file of a vdir, as a sync keeps them, with a
// khard configuration of its own.
QString khardConfiguration(const TempWorkDir &dir)
{
    QDir().mkdir(QStringLiteral("book"));
    const QString cards = QString::fromUtf8(dir.readFile(kExported));
    // The lazy .*? ends at the nearest END:VCARD; a greedy one would take the three cards as one.
    // The dot must match line breaks, as a card spans several lines.
    const QRegularExpression card(
        QStringLiteral("BEGIN:VCARD.*?END:VCARD\\r\\n"), QRegularExpression::DotMatchesEverythingOption);
    int k = 0;
    for (const QRegularExpressionMatch &match : card.globalMatch(cards))
        dir.writeFile(QStringLiteral("book/%1.vcf").arg(k++), match.captured().toUtf8());
    // The path is absolute, so it holds from wherever khard looks. The editors are the command
    // true, which does nothing, as neither listing needs one.
    dir.writeFile(QStringLiteral("khard.conf"),
        "[addressbooks]\n[[book]]\npath = " + QDir::current().absoluteFilePath(QStringLiteral("book")).toUtf8()
            + "\n[general]\neditor = true\nmerge_editor = true\n");
    return QStringLiteral("khard.conf");
}

QStringList khardPhones(const TempWorkDir &dir)
{
    const QString configuration = khardConfiguration(dir);
    QString errors;
    const QStringList cards = run(QStringLiteral("khard"),
        {QStringLiteral("-c"), configuration, QStringLiteral("list"), QStringLiteral("--parsable")}, &errors)
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Counting the cards catches one that khard leaves out, and a word about UIDs in its errors
    // counts as a failure even when it exits with 0. The empty list then fails the comparison in
    // the test.
    if (cards.size() != phoneBook().size() || errors.contains(QLatin1String("UID"))) {
        qWarning() << "khard lists" << cards << errors;
        return {};
    }
    QStringList phones;
    for (const QString &line : run(QStringLiteral("khard"),
             {QStringLiteral("-c"), configuration, QStringLiteral("phone"), QStringLiteral("--parsable")})
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(QLatin1Char('\t')); // number, name, type
        // value() gives an empty string for a missing column instead of failing. The columns
        // change places: 555-0100 and ANNA SMITH become ANNA SMITH|555-0100.
        phones.append(parts.value(1) + QLatin1Char('|') + parts.value(0));
    }
    return phones;
}

QStringList abookPhones()
{
    const QString converted = run(QStringLiteral("abook"),
        {QStringLiteral("--convert"), QStringLiteral("--informat"), QStringLiteral("vcard"), QStringLiteral("--infile"),
            kExported, QStringLiteral("--outformat"), QStringLiteral("abook")});
    QStringList phones;
    // Carried from line to line: abook writes the name of an entry above its phones, so each
    // number goes with the last name seen.
    QString name;
    // abook files a number under a key for its kind, so the phones of an entry are taken from any
    // of these four.
    const QRegularExpression phone(QStringLiteral("^(phone|workphone|mobile|fax)=(.*)$"));
    for (const QString &line : converted.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("name=")))
            name = line.sliced(5);
        else if (const QRegularExpressionMatch match = phone.match(line); match.hasMatch())
            phones.append(name + QLatin1Char('|') + match.captured(2));
    }
    return phones;
}

QStringList vobjectPhones()
{
    const QString script = QStringLiteral("import sys, vobject\n"
                                          "for card in vobject.readComponents(open(sys.argv[1], encoding='utf-8')):\n"
                                          "    for tel in card.contents.get('tel', []):\n"
                                          "        print(card.fn.value + '|' + tel.value)\n");
    // With -c the script's own arguments start at sys.argv[1], which is the exported file.
    return run(kDebianPython, {QStringLiteral("-c"), script, kExported}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

// Other address books read an exported file whole: every card, both phones of each.
class TestExportReaders : public QObject
{
    Q_OBJECT

private slots:
    void everyPhoneOfEveryEntrySurvives_data();
    void everyPhoneOfEveryEntrySurvives();
};

void TestExportReaders::everyPhoneOfEveryEntrySurvives_data()
{
    QTest::addColumn<QString>("reader");
    QTest::newRow("khard, a vdir of the cards") << QStringLiteral("khard");
    QTest::newRow("abook --convert") << QStringLiteral("abook");
    // A full path, so that another python3 earlier in PATH is not taken.
    QTest::newRow("python3-vobject") << kDebianPython;
}

void TestExportReaders::everyPhoneOfEveryEntrySurvives()
{
    QFETCH(QString, reader);
    if (QStandardPaths::findExecutable(reader).isEmpty())
        QSKIP("not installed: scripts/deps test installs it");
    TempWorkDir dir;
    writeDirectoryFile(kFile, phoneBook());
    const ToolRun exported = runToolHere({QStringLiteral("export"), kFile, QStringLiteral("--format"),
        QStringLiteral("vcard"), QStringLiteral("-o"), kExported});
    // Without the exported file the readers' failures would say nothing of the cause.
    QCOMPARE(exported.exitCode, 0);

    QStringList phones = reader == QLatin1String("khard") ? khardPhones(dir)
        : reader == QLatin1String("abook")                ? abookPhones()
                                                          : vobjectPhones();
    phones.sort();
    QCOMPARE(phones, expectedPhones());
}

QTEST_GUILESS_MAIN(TestExportReaders)
#include "test_exportreaders.moc"
