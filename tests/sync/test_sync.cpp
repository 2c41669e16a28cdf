#include "SyncFixture.h"
#include "core/Compaction.h"
#include "core/DirectoryFile.h"
#include "core/History.h"
#include "core/HistoryRestore.h"
#include "platform/Faults.h"
#include "platform/IoStatus.h"
#include "support/HostFault.h"
#include "support/RecordFixture.h"
#include "support/TempWorkDir.h"
#include "support/ToolRun.h"
#include "sync/SyncState.h"
#include "sync/VdirFolder.h"

#include <QtTest>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace telkaro;
using namespace telkaro::testing;

namespace {

const QString kFile = QStringLiteral("anna.tkr");
const QString kVdir = QStringLiteral("contacts");

struct SyncRun
{
    int exitCode = -1;
    QStringList out;
    QStringList err;
};

QStringList linesOf(const QByteArray &text)
{
    QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

SyncRun runSync(const QStringList &extra = {})
{
    const ToolRun run = runToolHere(QStringList{QStringLiteral("sync"), kFile, kVdir} + extra);
    return {run.exitCode, linesOf(run.out), linesOf(run.err)};
}

// The change lines of a run, without the summary.
QStringList changes(const SyncRun &run) { return run.out.mid(0, run.out.size() - 1); }

QString summaryOf(const SyncRun &run) { return run.out.value(run.out.size() - 1); }

QString summary(int cardsAdded, int cardsChanged, int cardsTrashed, int entriesAdded, int entriesChanged,
    int entriesBlanked, int conflicts)
{
    return QStringLiteral("anna.tkr: cards %1 added, %2 changed, %3 to the trash; entries %4 added, %5 changed, %6 "
                          "blanked; %7 conflicts")
        .arg(cardsAdded)
        .arg(cardsChanged)
        .arg(cardsTrashed)
        .arg(entriesAdded)
        .arg(entriesChanged)
        .arg(entriesBlanked)
        .arg(conflicts);
}

void writeCard(const QString &name, const QByteArray &lines)
{
    QDir().mkpath(kVdir);
    QFile file(kVdir + QLatin1Char('/') + name);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(cardText(lines));
}

// Replaces a card by a rename, as vdirsyncer and khard do.
void replaceCard(const QString &name, const QByteArray &lines)
{
    writeCard(name + QStringLiteral(".new"), lines);
    QVERIFY(QFile::remove(kVdir + QLatin1Char('/') + name));
    QVERIFY(QFile::rename(kVdir + QLatin1Char('/') + name + QStringLiteral(".new"), kVdir + QLatin1Char('/') + name));
}

QByteArray readCard(const QString &name) { return cardFiles(kVdir).value(name); }

void setField(int recordNumber, Field field, const QString &value)
{
    QList<EntryRecord> records = readDirectoryFile(kFile);
    records[recordNumber].setText(field, value);
    writeDirectoryFile(kFile, records);
}

// Runs `rounds` syncs with nothing changed in between: each must change no
// byte of the directory file, of a card, of the trash or of the state.
void checkIdleRounds(int rounds)
{
    const QMap<QString, QByteArray> settled = snapshot();
    for (int round = 0; round < rounds; ++round) {
        const SyncRun run = runSync();
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QStringList({summary(0, 0, 0, 0, 0, 0, 0)}));
        QCOMPARE(snapshot(), settled);
    }
}

const QString kNameParts
    = QStringLiteral("telkaro-tool: contacts/rich-1.vcf: name parts not stored: additional names Martin, prefix Dr., "
                     "suffix jr.");

const QByteArray kRichCard = "BEGIN:VCARD\n"
                             "VERSION:3.0\n"
                             "PRODID:-//Phone//Contacts 7.1//EN\n"
                             "UID:rich-1\n"
                             "N:Beck;Ole;Martin;Dr.;jr.\n"
                             "FN:Dr. Ole Martin Beck jr.\n"
                             "item1.TEL;TYPE=CELL,VOICE;PREF=1:+45 1111\n"
                             "TEL;TYPE=WORK:+45 2222\n"
                             "EMAIL;TYPE=INTERNET:ole@example.org\n"
                             "ADR;TYPE=HOME:;;Strandvej 1;K\xc3\xb8"
                             "benhavn;;2100;DK\n"
                             "BDAY:1970-05-04\n"
                             "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQEASABIAAD/2wBDAAMCAgMCAgMDAwMEAwMEBQgFBQQE\n"
                             " BAUKBwcGCAwKDAwLCgsLDQ4SEA0OEQ4LCxAWEBETFBUVFQwPFxgWFBgSFBUU\n"
                             "X-PHONE-RINGTONE;X-EXTRA=\"a:b\":chime\n"
                             "NOTE:met at the harbour\\, 2019\n"
                             "END:VCARD\n";

// The rich card in the vdir, synced once into the file.
void syncTheRichCard()
{
    writeCard(QStringLiteral("rich-1.vcf"), kRichCard);
    QCOMPARE(runSync().exitCode, 0);
}

// Writes the rich card again with `from` made `to`; the lines written.
QByteArray editTheRichCard(const QByteArray &from, const QByteArray &to)
{
    QByteArray changed = kRichCard;
    writeCard(QStringLiteral("rich-1.vcf"), changed.replace(from, to));
    return changed;
}

// Writes the state in the first format, which held a copy of every card, as
// a sync of that version left it; the synced cards it did not keep go.
void writeFormerState()
{
    const QString path = kVdir + QStringLiteral("/.telkaro/state");
    sync::SyncState state;
    QString error;
    QCOMPARE(sync::SyncState::load(path, state, error), 0);
    QVERIFY(error.isEmpty());
    QByteArray former = "telkaro-sync 1\t" + state.directoryFile.toUtf8() + '\n';
    for (auto pair = state.pairs.rbegin(); pair != state.pairs.rend(); ++pair) { // in no set order
        QFile card(kVdir + QLatin1Char('/') + pair->card);
        QVERIFY(card.open(QIODevice::ReadOnly));
        former += pair->card.toUtf8() + '\t' + QByteArray::number(pair->recordNumber) + '\t'
            + QByteArray(pair->entry.raw(), EntryRecord::kSize).toBase64() + '\t' + QByteArray::number(pair->stamp.size)
            + '\t' + QByteArray::number(pair->stamp.modifiedNs) + '\t' + QByteArray::number(pair->stamp.inode) + '\t'
            + card.readAll().toBase64() + '\n';
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(former);
    QVERIFY(QDir(kVdir + QStringLiteral("/.telkaro/synced")).removeRecursively());
}

QString statePath() { return kVdir + QStringLiteral("/.telkaro/state"); }
QString journalPath() { return kVdir + QStringLiteral("/.telkaro/journal"); }

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void putBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The state as the version before this one wrote it: a header with no
// generation and no count of the pairs.
void writeSecondFormatState()
{
    const QByteArray state = fileBytes(statePath());
    QVERIFY(state.startsWith("telkaro-sync 3\t"));
    putBytes(statePath(), "telkaro-sync 2" + state.mid(state.indexOf('\n')));
}

// The pair lines of a state or journal, after the header and the directory file's line.
QList<QByteArray> pairLines(const QByteArray &content)
{
    QList<QByteArray> lines = content.split('\n');
    lines.removeLast(); // after the last line end
    return lines.mid(2);
}

// The journal as the version before this one wrote it: the whole state its
// sync was to leave, not only the pairs it changed, and no generation.
void writeWholeJournal()
{
    const QByteArray journal = fileBytes(journalPath());
    QVERIFY(journal.startsWith("telkaro-journal 2\t"));
    QSet<QByteArray> named;
    for (const QByteArray &line : pairLines(journal))
        named.insert(line.split('\t').value(1));
    const QList<QByteArray> journalLines = journal.split('\n');
    QByteArray header = journalLines[0];
    header.truncate(header.lastIndexOf('\t'));
    QByteArray whole = header.replace("telkaro-journal 2", "telkaro-journal 1") + '\n' + journalLines[1] + '\n';
    for (const QByteArray &line : pairLines(fileBytes(statePath()))) {
        if (!named.contains(line.split('\t').value(1)))
            whole += line + '\n';
    }
    for (const QByteArray &line : pairLines(journal))
        whole += line + '\n';
    putBytes(journalPath(), whole);
}

// After a first sync of Anna and Carl: Anna changed, Carl blanked, Eva added
// in the file, Nina's card added.
void changeBothSidesAfterAFirstSync()
{
    writeDirectoryFile(kFile,
        {entry(QStringLiteral("Anna"), QStringLiteral("Berg")), entry(QStringLiteral("Carl"), QStringLiteral("Dahl"))});
    QCOMPARE(runSync().exitCode, 0);
    QList<EntryRecord> records = readDirectoryFile(kFile);
    records[0].setText(Field::Phone1, QStringLiteral("11"));
    records[1] = EntryRecord();
    records.append(entry(QStringLiteral("Eva"), QStringLiteral("Falk")));
    writeDirectoryFile(kFile, records);
    writeCard(QStringLiteral("new.vcf"), "BEGIN:VCARD\nVERSION:3.0\nN:Nyberg;Nina;;;\nFN:Nina Nyberg\nEND:VCARD\n");
}

// The sync of changeBothSidesAfterAFirstSync() stops at its state, with the
// cards and the file in place.
void stopASyncAtItsState()
{
    changeBothSidesAfterAFirstSync();
    failing(HostCall::Rename, ENOSPC, 5).arm(); // the journal, two cards, the trash, the file, the state
    const SyncRun stopped = runSync();
    faults::clear();
    QCOMPARE(stopped.exitCode, 1);
    QVERIFY(QFile::exists(journalPath()));
}

const QStringList kAfterTheStop
    = {QStringLiteral("Anna/Berg/11//"), QStringLiteral("Eva/Falk///"), QStringLiteral("Nina/Nyberg///")};

} // namespace

class TestSync : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void firstSyncMakesACardOfEachEntryAndAnEntryOfEachCard();
    void aSecondSyncFindsNothingToDo();
    void anEntryChangeTouchesOnlyThePropertiesItTook();
    void aCardAfterByteOrderMarksIsChangedInPlace_data();
    void aCardAfterByteOrderMarksIsChangedInPlace();
    void aPropertyAddedToACardGoesBeforeItsEnd_data();
    void aPropertyAddedToACardGoesBeforeItsEnd();
    void anEmptiedPhoneRemovesItsTelephone();
    void aTelephoneUriIsOfRfc3966_data();
    void aTelephoneUriIsOfRfc3966();
    void aNewCardsTelephoneUrisBecomeNumbers();
    void aPairedCardDialsInTheHomeRegion();
    void aCardAsTheSyncWroteItIsNoChange_data();
    void aCardAsTheSyncWroteItIsNoChange();
    void anEntryTakesNumbersInOneForm();
    void aCardChangeReachesItsEntry_data();
    void aCardChangeReachesItsEntry();
    void aChangeOnBothSidesLosesNeither();
    void theSameChangeOnBothSidesIsNoConflict();
    void aDeletedEntrySendsItsCardToTheTrash_data();
    void aDeletedEntrySendsItsCardToTheTrash();
    void aDeletedCardGoesToTheTrashWhole_data();
    void aDeletedCardGoesToTheTrashWhole();
    void anEntryBlankedForItsDeletedCardComesBack();
    void identitySurvivesDoneBlankingAndCompaction();
    void aLockedFileStopsTheSyncBeforeAnything();
    void aFileHeldBrieflyIsWaitedFor();
    void anotherSyncOfTheVdirStopsTheSync();
    void aDryRunChangesNothing();
    void anUnreadableCardIsLeftAlone();
    void aCardThatFailsToBeReadStopsTheSyncBeforeAnything_data();
    void aCardThatFailsToBeReadStopsTheSyncBeforeAnything();
    void temporaryCardsOfAKilledSyncAreRemoved();
    void aSyncStoppedAtAnyStepIsFinishedByTheNext_data();
    void aSyncStoppedAtAnyStepIsFinishedByTheNext();
    void aVdirOfAnotherFileIsRefused();
    void aConflictSettles_data();
    void aConflictSettles();
    void manyConflictsSettleInOneSync();
    void aNameEditKeepsTheOtherNameAsTheCardSpellsIt_data();
    void aNameEditKeepsTheOtherNameAsTheCardSpellsIt();
    void aFreshStartPairsEntriesAndCardsThatDiffer();
    void aStoppedSyncTellsOnlyWhatItDid_data();
    void aStoppedSyncTellsOnlyWhatItDid();
    void aFileThatIsNoCardIsNamedAndTheRestSynced();
    void aTrashedCardComesBackWhole();
    void aRestoreThatCannotBeIsRefused_data();
    void aRestoreThatCannotBeIsRefused();
    void theTrashKeepsACardThirtyDays();
    void aStateOfTheFirstFormatIsTakenOver();
    void aStateOfTheSecondFormatIsTakenOver();
    void aJournalOfTheFirstFormatIsLearntFrom();
    void aJournalWhoseSyncSavedItsStateIsLetGo();
    void aStateThatMisstatesItsPairsIsRefused_data();
    void aStateThatMisstatesItsPairsIsRefused();
    void aJournalOfAnotherFileIsRefused();
    void aCardDeletedBeforeItWasKeptGoesToTheTrashAsWritten();
    void aStateFolderThatIsALinkIsRefused_data();
    void aStateFolderThatIsALinkIsRefused();

private:
    std::unique_ptr<TempWorkDir> m_dir;
};

void TestSync::init()
{
    faults::clear();
    m_dir = std::make_unique<TempWorkDir>();
}

void TestSync::cleanup()
{
    faults::clear();
    m_dir.reset();
}

void TestSync::firstSyncMakesACardOfEachEntryAndAnEntryOfEachCard()
{
    writeDirectoryFile(kFile,
        {entry(
             QStringLiteral("Anna"), QStringLiteral("Berg"), QStringLiteral("555-0100"), {}, QStringLiteral("friend")),
            entry(QStringLiteral("  "), QStringLiteral("Gone")),
            entry(QStringLiteral("Søren"), QStringLiteral("Kierkegaard"), {}, QStringLiteral("+45 3313"))});
    writeCard(QStringLiteral("rich-1.vcf"), kRichCard);

    const SyncRun run = runSync();
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(changes(run),
        QStringList({QStringLiteral("+ card Anna Berg"), QStringLiteral("+ card Søren Kierkegaard"),
            QStringLiteral("+ entry Ole Beck")}));
    QCOMPARE(summaryOf(run), summary(2, 0, 0, 1, 0, 0, 0));

    QCOMPARE(namesOf(readDirectoryFile(kFile)),
        QStringList({QStringLiteral("Anna/Berg"), QStringLiteral("  /Gone"), QStringLiteral("Søren/Kierkegaard"),
            QStringLiteral("Ole/Beck")}));
    QCOMPARE(valuesOf(readDirectoryFile(kFile).at(3)),
        QStringLiteral("Ole/Beck/+45 1111/+45 2222/met at the harbour, 2019"));
    QCOMPARE(readCard(QStringLiteral("rich-1.vcf")), cardText(kRichCard));
    const QString anna = cardNamed(kVdir, "FN:Anna Berg");
    QVERIFY(anna.endsWith(QLatin1String(".vcf")));
    QCOMPARE(readCard(anna),
        cardText("BEGIN:VCARD\nVERSION:3.0\nN:Berg;Anna;;;\nFN:Anna Berg\nTEL;TYPE=home,voice:555-0100\nNOTE:friend\n"
                 "UID:"
            + anna.chopped(4).toUtf8() + "\nEND:VCARD\n"));
    QCOMPARE(cardValues(kVdir), entryValues(readDirectoryFile(kFile)));
}

void TestSync::aSecondSyncFindsNothingToDo()
{
    writeDirectoryFile(kFile, {entry(QStringLiteral("Anna"), QStringLiteral("Berg"), QStringLiteral("555-0100"))});
    syncTheRichCard();
    const QMap<QString, QByteArray> before = snapshot();
    const QDateTime stateTime = QFileInfo(kVdir + QStringLiteral("/.telkaro/state")).lastModified();

    const SyncRun run = runSync();
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QStringList({summary(0, 0, 0, 0, 0, 0, 0)}));
    QCOMPARE(snapshot(), before);
    QCOMPARE(QFileInfo(kVdir + QStringLiteral("/.telkaro/state")).lastModified(), stateTime);
}

void TestSync::anEntryChangeTouchesOnlyThePropertiesItTook()
{
    syncTheRichCard();
    setField(0, Field::Phone1, QStringLiteral("+45 9999"));
    setField(0, Field::Comments, QStringLiteral("moved; new number"));

    const SyncRun run = runSync();
    QCOMPARE(changes(run), QStringList({QStringLiteral("~ card Ole Beck: PHONE1, COMMENTS")}));
    QByteArray expected = cardText(kRichCard);
    expected.replace("item1.TEL;TYPE=CELL,VOICE;PREF=1:+45 1111", "item1.TEL;TYPE=CELL,VOICE;PREF=1:+45 9999");
    expected.replace("NOTE:met at the harbour\\, 2019", "NOTE:moved\\; new number");
    QCOMPARE(readCard(QStringLiteral("rich-1.vcf")), expected);

    setField(0, Field::Surname, QStringLiteral("Bech"));
    QCOMPARE(changes(runSync()), QStringList({QStringLiteral("~ card Ole Bech: SURNAME")}));
    expected.replace("N:Beck;Ole;Martin;Dr.;jr.", "N:Bech;Ole;Martin;Dr.;jr.");
    expected.replace("FN:Dr. Ole Martin Beck jr.", "FN:Dr. Ole Martin Bech jr.");
    QCOMPARE(readCard(QStringLiteral("rich-1.vcf")), expected);
}

void TestSync::aCardAfterByteOrderMarksIsChangedInPlace_data()
{
    QTest::addColumn<QByteArray>("marks");
    QTest::newRow("one byte-order mark") << QByteArray("\xEF\xBB\xBF");
    QTest::newRow("two, as a careless converter writes them") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF");
}

// The properties' places in the card are counted after its byte-order marks;
// counted from elsewhere, a change would be spliced into the middle of
// another property.
void TestSync::aCardAfterByteOrderMarksIsChangedInPlace()
{
    QFETCH(QByteArray, marks);
    const QByteArray card("BEGIN:VCARD\nVERSION:3.0\nUID:bom-1\nN:Beck;Ole;;;\nFN:Ole Beck\n"
                          "TEL;TYPE=CELL:+45 1111\nEMAIL:ole@example.org\nEND:VCARD\n");
    writeCard(QStringLiteral("bom-1.vcf"), marks + card);
    QCOMPARE(runSync().exitCode, 0);
    setField(0, Field::Phone1, QStringLiteral("+45 9999"));
    QCOMPARE(changes(runSync()), QStringList({QStringLiteral("~ card Ole Beck: PHONE1")}));
    QCOMPARE(readCard(QStringLiteral("bom-1.vcf")), cardText(card).replace("+45 1111", "+45 9999"));
    QCOMPARE(changes(runSync()), QStringList());
}

void TestSync::aPropertyAddedToACardGoesBeforeItsEnd_data()
{
    QTest::addColumn<QByteArray>("end");
    QTest::newRow("a plain end") << QByteArray("END:VCARD\n");
    QTest::newRow("an end folded like any line") << QByteArray("END:VCA\n RD\n");
    QTest::newRow("a vertical tab after the end") << QByteArray("END:VCARD\n\v\n");
    QTest::newRow("a form feed after the end") << QByteArray("END:VCARD\n\f\n\n");
}

// A property put between the pieces of a folded END:VCARD would take the
// rest of it as its own, and one put after the end is outside the card: the
// parser takes both shapes of end as an end, and so must the writer.
void TestSync::aPropertyAddedToACardGoesBeforeItsEnd()
{
    QFETCH(QByteArray, end);
    const QByteArray card = "BEGIN:VCARD\nVERSION:3.0\nUID:end-1\nN:Beck;Ole;;;\nFN:Ole Beck\n" + end;
    writeCard(QStringLiteral("end-1.vcf"), card);
    QCOMPARE(runSync().exitCode, 0);
    setField(0, Field::Phone2, QStringLiteral("+45 2222"));
    QCOMPARE(changes(runSync()), QStringList({QStringLiteral("~ card Ole Beck: PHONE2")}));
    QCOMPARE(readCard(QStringLiteral("end-1.vcf")),
        cardText(QByteArray(card).replace("END:VCA", "TEL;TYPE=fax:+45 2222\nEND:VCA")));
    QCOMPARE(changes(runSync()), QStringList());
}

void TestSync::anEmptiedPhoneRemovesItsTelephone()
{
    writeCard(QStringLiteral("uri.vcf"),
        "BEGIN:VCARD\nVERSION:4.0\nFN:Nina Nyberg\nTEL;VALUE=uri;TYPE=home:tel:+46-555\n"
        "TEL;TYPE=fax:+46-556\nEMAIL:nina@example.org\nEND:VCARD");
    QCOMPARE(runSync().exitCode, 0);
    setField(0, Field::Phone1, QStringLiteral("+46-777"));
    setField(0, Field::Phone2, QString());
    QCOMPARE(changes(runSync()), QStringList({QStringLiteral("~ card Nina Nyberg: PHONE1, PHONE2")}));
    QCOMPARE(readCard(QStringLiteral("uri.vcf")),
        cardText("BEGIN:VCARD\nVERSION:4.0\nFN:Nina Nyberg\nTEL;VALUE=uri;TYPE=home:tel:+46-777\n"
                 "EMAIL:nina@example.org\nEND:VCARD\n"));

    setField(0, Field::Phone2, QStringLiteral("+46-558"));
    QCOMPARE(changes(runSync()), QStringList({QStringLiteral("~ card Nina Nyberg: PHONE2")}));
    QVERIFY(readCard(QStringLiteral("uri.vcf"))
                .endsWith("EMAIL:nina@example.org\r\nTEL;TYPE=fax:+46-558\r\nEND:VCARD\r\n"));
}

void TestSync::aTelephoneUriIsOfRfc3966_data()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QByteArray>("telephone"); // the card's TEL line
    const QByteArray uri = "TEL;VALUE=uri;TYPE=home:";
    QTest::newRow("blanks") << QByteArray("C") << "+49 170 7654321" << uri + "tel:+491707654321";
    QTest::newRow("national, with a home region")
        << QByteArray("de_DE.UTF-8") << "(030) 1234567" << uri + "tel:+49301234567";
    QTest::newRow("an extension") << QByteArray("de_DE.UTF-8") << "030 1234567 x12" << uri + "tel:+49301234567;ext=12";
    QTest::newRow("national, no home region") << QByteArray("C") << "(0)30/123.45" << uri + "tel:0-30-123-45";
    QTest::newRow("an emergency number") << QByteArray("de_DE.UTF-8") << "112" << uri + "tel:112;phone-context=+49";
    QTest::newRow("a service code") << QByteArray("de_DE.UTF-8") << "*31#0301234"
                                    << uri + "tel:*31%230301234;phone-context=+49";
    QTest::newRow("an extension cut off at the field's width")
        << QByteArray("C") << "+49 170 7654321 ext " << uri + "tel:+491707654321";
    QTest::newRow("no digits: a text") << QByteArray("de_DE.UTF-8") << "see comments"
                                       << QByteArray("TEL;VALUE=text;TYPE=home:see comments");
}

// Whatever the entry holds, the card's tel: URI is one a phone can dial, and
// the entry keeps its own writing.
void TestSync::aTelephoneUriIsOfRfc3966()
{
    QFETCH(QByteArray, locale);
    QFETCH(QString, phone);
    QFETCH(QByteArray, telephone);
    writeCard(QStringLiteral("uri.vcf"),
        "BEGIN:VCARD\nVERSION:4.0\nFN:Nina Nyberg\nTEL;VALUE=uri;TYPE=home:tel:+46-555\nEND:VCARD");
    QCOMPARE(runSync().exitCode, 0);
    setField(0, Field::Phone1, phone);
    qputenv("LC_TELEPHONE", locale);
    const QStringList firstChanges = changes(runSync());
    const QStringList secondChanges = changes(runSync());
    qputenv("LC_TELEPHONE", "C");
    QCOMPARE(firstChanges, QStringList({QStringLiteral("~ card Nina Nyberg: PHONE1")}));
    QCOMPARE(readCard(QStringLiteral("uri.vcf")),
        cardText("BEGIN:VCARD\nVERSION:4.0\nFN:Nina Nyberg\n" + telephone + "\nEND:VCARD\n"));
    QCOMPARE(secondChanges, QStringList());
    QCOMPARE(readDirectoryFile(kFile).at(0).text(Field::Phone1), phone);
}

// A card new from a phone gives its entry the numbers its tel: URIs dial,
// and the card stays as the phone wrote it.
void TestSync::aNewCardsTelephoneUrisBecomeNumbers()
{
    const QByteArray card = "BEGIN:VCARD\nVERSION:4.0\nFN:Nina Nyberg\n"
                            "TEL;VALUE=uri;TYPE=cell:tel:*31%230301234;phone-context=+49\n"
                            "TEL;VALUE=uri;TYPE=work:tel:+491707654321;ext=5\nEND:VCARD";
    writeCard(QStringLiteral("phone.vcf"), card);
    const QStringList region = {QStringLiteral("--region"), QStringLiteral("DE")};
    QCOMPARE(runSync(region).exitCode, 0);
    const EntryRecord entry = readDirectoryFile(kFile).at(0);
    QCOMPARE(entry.text(Field::Phone1), QStringLiteral("*31#0301234"));
    QCOMPARE(entry.text(Field::Phone2), QStringLiteral("+491707654321 x5"));
    QCOMPARE(changes(runSync(region)), QStringList());
    QCOMPARE(readCard(QStringLiteral("phone.vcf")), cardText(card));
}

// A card and an entry taken for one contact with no state to go by (the
// first sync, a fresh start) get the entry's number in the home region's
// dialling rules, as every later sync writes it.
void TestSync::aPairedCardDialsInTheHomeRegion()
{
    writeDirectoryFile(
        kFile, {entry(QStringLiteral("Nina"), QStringLiteral("Nyberg"), QStringLiteral("(030) 1234567"))});
    writeCard(
        QStringLiteral("nina.vcf"), "BEGIN:VCARD\nVERSION:4.0\nN:Nyberg;Nina;;;\nTEL;VALUE=uri:tel:+46-555\nEND:VCARD");
    const QStringList region = {QStringLiteral("--region"), QStringLiteral("DE")};
    const SyncRun run = runSync(region);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(summaryOf(run), summary(0, 1, 0, 0, 0, 0, 0));
    QCOMPARE(readCard(QStringLiteral("nina.vcf")),
        cardText("BEGIN:VCARD\nVERSION:4.0\nN:Nyberg;Nina;;;\nTEL;VALUE=uri:tel:+49301234567\nEND:VCARD\n"));
    QCOMPARE(changes(runSync(region)), QStringList());
    QCOMPARE(readDirectoryFile(kFile).at(0).text(Field::Phone1), QStringLiteral("(030) 1234567"));
}

void TestSync::aCardAsTheSyncWroteItIsNoChange_data()
{
    QTest::addColumn<QByteArray>("card");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("comment");
    QTest::newRow("a tel: URI, which has no blanks")
        << QByteArray("BEGIN:VCARD\nVERSION:4.0\nFN:Nina Nyberg\nTEL;VALUE=uri:tel:+46-555\nEND:VCARD\n")
        << "+49 170 7654321" << QString();
    QTest::newRow("blanks around the values, which a card does not keep")
        << QByteArray("BEGIN:VCARD\nVERSION:3.0\nFN:Nina Nyberg\nTEL:555\nEND:VCARD\n") << " 555 1 "
        << " met in Lund ";
}

// A card the sync wrote from an entry reads back as values of its own; that
// is no change on the card's side, so the entry's next change goes to it and
// makes no conflict, whether or not the card was read in between.
void TestSync::aCardAsTheSyncWroteItIsNoChange()
{
    QFETCH(QByteArray, card);
    QFETCH(QString, phone);
    QFETCH(QString, comment);
    writeCard(QStringLiteral("nina.vcf"), card);
    QCOMPARE(runSync().exitCode, 0);
    setField(0, Field::Phone1, phone);
    setField(0, Field::Comments, comment);
    QCOMPARE(runSync().exitCode, 0);
    checkIdleRounds(1);

    for (const bool touched : {false, true}) {
        if (touched) // as vdirsyncer writes a card it fetched again: new bytes in time, the same values
            writeCard(
                QStringLiteral("nina.vcf"), cardFiles(kVdir).value(QStringLiteral("nina.vcf")).replace("\r\n", "\n"));
        const QString changed = QStringLiteral("555 %1").arg(int(touched) + 2);
        setField(0, Field::Phone1, changed);
        const SyncRun run = runSync();
        QCOMPARE(changes(run), QStringList({QStringLiteral("~ card Nina Nyberg: PHONE1")}));
        QCOMPARE(cardFiles(kVdir).keys(), QStringList({QStringLiteral("nina.vcf")}));
        QCOMPARE(readDirectoryFile(kFile).at(0).text(Field::Phone1), changed);
        QCOMPARE(readDirectoryFile(kFile).at(0).text(Field::Comments), comment);
        checkIdleRounds(1);
    }
}

// The card keeps its own writing: the entry's number is the card's in another form.
void TestSync::anEntryTakesNumbersInOneForm()
{
    const QByteArray card = "BEGIN:VCARD\nVERSION:3.0\nN:Nyberg;Nina\nTEL;TYPE=cell:+49 30 1234567\n"
                            "TEL;TYPE=fax:ask Nina\nEND:VCARD";
    writeCard(QStringLiteral("form.vcf"), card);
    const QStringList national = {
        QStringLiteral("--phone-format"), QStringLiteral("national"), QStringLiteral("--region"), QStringLiteral("DE")};
    const SyncRun first = runSync(national);
    QCOMPARE(first.exitCode, 0);
    QCOMPARE(first.err,
        QStringList({QStringLiteral("telkaro-tool: ") + kVdir
            + QStringLiteral("/form.vcf: phone2 \"ask Nina\" not written as national: it is no telephone number "
                             "the home region's dialling rules can read")}));
    const EntryRecord entry = readDirectoryFile(kFile).at(0);
    QCOMPARE(entry.text(Field::Phone1), QStringLiteral("030 1234567"));
    QCOMPARE(entry.text(Field::Phone2), QStringLiteral("ask Nina"));
    QCOMPARE(changes(runSync(national)), QStringList());
    QCOMPARE(readCard(QStringLiteral("form.vcf")), cardText(card));
}

void TestSync::aCardChangeReachesItsEntry_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("values");
    QTest::addColumn<QStringList>("notes");

    QTest::newRow("a phone") << QByteArray("TEL;TYPE=WORK:+45 2222\n") << QByteArray("TEL;TYPE=fax:+45 3333\n")
                             << QStringList{QStringLiteral("~ entry Ole Beck: PHONE2")}
                             << QStringLiteral("Ole/Beck/+45 1111/+45 3333/met at the harbour, 2019")
                             << QStringList{kNameParts};
    QTest::newRow("a name, cut to fit")
        << QByteArray("N:Beck;Ole;Martin;Dr.;jr.\n") << QByteArray("N:Beckenbauer-Brandenburg;Ole;;;\n")
        << QStringList{QStringLiteral("~ entry Ole Beckenbauer-Brandenb: SURNAME")}
        << QStringLiteral("Ole/Beckenbauer-Brandenb/+45 1111/+45 2222/met at the harbour, 2019")
        << QStringList{QStringLiteral("telkaro-tool: contacts/rich-1.vcf: surname: 23 characters, cut to 20")};
    QTest::newRow("only what an entry cannot hold")
        << QByteArray("EMAIL;TYPE=INTERNET:ole@example.org\n") << QByteArray("EMAIL:ole@example.net\n") << QStringList()
        << QStringLiteral("Ole/Beck/+45 1111/+45 2222/met at the harbour, 2019") << QStringList();
}

void TestSync::aCardChangeReachesItsEntry()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QStringList, lines);
    QFETCH(QString, values);
    QFETCH(QStringList, notes);
    writeDirectoryFile(kFile, {entry(QStringLiteral("Anna"), QStringLiteral("Berg"))});
    syncTheRichCard();
    const QByteArray changed = editTheRichCard(from, to);

    const SyncRun run = runSync();
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(changes(run), lines);
    QCOMPARE(run.err, notes);
    QCOMPARE(readDirectoryFile(kFile).size(), 2);
    QCOMPARE(valuesOf(readDirectoryFile(kFile).at(1)), values);
    QCOMPARE(readCard(QStringLiteral("rich-1.vcf")), cardText(changed));
    QCOMPARE(runSync().out, QStringList({summary(0, 0, 0, 0, 0, 0, 0)}));
}

void TestSync::aChangeOnBothSidesLosesNeither()
{
    syncTheRichCard();
    setField(0, Field::Phone1, QStringLiteral("+45 5555"));
    const QByteArray changed = editTheRichCard("N:Beck;Ole;", "N:Bek;Ole;");

    const SyncRun run = runSync();
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(changes(run),
        QStringList({QStringLiteral("! conflict Ole Beck / Ole Bek: changed in the file and in its card; the entry "
                                    "keeps its values, the card's are a second entry"),
            QStringLiteral("+ card Ole Beck"), QStringLiteral("+ entry Ole Bek")}));
    QCOMPARE(summaryOf(run), summary(1, 0, 0, 1, 0, 0, 1));
    QCOMPARE(readDirectoryFile(kFile).size(), 2);
    QCOMPARE(valuesOf(readDirectoryFile(kFile).at(0)),
        QStringLiteral("Ole/Beck/+45 5555/+45 2222/met at the harbour, 2019"));
    QCOMPARE(
        valuesOf(readDirectoryFile(kFile).at(1)), QStringLiteral("Ole/Bek/+45 1111/+45 2222/met at the harbour, 2019"));
    QCOMPARE(readCard(QStringLiteral("rich-1.vcf")), cardText(changed));
    QCOMPARE(cardValues(kVdir), entryValues(readDirectoryFile(kFile)));
    QCOMPARE(runSync().out, QStringList({summary(0, 0, 0, 0, 0, 0, 0)}));
}

void TestSync::theSameChangeOnBothSidesIsNoConflict()
{
    syncTheRichCard();
    setField(0, Field::Phone2, QStringLiteral("+45 7777"));
    const QByteArray changed = editTheRichCard("TEL;TYPE=WORK:+45 2222", "TEL;TYPE=FAX:+45 7777");
    const SyncRun run = runSync();
    QCOMPARE(run.out, QStringList({summary(0, 0, 0, 0, 0, 0, 0)}));
    QCOMPARE(readCard(QStringLiteral("rich-1.vcf")), cardText(changed));
    QCOMPARE(readDirectoryFile(kFile).size(), 1);
}

void TestSync::aDeletedEntrySendsItsCardToTheTrash_data()
{
    QTest::addColumn<bool>("compacted");
    QTest::newRow("blanked") << false;
    QTest::newRow("dropped by the compaction") << true;
}

void TestSync::aDeletedEntrySendsItsCardToTheTrash()
{
    QFETCH(bool, compacted);
    writeDirectoryFile(kFile,
        {entry(QStringLiteral("Anna"), QStringLiteral("Berg")), entry(QStringLiteral("Carl"), QStringLiteral("Dahl")),
            entry(QStringLiteral("Eva"), QStringLiteral("Falk"))});
    QCOMPARE(runSync().exitCode, 0);
    const QString carl = cardNamed(kVdir, "FN:Carl Dahl");
    const QByteArray card = readCard(carl);
    setField(1, Field::Name, QString());
    if (compacted)
        compactDirectoryFile(kFile, QStringLiteral("quib.da1"));

    const SyncRun run = runSync();
    QCOMPARE(changes(run), QStringList({QStringLiteral("- card Carl Dahl")}));
    QCOMPARE(summaryOf(run), summary(0, 0, 1, 0, 0, 0, 0));
    QVERIFY(!cardFiles(kVdir).contains(carl));
    QCOMPARE(cardFiles(kVdir + QStringLiteral("/.telkaro/trash")), (QMap<QString, QByteArray>{{carl, card}}));
    QCOMPARE(cardValues(kVdir), entryValues(readDirectoryFile(kFile)));
    QCOMPARE(runSync().out, QStringList({summary(0, 0, 0, 0, 0, 0, 0)}));
}

void TestSync::aDeletedCardGoesToTheTrashWhole_data()
{
    QTest::addColumn<bool>("noLinks");
    QTest::addColumn<bool>("keptCardLost");
    QTest::newRow("kept as a link") << false << false;
    QTest::newRow("a file system without links") << true << false;
    QTest::newRow("no card kept") << false << true;
}

void TestSync::aDeletedCardGoesToTheTrashWhole()
{
    QFETCH(bool, noLinks);
    QFETCH(bool, keptCardLost);
    writeDirectoryFile(kFile, {entry(QStringLiteral("Anna"), QStringLiteral("Berg"))});
    syncTheRichCard();
    const QString kept = kVdir + QStringLiteral("/.telkaro/synced/rich-1.vcf");
    QCOMPARE(QFileInfo(kept).size(), QFileInfo(kVdir + QStringLiteral("/rich-1.vcf")).size());
    const QString copy = kept + QStringLiteral(".copy");
    // A card the sync reads is kept anew.
    const QByteArray edited = QByteArray(kRichCard).replace("BDAY:1970-05-04", "BDAY:1970-05-05");
    replaceCard(QStringLiteral("rich-1.vcf"), edited);
    if (noLinks) // after the saves of the journal and the state, which name their files by a link
        faults::injectHost(HostCall::Link, EPERM, 2);
    QCOMPARE(changes(runSync()), QStringList());
    QCOMPARE(QFile::exists(copy), noLinks);
    QCOMPARE(QFile::exists(kept), !noLinks);
    if (keptCardLost)
        QVERIFY(QFile::remove(kept));
    QVERIFY(QFile::remove(kVdir + QStringLiteral("/rich-1.vcf")));
    const QByteArray synced = cardText(edited);

    const SyncRun run = runSync();
    QCOMPARE(changes(run), QStringList({QStringLiteral("- entry Ole Beck")}));
    QCOMPARE(summaryOf(run), summary(0, 0, 0, 0, 0, 1, 0));
    QCOMPARE(namesOf(readDirectoryFile(kFile)), QStringList({QStringLiteral("Anna/Berg"), QStringLiteral("/")}));
    QVERIFY(!QFile::exists(kept) && !QFile::exists(copy));
    const QByteArray trashed = cardFiles(kVdir + QStringLiteral("/.telkaro/trash")).value(QStringLiteral("rich-1.vcf"));
    if (keptCardLost) {
        // Nothing kept to take: a card of the entry's last values.
        QCOMPARE(trashed,
            cardText(
                "BEGIN:VCARD\nVERSION:3.0\nN:Beck;Ole;;;\nFN:Ole Beck\nTEL;TYPE=home,voice:+45 1111\nTEL;TYPE=fax:+45 "
                "2222\nNOTE:met at the harbour\\, 2019\nUID:rich-1\nEND:VCARD\n"));
        return;
    }
    QCOMPARE(trashed, synced); // EMAIL, ADR, PHOTO and all, byte for byte
    QCOMPARE(runSync().out, QStringList({summary(0, 0, 0, 0, 0, 0, 0)}));

    const SyncRun restore = runSync({QStringLiteral("--restore"), QStringLiteral("rich-1.vcf")});
    QCOMPARE(changes(restore),
        QStringList({QStringLiteral("+ card rich-1.vcf back from the trash"), QStringLiteral("+ entry Ole Beck")}));
    QCOMPARE(readCard(QStringLiteral("rich-1.vcf")), synced);
    QCOMPARE(entryValues(readDirectoryFile(kFile)).last(),
        QStringLiteral("Ole/Beck/+45 1111/+45 2222/met at the harbour, 2019"));
    QVERIFY(QFile::exists(kept));
    checkIdleRounds(2);
}

void TestSync::anEntryBlankedForItsDeletedCardComesBack()
{
    writeDirectoryFile(kFile, {entry(QStringLiteral("Anna"), QStringLiteral("Berg"))});
    syncTheRichCard();
    const EntryRecord ole = readDirectoryFile(kFile).at(1);
    QVERIFY(QFile::remove(kVdir + QStringLiteral("/rich-1.vcf")));
    QCOMPARE(runSync().exitCode, 0);

    const std::vector<HistoryEntry> entries = History(kFile).read();
    QCOMPARE(entries.size(), std::size_t(1));
    QCOMPARE(entries[0].kind, HistoryKind::SyncBlanked);
    QCOMPARE(entries[0].status, HistoryStatus::Done);
    QCOMPARE(entries[0].recordNumber, qint64(1));
    QCOMPARE(entries[0].before, ole);
    restoreFromHistory(kFile, {entries[0].serial}, false);

    QCOMPARE(readDirectoryFile(kFile).at(2), ole);
    // Back in the file, it is a new entry to the sync, which gives it a card again.
    const SyncRun run = runSync();
    QCOMPARE(changes(run), QStringList({QStringLiteral("+ card Ole Beck")}));
}

void TestSync::identitySurvivesDoneBlankingAndCompaction()
{
    QList<EntryRecord> records;
    for (const char *name : {"Anna", "Bo", "Carl", "Dora", "Emil", "Frida"})
        records.append(entry(QString::fromLatin1(name), QStringLiteral("Lund"), QStringLiteral("555-1")));
    records.insert(2, entry(QString(), QStringLiteral("an old blank")));
    writeDirectoryFile(kFile, records);
    QCOMPARE(runSync().exitCode, 0);
    const QMap<QString, QByteArray> before = cardFiles(kVdir);
    const QString dora = cardNamed(kVdir, "FN:Dora Lund");

    setField(4, Field::Phone1, QStringLiteral("555-2")); // DONE on Dora
    setField(1, Field::Name, QString()); // Bo blanked
    compactDirectoryFile(kFile, QStringLiteral("quib.da1")); // the window closes
    QCOMPARE(readDirectoryFile(kFile).size(), 5);

    const SyncRun run = runSync();
    QCOMPARE(changes(run), QStringList({QStringLiteral("- card Bo Lund"), QStringLiteral("~ card Dora Lund: PHONE1")}));
    QCOMPARE(summaryOf(run), summary(0, 1, 1, 0, 0, 0, 0));
    const QMap<QString, QByteArray> after = cardFiles(kVdir);
    QCOMPARE(after.size(), 5);
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        QVERIFY(before.contains(it.key()));
        QCOMPARE(it.value() == before.value(it.key()), it.key() != dora);
    }
    QVERIFY(after.value(dora).contains("TEL;TYPE=home,voice:555-2"));
}

void TestSync::aLockedFileStopsTheSyncBeforeAnything()
{
    writeDirectoryFile(kFile, {entry(QStringLiteral("Anna"), QStringLiteral("Berg"))});
    writeCard(QStringLiteral("rich-1.vcf"), kRichCard);
    const QMap<QString, QByteArray> before = snapshot();
    DirectoryFile other(kFile);
    other.openExisting(); // another program holds it
    QVERIFY(other.isOpen());
    FaultScope faults;
    int waitedMs = 0;
    faults::replaceWaits([&waitedMs](int ms) { waitedMs += ms; });

    const SyncRun run = runSync();
    QCOMPARE(waitedMs, DirectoryFile::kLockPatienceMs);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QStringList());
    QCOMPARE(run.err, QStringList({QStringLiteral("telkaro-tool: anna.tkr: File access denied")}));
    QMap<QString, QByteArray> after = snapshot();
    after.remove(QStringLiteral("./contacts/.telkaro/lock"));
    QCOMPARE(after, before);
}

// A timer's sync that meets an import or a compaction waits for it to end.
void TestSync::aFileHeldBrieflyIsWaitedFor()
{
    writeDirectoryFile(kFile, {entry(QStringLiteral("Anna"), QStringLiteral("Berg"))});
    auto other = std::make_unique<DirectoryFile>(kFile);
    other->openExisting();
    FaultScope faults;
    faults::replaceWaits([](int) {});
    faults::runBefore(
        HostCall::Lock, [&other] { other.reset(); }, 5);

    const SyncRun run = runSync();
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QStringList());
    QCOMPARE(cardFiles(kVdir).size(), 1);
}

void TestSync::anotherSyncOfTheVdirStopsTheSync()
{
    writeDirectoryFile(kFile, {entry(QStringLiteral("Anna"), QStringLiteral("Berg"))});
    QCOMPARE(runSync().exitCode, 0);
    setField(0, Field::Phone1, QStringLiteral("555-3"));
    const QMap<QString, QByteArray> before = snapshot();
    const sync::VdirFolder folder(kVdir);
    const sync::VdirFolder::Lock running(folder);
    QCOMPARE(running.code(), 0);

    const SyncRun run = runSync();
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err,
        QStringList({QStringLiteral("telkaro-tool: contacts/.telkaro: File access denied (another sync is running)")}));
    QCOMPARE(snapshot(), before);
}

void TestSync::aDryRunChangesNothing()
{
    writeDirectoryFile(kFile, {entry(QStringLiteral("Anna"), QStringLiteral("Berg"))});
    syncTheRichCard();
    setField(0, Field::Phone1, QStringLiteral("555-3"));
    writeCard(QStringLiteral("new.vcf"), "BEGIN:VCARD\nVERSION:3.0\nFN:Nina Nyberg\nEND:VCARD\n");
    const QMap<QString, QByteArray> before = snapshot();

    const SyncRun run = runSync({QStringLiteral("--dry-run")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(
        changes(run), QStringList({QStringLiteral("~ card Anna Berg: PHONE1"), QStringLiteral("+ entry Nina Nyberg")}));
    QCOMPARE(summaryOf(run), summary(0, 1, 0, 1, 0, 0, 0) + QStringLiteral(" (dry run: nothing was changed)"));
    QCOMPARE(snapshot(), before);
    QCOMPARE(changes(runSync()), changes(run));
}

void TestSync::anUnreadableCardIsLeftAlone()
{
    writeDirectoryFile(kFile, {entry(QStringLiteral("Anna"), QStringLiteral("Berg"))});
    writeCard(QStringLiteral("old.vcf"), "BEGIN:VCARD\nVERSION:2.1\nN:Alt;Otto\nEND:VCARD\n");
    writeCard(QStringLiteral("broken.vcf"), "BEGIN:VCARD\nVERSION:3.0\nFN:Half\n");
    writeCard(QStringLiteral("bytes.vcf"), "BEGIN:VCARD\nVERSION:3.0\nFN:Bad \xff\xb4\xb4 bytes\nEND:VCARD\n");
    const SyncRun run = runSync();
    QCOMPARE(run.exitCode, 0);
    QStringList lines = changes(run);
    lines.sort(); // the cards come in the folder's order
    QCOMPARE(lines,
        QStringList({QStringLiteral("! card broken.vcf: the vCard has no END:VCARD; left as it is"),
            QStringLiteral("! card bytes.vcf: the file is not valid UTF-8 text; left as it is"),
            QStringLiteral("! card old.vcf: vCard version 2.1 is not supported (3.0 and 4.0 are); left as it is"),
            QStringLiteral("+ card Anna Berg")}));
    QCOMPARE(readDirectoryFile(kFile).size(), 1);
    QCOMPARE(cardFiles(kVdir).size(), 4);
}

void TestSync::aCardThatFailsToBeReadStopsTheSyncBeforeAnything_data()
{
    QTest::addColumn<int>("cards");
    QTest::newRow("one card") << 1;
    QTest::newRow("many cards") << 1500;
}

void TestSync::aCardThatFailsToBeReadStopsTheSyncBeforeAnything()
{
    QFETCH(int, cards);
    for (int n = 0; n < cards; ++n)
        writeCard(QStringLiteral("card-%1.vcf").arg(n, 4, 10, QLatin1Char('0')),
            QStringLiteral("BEGIN:VCARD\nVERSION:3.0\nFN:Given%1 Family\nEND:VCARD\n").arg(n).toUtf8());
    QDir().mkpath(kVdir + QStringLiteral("/.telkaro"));
    const QMap<QString, QByteArray> before = snapshot();
    FaultScope faults;
    // No directory file and no state yet: the reads are the cards', two each.
    faults::injectHost(HostCall::Read, EIO, cards);

    const SyncRun run = runSync();
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QStringList());
    QCOMPARE(run.err.size(), 1);
    const QRegularExpression stopped(QStringLiteral("^telkaro-tool: contacts/card-\\d{4}\\.vcf: %1$")
                                         .arg(QRegularExpression::escape(io::errorText(io::codeForErrno(EIO)))));
    QVERIFY2(stopped.match(run.err.first()).hasMatch(), qPrintable(run.err.first()));
    QMap<QString, QByteArray> after = snapshot();
    after.remove(QStringLiteral("./contacts/.telkaro/lock"));
    QCOMPARE(after, before);
    QVERIFY(!QFile::exists(kFile));

    faults::clear();
    QCOMPARE(runSync().exitCode, 0);
    QCOMPARE(readDirectoryFile(kFile).size(), cards);
}

void TestSync::temporaryCardsOfAKilledSyncAreRemoved()
{
    writeCard(QStringLiteral("rich-1.vcf.Ab12Cd"), kRichCard); // ours, left by a kill
    writeCard(QStringLiteral("rich-1.vcf.orig"), kRichCard); // the user's
    writeCard(QStringLiteral("rich-1.vcf.Ab12Cd.txt"), kRichCard);
    QCOMPARE(runSync({QStringLiteral("--dry-run")}).exitCode, 0);
    QVERIFY(QFile::exists(kVdir + QStringLiteral("/rich-1.vcf.Ab12Cd")));
    QCOMPARE(runSync().exitCode, 0);
    QCOMPARE(QDir(kVdir).entryList(QDir::Files),
        QStringList({QStringLiteral("rich-1.vcf.Ab12Cd.txt"), QStringLiteral("rich-1.vcf.orig")}));
    QCOMPARE(readDirectoryFile(kFile).size(), 0);
}

void TestSync::aSyncStoppedAtAnyStepIsFinishedByTheNext_data()
{
    // Each sync below renames, in turn: two cards, the directory file, the state.
    QTest::addColumn<int>("failingRename");
    for (int step = 0; step < 4; ++step)
        QTest::addRow("rename %d fails", step) << step;
}

void TestSync::aSyncStoppedAtAnyStepIsFinishedByTheNext()
{
    QFETCH(int, failingRename);
    writeDirectoryFile(kFile,
        {entry(QStringLiteral("Anna"), QStringLiteral("Berg"), QStringLiteral("1")),
            entry(QStringLiteral("Carl"), QStringLiteral("Dahl"), QStringLiteral("2"))});
    syncTheRichCard();
    setField(0, Field::Phone1, QStringLiteral("11")); // a card to change
    QList<EntryRecord> records = readDirectoryFile(kFile);
    records.append(entry(QStringLiteral("Eva"), QStringLiteral("Falk"))); // a card to make
    writeDirectoryFile(kFile, records);
    writeCard(QStringLiteral("new.vcf"), "BEGIN:VCARD\nVERSION:3.0\nFN:Nina Nyberg\nEND:VCARD\n"); // an entry to add
    QByteArray changed = kRichCard;
    writeCard(QStringLiteral("rich-1.vcf"), changed.replace("+45 1111", "+45 1112")); // an entry to change

    faults::injectHost(HostCall::Rename, ENOSPC, failingRename);
    const SyncRun stopped = runSync();
    faults::clear();
    QCOMPARE(stopped.exitCode, 1);
    QVERIFY(stopped.err.join(QLatin1Char('\n')).contains(QLatin1String("Disk full")));

    QCOMPARE(runSync().exitCode, 0);
    const QStringList expected
        = {QStringLiteral("Anna/Berg/11//"), QStringLiteral("Carl/Dahl/2//"), QStringLiteral("Eva/Falk///"),
            QStringLiteral("Nina/Nyberg///"), QStringLiteral("Ole/Beck/+45 1112/+45 2222/met at the harbour, 2019")};
    QCOMPARE(entryValues(readDirectoryFile(kFile)), expected);
    QCOMPARE(cardValues(kVdir), expected);
    QCOMPARE(runSync().out, QStringList({summary(0, 0, 0, 0, 0, 0, 0)}));
}

void TestSync::aVdirOfAnotherFileIsRefused()
{
    writeDirectoryFile(kFile, {entry(QStringLiteral("Anna"), QStringLiteral("Berg"))});
    QCOMPARE(runSync().exitCode, 0);
    QVERIFY(QFile::rename(kFile, QStringLiteral("other.tkr")));
    writeDirectoryFile(kFile, {entry(QStringLiteral("Bo"), QStringLiteral("Lund"))});
    QCOMPARE(runSync().exitCode, 0); // the same name is the same file

    const ToolRun run = runToolHere({QStringLiteral("sync"), QStringLiteral("other.tkr"), kVdir});
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.err.contains("last kept in step with"));
    QCOMPARE(cardValues(kVdir), QStringList({QStringLiteral("Bo/Lund///")}));
}

void TestSync::aConflictSettles_data()
{
    QTest::addColumn<bool>("cardDeleted");
    QTest::newRow("changed on both sides") << false;
    QTest::newRow("changed in the file, its card deleted") << true;
}

void TestSync::aConflictSettles()
{
    QFETCH(bool, cardDeleted);
    writeDirectoryFile(kFile,
        {entry(QStringLiteral("Anna"), QStringLiteral("Berg"), QStringLiteral("555-1")),
            entry(QStringLiteral("Bo"), QStringLiteral("Ek"), QStringLiteral("555-2"))});
    QCOMPARE(runSync().exitCode, 0);
    const QString bo = cardNamed(kVdir, "FN:Bo Ek");
    QByteArray boCard = readCard(bo).replace("\r\n", "\n");
    boCard.replace("END:VCARD", "EMAIL:bo@example.org\nBDAY:1980-02-03\nEND:VCARD");
    writeCard(bo, boCard);
    QCOMPARE(runSync().out, QStringList({summary(0, 0, 0, 0, 0, 0, 0)}));

    const QString anna = cardNamed(kVdir, "FN:Anna Berg");
    setField(0, Field::Phone1, QStringLiteral("555-9"));
    if (cardDeleted) {
        QVERIFY(QFile::remove(kVdir + QLatin1Char('/') + anna));
    } else {
        QByteArray annaCard = readCard(anna).replace("\r\n", "\n");
        writeCard(anna, annaCard.replace(":555-1\n", ":555-7\n"));
    }
    const SyncRun conflict = runSync();
    QCOMPARE(conflict.exitCode, 0);
    QVERIFY(conflict.out.first().startsWith(QLatin1String("! conflict Anna Berg")));
    QCOMPARE(cardValues(kVdir), entryValues(readDirectoryFile(kFile)));

    checkIdleRounds(3);
    QCOMPARE(readCard(bo), cardText(boCard));
}

void TestSync::manyConflictsSettleInOneSync()
{
    constexpr int kEntries = 8000;
    constexpr int kConflicts = 43;
    QList<EntryRecord> records;
    for (int n = 0; n < kEntries; ++n)
        records.append(entry(QStringLiteral("N%1").arg(n), QStringLiteral("Many"), QString::number(n)));
    writeDirectoryFile(kFile, records);
    QCOMPARE(runSync().exitCode, 0);

    QHash<QByteArray, QString> cardOf; // by FN
    const QMap<QString, QByteArray> cards = cardFiles(kVdir);
    for (auto it = cards.cbegin(); it != cards.cend(); ++it) {
        const qsizetype fn = it.value().indexOf("FN:");
        cardOf.insert(it.value().mid(fn, it.value().indexOf('\r', fn) - fn), it.key());
    }
    QRandomGenerator random(43);
    for (int k = 0; k < kConflicts; ++k) {
        const int n = random.bounded(kEntries);
        if (records[n].text(Field::Phone2) == QLatin1String("file"))
            continue;
        records[n].setText(Field::Phone2, QStringLiteral("file"));
        const QString card = cardOf.value("FN:N" + QByteArray::number(n) + " Many");
        if (k % 2) {
            QVERIFY(QFile::remove(kVdir + QLatin1Char('/') + card));
        } else {
            QByteArray bytes = readCard(card).replace("\r\n", "\n");
            writeCard(card, bytes.replace("END:VCARD", "NOTE:card\nEND:VCARD"));
        }
    }
    writeDirectoryFile(kFile, records);
    const SyncRun conflicts = runSync();
    QCOMPARE(conflicts.exitCode, 0);
    QVERIFY(conflicts.out.filter(QStringLiteral("! conflict")).size() > kConflicts * 9 / 10);
    QCOMPARE(cardValues(kVdir), entryValues(readDirectoryFile(kFile)));
    checkIdleRounds(5);
}

void TestSync::aNameEditKeepsTheOtherNameAsTheCardSpellsIt_data()
{
    QTest::addColumn<QByteArray>("names"); // N and FN of the card
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("expected"); // N and FN afterwards

    const int surname = int(Field::Surname);
    const int name = int(Field::Name);
    QTest::newRow("Arabic given name, Turkish surname changed")
        << QByteArray("N:Y\xc4\xb1lmaz;\xd9\x85\xd8\xad\xd9\x85\xd8\xaf;;;\nFN:\xd9\x85\xd8\xad\xd9\x85\xd8\xaf "
                      "Y\xc4\xb1lmaz\n")
        << surname << QStringLiteral("Yilmaz-Neu")
        << QByteArray("N:Yilmaz-Neu;\xd9\x85\xd8\xad\xd9\x85\xd8\xaf;;;\nFN:\xd9\x85\xd8\xad\xd9\x85\xd8\xaf "
                      "Yilmaz-Neu\n");
    QTest::newRow("Turkish surname kept, Arabic given name changed")
        << QByteArray("N:Y\xc4\xb1lmaz;\xd9\x85\xd8\xad\xd9\x85\xd8\xaf;;;\nFN:\xd9\x85\xd8\xad\xd9\x85\xd8\xaf "
                      "Y\xc4\xb1lmaz\n")
        << name << QStringLiteral("Mehmet") << QByteArray("N:Y\xc4\xb1lmaz;Mehmet;;;\nFN:Mehmet Y\xc4\xb1lmaz\n");
    QTest::newRow("Cyrillic") << QByteArray(
        "N:\xd0\x9f\xd0\xb5\xd1\x82\xd1\x80\xd0\xbe\xd0\xb2;\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd;;;\n"
        "FN:\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd \xd0\x9f\xd0\xb5\xd1\x82\xd1\x80\xd0\xbe\xd0\xb2\n")
                              << name << QStringLiteral("Vanya")
                              << QByteArray("N:\xd0\x9f\xd0\xb5\xd1\x82\xd1\x80\xd0\xbe\xd0\xb2;Vanya;;;\n"
                                            "FN:Vanya \xd0\x9f\xd0\xb5\xd1\x82\xd1\x80\xd0\xbe\xd0\xb2\n");
    QTest::newRow("Greek, with the other parts of N and a title in FN")
        << QByteArray(
               "N:\xce\xa0\xce\xb1\xcf\x80\xce\xac\xcf\x82;\xce\x93\xce\xb9\xcf\x8e\xcf\x81\xce\xb3\xce\xbf\xcf\x82;;"
               "Dr.;\nFN:Dr. \xce\x93\xce\xb9\xcf\x8e\xcf\x81\xce\xb3\xce\xbf\xcf\x82 "
               "\xce\xa0\xce\xb1\xcf\x80\xce\xac\xcf\x82\n")
        << surname << QStringLiteral("Papadakis")
        << QByteArray("N:Papadakis;\xce\x93\xce\xb9\xcf\x8e\xcf\x81\xce\xb3\xce\xbf\xcf\x82;;Dr.;\n"
                      "FN:Dr. \xce\x93\xce\xb9\xcf\x8e\xcf\x81\xce\xb3\xce\xbf\xcf\x82 Papadakis\n");
    QTest::newRow("CJK, family name first in FN")
        << QByteArray("N:\xe7\x8e\x8b;\xe5\xb0\x8f\xe6\x98\x8e;;;\nFN:\xe7\x8e\x8b\xe5\xb0\x8f\xe6\x98\x8e\n") << name
        << QStringLiteral("Ming") << QByteArray("N:\xe7\x8e\x8b;Ming;;;\nFN:\xe7\x8e\x8bMing\n");
    QTest::newRow("Polish, the given name kept")
        << QByteArray("N:Wa\xc5\x82\xc4\x99sa;\xc5\x81ukasz;;;\nFN:\xc5\x81ukasz Wa\xc5\x82\xc4\x99sa\n") << surname
        << QStringLiteral("Nowak") << QByteArray("N:Nowak;\xc5\x81ukasz;;;\nFN:\xc5\x81ukasz Nowak\n");
    QTest::newRow("names from FN only") << QByteArray("FN:\xc5\x81ukasz Wa\xc5\x82\xc4\x99sa\n") << name
                                        << QStringLiteral("Lech")
                                        << QByteArray("FN:Lech Wa\xc5\x82\xc4\x99sa\nN:Wa\xc5\x82\xc4\x99sa;Lech;;;\n");
}

void TestSync::aNameEditKeepsTheOtherNameAsTheCardSpellsIt()
{
    QFETCH(QByteArray, names);
    QFETCH(int, field);
    QFETCH(QString, value);
    QFETCH(QByteArray, expected);
    const QByteArray card = "BEGIN:VCARD\nVERSION:3.0\nUID:n-1\n" + names + "TEL:+90 1\nEND:VCARD\n";
    writeCard(QStringLiteral("n-1.vcf"), card);
    QCOMPARE(runSync().exitCode, 0);
    setField(0, Field(field), value);

    QCOMPARE(runSync().exitCode, 0);
    const QByteArray written = readCard(QStringLiteral("n-1.vcf"));
    QByteArray wanted = card;
    if (names.startsWith("FN:") && expected.contains("\nN:")) // a card without N gets one before its end
        wanted.replace(names, expected.first(expected.indexOf("\nN:") + 1))
            .replace("END:VCARD", expected.sliced(expected.indexOf("\nN:") + 1) + "END:VCARD");
    else
        wanted.replace(names, expected);
    QCOMPARE(QString::fromUtf8(written), QString::fromUtf8(cardText(wanted)));
    QCOMPARE(runSync().out, QStringList({summary(0, 0, 0, 0, 0, 0, 0)}));
}

void TestSync::aFreshStartPairsEntriesAndCardsThatDiffer()
{
    writeDirectoryFile(kFile,
        {entry(QStringLiteral("Anna"), QStringLiteral("Berg"), QStringLiteral("555-1")),
            entry(QStringLiteral("Bo"), QStringLiteral("Ek"), QStringLiteral("555-2")),
            entry(QStringLiteral("Carl"), QStringLiteral("Dahl"), QStringLiteral("555-3"))});
    syncTheRichCard();
    // Both sides change after the last sync, then its state is removed.
    setField(0, Field::Phone1, QStringLiteral("555-11"));
    const QString anna = cardNamed(kVdir, "FN:Anna Berg");
    const QString bo = cardNamed(kVdir, "FN:Bo Ek");
    QByteArray boCard = readCard(bo);
    writeCard(bo, boCard.replace("\r\n", "\n").replace(":555-2\n", ":555-22\n"));
    const QMap<QString, QByteArray> unpaired = {{anna, readCard(anna)}, {bo, readCard(bo)}};
    QVERIFY(QDir(kVdir + QStringLiteral("/.telkaro")).removeRecursively());

    const SyncRun run = runSync();
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(summaryOf(run), summary(0, 2, 0, 0, 0, 0, 0));
    const QString paired = QStringLiteral(
        " (an entry and a card that differ, taken for one contact; the card's old version is in the trash)");
    QCOMPARE(changes(run),
        QStringList(
            {QStringLiteral("~ card Anna Berg: PHONE1") + paired, QStringLiteral("~ card Bo Ek: PHONE1") + paired}));
    QCOMPARE(readDirectoryFile(kFile).size(), 4);
    QCOMPARE(cardFiles(kVdir).size(), 4);
    QCOMPARE(cardValues(kVdir), entryValues(readDirectoryFile(kFile)));
    QCOMPARE(cardFiles(kVdir + QStringLiteral("/.telkaro/trash")), unpaired);
    checkIdleRounds(1);
}

void TestSync::aStoppedSyncTellsOnlyWhatItDid_data()
{
    // The sync below renames, in turn: its journal, the cards of Anna and
    // Eva, Carl's card into the trash, the directory file, the state.
    QTest::addColumn<HostFault>("fault");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("linesTold");
    QTest::addColumn<bool>("fileReplaced");
    const QString denied = QStringLiteral("File access denied");
    const QString full = QStringLiteral("Disk full");
    QTest::newRow("read-only vdir") << failing(HostCall::Open, EROFS) << denied << 0 << false;
    QTest::newRow("disk full at the first card") << writesStoppingAfter(0) << full << 0 << false;
    QTest::newRow("read-only at the journal") << failing(HostCall::Rename, EROFS) << denied << 0 << false;
    QTest::newRow("read-only at the first card") << failing(HostCall::Rename, EROFS, 1) << denied << 0 << false;
    QTest::newRow("read-only at the second card") << failing(HostCall::Rename, EROFS, 2) << denied << 1 << false;
    QTest::newRow("read-only trash") << failing(HostCall::Rename, EROFS, 3) << denied << 2 << false;
    QTest::newRow("disk full at the file") << failing(HostCall::Rename, ENOSPC, 4) << full << 3 << false;
    QTest::newRow("disk full at the state") << failing(HostCall::Rename, ENOSPC, 5) << full << 4 << true;
}

void TestSync::aStoppedSyncTellsOnlyWhatItDid()
{
    QFETCH(HostFault, fault);
    QFETCH(QString, error);
    QFETCH(int, linesTold);
    QFETCH(bool, fileReplaced);
    changeBothSidesAfterAFirstSync();
    const QMap<QString, QByteArray> before = snapshot();
    const QStringList planned = changes(runSync({QStringLiteral("--dry-run")}));
    // In the order told, which is not the order done: Carl's trashing comes after both cards.
    QCOMPARE(planned,
        QStringList({QStringLiteral("~ card Anna Berg: PHONE1"), QStringLiteral("- card Carl Dahl"),
            QStringLiteral("+ card Eva Falk"), QStringLiteral("+ entry Nina Nyberg")}));
    const QList<int> doneOrder = {0, 2, 1, 3};

    fault.arm();
    const SyncRun stopped = runSync();
    faults::clear();
    QCOMPARE(stopped.exitCode, 1);
    QVERIFY2(stopped.err.size() == 1, qPrintable(stopped.err.join(QLatin1Char('\n'))));
    QVERIFY2(stopped.err.first().endsWith(QLatin1String(": ") + error), qPrintable(stopped.err.first()));
    QStringList done;
    for (int i = 0; i < linesTold; ++i)
        done.append(planned.at(doneOrder.at(i)));
    std::sort(done.begin(), done.end(),
        [&](const QString &a, const QString &b) { return planned.indexOf(a) < planned.indexOf(b); });
    QCOMPARE(stopped.out, done); // no summary: the sync did not end
    QCOMPARE(
        snapshot().value(QStringLiteral("./") + kFile) == before.value(QStringLiteral("./") + kFile), !fileReplaced);

    // The next sync does the rest, and tells that.
    const SyncRun rest = runSync();
    QCOMPARE(rest.exitCode, 0);
    QStringList told = done + changes(rest);
    QStringList all = planned;
    told.sort();
    all.sort();
    QCOMPARE(told, all);
    QCOMPARE(entryValues(readDirectoryFile(kFile)), cardValues(kVdir));
}

void TestSync::aFileThatIsNoCardIsNamedAndTheRestSynced()
{
    const QByteArray card = cardText("BEGIN:VCARD\nVERSION:3.0\nFN:Bo Lund\nEND:VCARD\n");
    writeCard(QStringLiteral("nina.vcf"), "BEGIN:VCARD\nVERSION:3.0\nFN:Nina Nyberg\nEND:VCARD\n");
    const QByteArray folder = QFile::encodeName(kVdir) + '/';
    for (const QByteArray &name :
        {QByteArray("a\nb.vcf"), QByteArray("tab\t.vcf"), QByteArray("cr\r.vcf"), QByteArray("\xff\xfe.vcf")}) {
        const int fd = ::open(folder + name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, card.constData(), card.size()), ssize_t(card.size()));
        ::close(fd);
    }
    QCOMPARE(::mkfifo(folder + "pipe.vcf", 0644), 0); // read, it would block the sync for ever
    QCOMPARE(::symlink("/dev/zero", folder + "zero.vcf"), 0); // read, it would never end
    QCOMPARE(::symlink("nina.vcf", folder + "link.vcf"), 0); // read, Nina would be there twice
    QVERIFY(QDir().mkdir(kVdir + QStringLiteral("/folder.vcf")));
    const QStringList expected = {QStringLiteral("! card \\xff\\xfe.vcf: its name is not UTF-8; left as it is"),
        QStringLiteral("! card a\\nb.vcf: a control character in its name; left as it is"),
        QStringLiteral("! card cr\\r.vcf: a control character in its name; left as it is"),
        QStringLiteral("! card folder.vcf: a folder, not a file; left as it is"),
        QStringLiteral("! card link.vcf: a link, not a file; left as it is"),
        QStringLiteral("! card pipe.vcf: a FIFO, not a file; left as it is"),
        QStringLiteral("! card tab\\t.vcf: a control character in its name; left as it is"),
        QStringLiteral("! card zero.vcf: a device, not a file; left as it is")};

    const SyncRun run = runSync();
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(changes(run), expected + QStringList({QStringLiteral("+ entry Nina Nyberg")}));
    QCOMPARE(summaryOf(run), summary(0, 0, 0, 1, 0, 0, 0));
    QCOMPARE(entryValues(readDirectoryFile(kFile)), QStringList({QStringLiteral("Nina/Nyberg///")}));
    const SyncRun again = runSync();
    QCOMPARE(changes(again), expected); // named at every sync, never forgotten
    QCOMPARE(summaryOf(again), summary(0, 0, 0, 0, 0, 0, 0));
    QCOMPARE(::unlink(folder + "\xff\xfe.vcf"), 0); // Qt's removal of the folder cannot name it
}

void TestSync::aTrashedCardComesBackWhole()
{
    writeDirectoryFile(kFile, {entry(QStringLiteral("Anna"), QStringLiteral("Berg"))});
    syncTheRichCard();
    setField(1, Field::Name, QString());
    setField(1, Field::Surname, QString());
    QCOMPARE(changes(runSync()), QStringList({QStringLiteral("- card Ole Beck")}));
    const QString trashed = kVdir + QStringLiteral("/.telkaro/trash/rich-1.vcf");
    QVERIFY(QFile::exists(trashed));
    const QStringList restore = {QStringLiteral("--restore"), QStringLiteral("rich-1.vcf")};
    const QStringList expected
        = {QStringLiteral("+ card rich-1.vcf back from the trash"), QStringLiteral("+ entry Ole Beck")};

    const QMap<QString, QByteArray> before = snapshot();
    const SyncRun dry = runSync(restore + QStringList{QStringLiteral("--dry-run")});
    QCOMPARE(dry.exitCode, 0);
    QCOMPARE(changes(dry), expected);
    QCOMPARE(snapshot(), before);

    const SyncRun run = runSync(restore);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(changes(run), expected);
    QCOMPARE(summaryOf(run), summary(0, 0, 0, 1, 0, 0, 0));
    QCOMPARE(readCard(QStringLiteral("rich-1.vcf")), cardText(kRichCard)); // EMAIL, ADR, PHOTO and all
    QVERIFY(!QFile::exists(trashed));
    QCOMPARE(entryValues(readDirectoryFile(kFile)),
        QStringList(
            {QStringLiteral("Anna/Berg///"), QStringLiteral("Ole/Beck/+45 1111/+45 2222/met at the harbour, 2019")}));
    QCOMPARE(runSync().out, QStringList({summary(0, 0, 0, 0, 0, 0, 0)}));
}

void TestSync::aRestoreThatCannotBeIsRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("error");
    QTest::newRow("not in the trash") << QStringLiteral("nobody.vcf")
                                      << QStringLiteral("contacts/.telkaro/trash/nobody.vcf: File not found");
    QTest::newRow("in the vdir already") << QStringLiteral(
        "rich-1.vcf") << QStringLiteral("contacts/rich-1.vcf: a card of this name is in the vdir; nothing was changed");
    QTest::newRow("outside the trash") << QStringLiteral("../rich-1.vcf")
                                       << QStringLiteral("contacts/.telkaro/trash/../rich-1.vcf: Invalid filename");
}

void TestSync::aRestoreThatCannotBeIsRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, error);
    writeDirectoryFile(kFile, {entry(QStringLiteral("Anna"), QStringLiteral("Berg"))});
    syncTheRichCard();
    QVERIFY(QFile::copy(kVdir + QStringLiteral("/rich-1.vcf"), kVdir + QStringLiteral("/.telkaro/trash/rich-1.vcf")));
    const QMap<QString, QByteArray> before = snapshot();

    const SyncRun run = runSync({QStringLiteral("--restore"), name});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QStringList());
    QCOMPARE(run.err, QStringList({QStringLiteral("telkaro-tool: ") + error}));
    QCOMPARE(snapshot(), before);
}

void TestSync::theTrashKeepsACardThirtyDays()
{
    writeDirectoryFile(kFile, {entry(QStringLiteral("Anna"), QStringLiteral("Berg"))});
    syncTheRichCard();
    const QString trash = kVdir + QStringLiteral("/.telkaro/trash/");
    const QDateTime now = QDateTime::currentDateTime();
    const auto trashedAgo = [&](const QString &name, int days) {
        QFile file(trash + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(cardText("BEGIN:VCARD\nVERSION:3.0\nFN:Old Card\nEND:VCARD\n"));
        QVERIFY(file.flush());
        QVERIFY(file.setFileTime(now.addDays(-days), QFileDevice::FileModificationTime));
    };
    trashedAgo(QStringLiteral("gone.vcf"), 31);
    trashedAgo(QStringLiteral("kept.vcf"), 29);
    // A card last changed long ago is kept for thirty days from its trashing.
    QFile rich(kVdir + QStringLiteral("/rich-1.vcf"));
    QVERIFY(rich.open(QIODevice::ReadWrite));
    QVERIFY(rich.setFileTime(now.addDays(-60), QFileDevice::FileModificationTime));
    rich.close();
    QCOMPARE(runSync({QStringLiteral("--dry-run")}).exitCode, 0);
    QVERIFY(QFile::exists(trash + QStringLiteral("gone.vcf")));
    setField(1, Field::Name, QString());
    setField(1, Field::Surname, QString());

    QCOMPARE(changes(runSync()), QStringList({QStringLiteral("- card Ole Beck")}));
    QCOMPARE(QDir(trash).entryList(QDir::Files, QDir::Name),
        QStringList({QStringLiteral("kept.vcf"), QStringLiteral("rich-1.vcf")}));
}

void TestSync::aStateOfTheFirstFormatIsTakenOver()
{
    writeDirectoryFile(kFile, {entry(QStringLiteral("Anna"), QStringLiteral("Berg"))});
    syncTheRichCard();
    writeFormerState();
    const QString anna = cardNamed(kVdir, "FN:Anna Berg");
    const QByteArray rich = readCard(QStringLiteral("rich-1.vcf"));
    setField(0, Field::Phone1, QStringLiteral("+46 8 123"));
    QVERIFY(QFile::remove(kVdir + QStringLiteral("/rich-1.vcf")));

    const SyncRun run = runSync();
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QStringList());
    QCOMPARE(
        changes(run), QStringList({QStringLiteral("~ card Anna Berg: PHONE1"), QStringLiteral("- entry Ole Beck")}));
    QCOMPARE(namesOf(readDirectoryFile(kFile)), QStringList({QStringLiteral("Anna/Berg"), QStringLiteral("/")}));
    QCOMPARE(cardValues(kVdir), QStringList({QStringLiteral("Anna/Berg/+46 8 123//")}));
    QVERIFY(readCard(anna).contains("TEL;TYPE=home,voice:+46 8 123"));
    // The copy the old state held goes to the trash: the card whole.
    QCOMPARE(cardFiles(kVdir + QStringLiteral("/.telkaro/trash")).value(QStringLiteral("rich-1.vcf")), rich);
    QFile state(kVdir + QStringLiteral("/.telkaro/state"));
    QVERIFY(state.open(QIODevice::ReadOnly));
    QVERIFY(state.readLine().startsWith("telkaro-sync 3\t"));
    QVERIFY(QFile::exists(kVdir + QStringLiteral("/.telkaro/synced/") + anna));
    checkIdleRounds(2);
}

void TestSync::aStateOfTheSecondFormatIsTakenOver()
{
    writeDirectoryFile(kFile,
        {entry(QStringLiteral("Anna"), QStringLiteral("Berg")), entry(QStringLiteral("Carl"), QStringLiteral("Dahl"))});
    syncTheRichCard();
    writeSecondFormatState();
    setField(0, Field::Phone1, QStringLiteral("11"));

    const SyncRun run = runSync();
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(changes(run), QStringList({QStringLiteral("~ card Anna Berg: PHONE1")}));
    QCOMPARE(cardValues(kVdir), entryValues(readDirectoryFile(kFile)));
    QVERIFY(fileBytes(statePath()).startsWith("telkaro-sync 3\t"));
    checkIdleRounds(2);
}

// A sync of the version before this one, stopped, is finished by this one.
void TestSync::aJournalOfTheFirstFormatIsLearntFrom()
{
    stopASyncAtItsState();
    writeWholeJournal();
    writeSecondFormatState();

    const SyncRun rest = runSync();
    QCOMPARE(rest.exitCode, 0);
    QCOMPARE(changes(rest), QStringList());
    QCOMPARE(entryValues(readDirectoryFile(kFile)), kAfterTheStop);
    QCOMPARE(cardValues(kVdir), kAfterTheStop);
    QVERIFY(!QFile::exists(journalPath()));
    checkIdleRounds(1);
}

// Killed after its state is in place, before its journal is removed: the
// journal tells of a state older than the one there, and nothing is learnt.
void TestSync::aJournalWhoseSyncSavedItsStateIsLetGo()
{
    stopASyncAtItsState();
    const QByteArray journal = fileBytes(journalPath());
    QCOMPARE(runSync().exitCode, 0);
    QCOMPARE(entryValues(readDirectoryFile(kFile)), kAfterTheStop);
    const QMap<QString, QByteArray> settled = snapshot();
    putBytes(journalPath(), journal);

    const SyncRun run = runSync();
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(changes(run), QStringList());
    QCOMPARE(snapshot(), settled);
}

void TestSync::aStateThatMisstatesItsPairsIsRefused_data()
{
    QTest::addColumn<int>("pairsKept");
    QTest::addColumn<QByteArray>("count");
    QTest::addColumn<bool>("lastTwice");
    QTest::newRow("cut after a pair's line") << 2 << QByteArray("3") << false;
    QTest::newRow("a count above the pairs") << 3 << QByteArray("4") << false;
    QTest::newRow("a count below the pairs") << 3 << QByteArray("2") << false;
    QTest::newRow("a negative count") << 3 << QByteArray("-3") << false;
    QTest::newRow("a card named twice") << 3 << QByteArray("4") << true;
}

// A state that lost its last pairs would leave their cards and entries to be
// paired afresh, and a card edited since would take its entry's old values;
// one that names a card twice would find one of the two pairs' card gone.
void TestSync::aStateThatMisstatesItsPairsIsRefused()
{
    QFETCH(int, pairsKept);
    QFETCH(QByteArray, count);
    QFETCH(bool, lastTwice);
    writeDirectoryFile(kFile,
        {entry(QStringLiteral("Anna"), QStringLiteral("Berg"), QStringLiteral("1")),
            entry(QStringLiteral("Bo"), QStringLiteral("Ek"), QStringLiteral("2")),
            entry(QStringLiteral("Carl"), QStringLiteral("Dahl"), QStringLiteral("3"))});
    QCOMPARE(runSync().exitCode, 0);
    const QList<QByteArray> lines = fileBytes(statePath()).split('\n');
    QList<QByteArray> header = lines[0].split('\t');
    QCOMPARE(header.value(2), QByteArray("3"));
    header[2] = count;
    QList<QByteArray> kept = lines.mid(1, 1 + pairsKept);
    if (lastTwice)
        kept.append(kept.last());
    putBytes(statePath(), header.join('\t') + '\n' + kept.join('\n') + '\n');
    const QString carl = cardNamed(kVdir, "FN:Carl Dahl");
    writeCard(carl, readCard(carl).replace("\r\n", "\n").replace(":3\n", ":33\n"));
    const QMap<QString, QByteArray> before = snapshot();

    const SyncRun run = runSync();
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, QStringList({QStringLiteral("telkaro-tool: %1: the file is damaged").arg(statePath())}));
    QCOMPARE(snapshot(), before);
}

// A first sync of another file, stopped, leaves only its journal: learnt from,
// it would take this file's entries for that one's, edited.
void TestSync::aJournalOfAnotherFileIsRefused()
{
    writeDirectoryFile(QStringLiteral("other.tkr"),
        {entry(QStringLiteral("Anna"), QStringLiteral("Berg")), entry(QStringLiteral("Carl"), QStringLiteral("Dahl"))});
    failing(HostCall::Rename, ENOSPC, 2).arm(); // the journal and a card
    QCOMPARE(runToolHere({QStringLiteral("sync"), QStringLiteral("other.tkr"), kVdir}).exitCode, 1);
    faults::clear();
    QVERIFY(QFile::exists(journalPath()));
    QCOMPARE(cardValues(kVdir), QStringList({QStringLiteral("Anna/Berg///")}));
    writeDirectoryFile(kFile,
        {entry(QStringLiteral("Bo"), QStringLiteral("Ek")), entry(QStringLiteral("Eva"), QStringLiteral("Falk"))});
    const QMap<QString, QByteArray> before = snapshot();

    const SyncRun run = runSync();
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err.size(), 1);
    QVERIFY(run.err.first().contains(QStringLiteral("last kept in step with %1, not with this file")
                                         .arg(QFileInfo(QStringLiteral("other.tkr")).absoluteFilePath())));
    QCOMPARE(snapshot(), before);
}

// A sync stopped after its state, before it kept the cards it wrote, leaves
// the version before each kept; the card deleted next must not go to the
// trash with the values it had before.
void TestSync::aCardDeletedBeforeItWasKeptGoesToTheTrashAsWritten()
{
    writeDirectoryFile(kFile, {entry(QStringLiteral("Anna"), QStringLiteral("Berg"), QStringLiteral("555-1"))});
    QCOMPARE(runSync().exitCode, 0);
    const QString anna = cardNamed(kVdir, "FN:Anna Berg");
    writeCard(anna, readCard(anna).replace("\r\n", "\n").replace("END:VCARD", "EMAIL:anna@example.org\nEND:VCARD"));
    QCOMPARE(runSync().exitCode, 0);
    setField(0, Field::Phone1, QStringLiteral("555-2"));
    failing(HostCall::Link, ENOSPC, 2).arm(); // the journal and the state get their names, the card is not kept
    QCOMPARE(runSync().exitCode, 1);
    faults::clear();
    QVERIFY(!QFile::exists(journalPath()));
    const QByteArray written = readCard(anna);
    QVERIFY(written.contains(":555-2\r\n"));
    QVERIFY(fileBytes(kVdir + QStringLiteral("/.telkaro/synced/") + anna).contains(":555-1\r\n"));
    QVERIFY(QFile::remove(kVdir + QLatin1Char('/') + anna));

    const SyncRun run = runSync();
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(changes(run), QStringList({QStringLiteral("- entry Anna Berg")}));
    QCOMPARE(cardFiles(kVdir + QStringLiteral("/.telkaro/trash")), (QMap<QString, QByteArray>{{anna, written}}));
}

void TestSync::aStateFolderThatIsALinkIsRefused_data()
{
    QTest::addColumn<QString>("linked");
    QTest::newRow("the state folder") << QStringLiteral("/.telkaro");
    QTest::newRow("the trash") << QStringLiteral("/.telkaro/trash");
}

// A link planted in the vdir (a folder others may write to) in place of the
// sync's own folders would have it make its state and lock in the folder the
// link leads to, and empty that folder's old cards as its trash.
void TestSync::aStateFolderThatIsALinkIsRefused()
{
    QFETCH(QString, linked);
    writeDirectoryFile(kFile, {entry(QStringLiteral("Anna"), QStringLiteral("Berg"))});
    QVERIFY(QDir().mkpath(kVdir + QStringLiteral("/.telkaro")));
    QVERIFY(QDir().mkpath(QStringLiteral("outside/trash")));
    for (const QString &old : {QStringLiteral("outside/old.vcf"), QStringLiteral("outside/trash/old.vcf")}) {
        QFile card(old);
        QVERIFY(card.open(QIODevice::WriteOnly));
        card.write(cardText("BEGIN:VCARD\nVERSION:3.0\nFN:Old Card\nEND:VCARD\n"));
        QVERIFY(card.setFileTime(QDateTime::currentDateTime().addDays(-60), QFileDevice::FileModificationTime));
    }
    QDir(kVdir + linked).removeRecursively();
    QVERIFY(QFile::link(QDir(QStringLiteral("outside")).absolutePath(), kVdir + linked));
    const QMap<QString, QByteArray> before = snapshot();

    const SyncRun run = runSync();
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, QStringList({QStringLiteral("telkaro-tool: contacts: File access denied")}));
    QCOMPARE(snapshot(), before);
    QCOMPARE(QDir(QStringLiteral("outside")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList({QStringLiteral("old.vcf"), QStringLiteral("trash")}));
    QVERIFY(QFileInfo(kVdir + linked).isSymLink());
}

QTEST_GUILESS_MAIN(TestSync)
#include "test_sync.moc"
