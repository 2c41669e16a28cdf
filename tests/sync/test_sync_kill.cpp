/*
 * Kills the sync at random moments, with edits to the directory file and the cards between the
 * runs, and checks that no contact is lost or doubled. Edits makes each change on disk and in its
 * own model of the expected contacts at once. After every series of kills one sync runs to its
 * end; then file and cards must both equal the model, nothing half-done may remain, and one more
 * sync must find no work. A contact is edited only once in a series, so the expected result is the
 * same wherever the kills fell.
 */
#include "SyncFixture.h"
#include "core/Compaction.h"
#include "support/RecordFixture.h"
#include "support/TempWorkDir.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSet>
#include <QtTest>

using namespace telkaro;
using namespace telkaro::testing;

namespace {

const QString kFile = QStringLiteral("people.tkr");
const QString kVdir = QStringLiteral("vdir");
// A round of edits uses up seven contacts, four in the file and three among the cards, so a series
// of five takes at most 35 of about 340 and the picks do not run dry. Each round also removes two
// contacts and adds two, which keeps the total steady.
constexpr int kPeople = 300;
constexpr int kCards = 40;
constexpr int kSeries = 10;
constexpr int kKillsPerSeries = 5;

QStringList syncArguments() { return {QStringLiteral("sync"), kFile, kVdir}; }

// Returns the report of a sync that ended with exit code 0. A timeout, a crash or any other code
// gives a text starting with "failed", which the caller looks for.
QByteArray runToEnd()
{
    QProcess process;
    process.start(QStringLiteral(TELKARO_TOOL_PATH), syncArguments());
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return "failed: " + process.readAllStandardError();
    return process.readAllStandardOutput();
}

// Starts a sync and sends it SIGKILL after `delayMs` unless it ended before;
// true when it was killed. `tookMs` is how long a sync that ended by itself took.
bool runAndKill(int delayMs, int &tookMs)
{
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral(TELKARO_TOOL_PATH), syncArguments());
    if (!process.waitForStarted())
        return false;
    if (process.waitForFinished(delayMs)) {
        tookMs = int(timer.elapsed());
        return false;
    }
    // The sync may still end by itself just before the signal arrives. The exit status below then
    // says so, and the run is not counted as killed.
    process.kill();
    process.waitForFinished(60000);

    return process.exitStatus() == QProcess::CrashExit;
}

// The form in which the fixture lists contacts: P7 with phone e12-1 gives "P7/Kill/e12-1//".
QString valuesFor(const QString &name, const QString &phone) { return name + QStringLiteral("/Kill/") + phone + "//"; }

void replaceCard(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path); // as vdirsyncer writes: beside, then renamed
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    QVERIFY(file.commit());
}

// The surname is the same for all contacts, because nameOnCard() finds the end of the name by "
// Kill" at the end of the FN line.
QByteArray newCard(const QString &name, const QString &phone)
{
    return cardText("BEGIN:VCARD\nVERSION:3.0\nN:Kill;" + name.toUtf8() + ";;;\nFN:" + name.toUtf8()
        + " Kill\nTEL;TYPE=voice:" + phone.toUtf8() + "\nEMAIL:" + name.toUtf8() + "@example.org\nEND:VCARD\n");
}

// DONE's way: one record written over in place.
void overwriteRecord(qint64 recordNumber, const EntryRecord &record)
{
    // ReadWrite is needed although nothing is read: WriteOnly alone would cut the file to nothing,
    // and all other records with it.
    QFile file(kFile);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.seek(recordNumber * EntryRecord::kSize));
    QCOMPARE(file.write(record.raw(), EntryRecord::kSize), qint64(EntryRecord::kSize));
}

// The contacts as they must end up, and the edits that lead there. In one
// series of killed syncs each contact is edited on one side at most, so no
// edit meets another and the outcome does not depend on where a kill fell.
class Edits
{
public:
    explicit Edits(quint32 seed)
        : m_random(seed)
    {}

    void addExpected(const QString &name, const QString &phone) { m_expected.insert(name, valuesFor(name, phone)); }
    QStringList expected() const
    {
        // Sorted because it is compared, element by element, with lists that come sorted. A
        // doubled contact would make those longer and fail the comparison.
        QStringList values = m_expected.values();
        values.sort();
        return values;
    }
    // Call this only after a sync has run to its end. Cleared earlier, a contact could be edited
    // on both sides before they met, and that would be a conflict.
    void startSeries() { m_touched.clear(); }

    // Changes the phone of two entries, blanks a third and appends a new one. The round number
    // goes into the values, so round 12 writes e12-0 and e12-1 and adds E12, and no value comes
    // twice.
    void editFile(int round, bool compact)
    {
        QList<EntryRecord> records = readDirectoryFile(kFile);
        for (int k = 0; k < 3; ++k) {
            const int at = pickRecord(records);
            if (at < 0)
                return;
            EntryRecord record = records[at];
            const QString name = record.text(Field::Name);
            if (k == 2) {
                record.setText(Field::Name, QString()); // blanked
                m_expected.remove(name);
            } else {
                const QString phone = QStringLiteral("e%1-%2").arg(round).arg(k);
                record.setText(Field::Phone1, phone);
                addExpected(name, phone);
            }
            overwriteRecord(at, record);
        }
        const QString added = QStringLiteral("E%1").arg(round);
        // Read again, because the edits above went straight to disk: writing the older list back
        // would undo them.
        QList<EntryRecord> appended = readDirectoryFile(kFile);
        appended.append(entry(added, QStringLiteral("Kill"), QStringLiteral("1")));
        writeDirectoryFile(kFile, appended);
        addExpected(added, QStringLiteral("1"));
        // A killed sync may already have made a card for this entry, which editCards() must not
        // pick in the same series.
        m_touched.insert(added);
        // Comes last, so the file to be compacted already holds the blanked record and the
        // appended one.
        if (compact)
            compactDirectoryFile(kFile, QStringLiteral("quib.da1"));
    }

    // Changes one card, deletes another and adds a third. Both picks use the listing read at the
    // start, which still has the bytes of the deleted card to take its name from.
    void editCards(int round)
    {
        const QMap<QString, QByteArray> cards = cardFiles(kVdir);
        const QString changed = pickCard(cards);
        if (!changed.isEmpty()) {
            QByteArray card = cards.value(changed);
            // Finds the TEL line, then the first colon after it, so parameters such as TYPE=voice
            // stay. In round 12 "TEL;TYPE=voice:3" becomes "TEL;TYPE=voice:c12".
            const qsizetype tel = card.indexOf(':', card.indexOf("\r\nTEL")) + 1;
            const QString phone = QStringLiteral("c%1").arg(round);
            card.replace(tel, card.indexOf("\r\n", tel) - tel, phone.toUtf8());
            replaceCard(kVdir + QLatin1Char('/') + changed, card);
            addExpected(nameOnCard(card), phone);
        }
        const QString gone = pickCard(cards);
        if (!gone.isEmpty()) {
            QVERIFY(QFile::remove(kVdir + QLatin1Char('/') + gone));
            m_expected.remove(nameOnCard(cards.value(gone)));
        }
        // The first cards are C0 to C39, so round 12 adds C52 and no name is used twice.
        const QString added = QStringLiteral("C%1").arg(round + kCards);
        replaceCard(QStringLiteral("%1/%2.vcf").arg(kVdir, added), newCard(added, QStringLiteral("2")));
        addExpected(added, QStringLiteral("2"));
        m_touched.insert(added);
    }

private:
    static QString nameOnCard(const QByteArray &card)
    {
        // The 5 skips the line break and "FN:"; what stands before " Kill" is the name, so "FN:C41
        // Kill" gives C41.
        const qsizetype fn = card.indexOf("\r\nFN:") + 5;
        return QString::fromUtf8(card.mid(fn, card.indexOf(" Kill\r\n", fn) - fn));
    }

    // A named record of a contact not yet edited in this series; -1 when none is left.
    int pickRecord(const QList<EntryRecord> &records)
    {
        QList<int> free;
        for (int i = 0; i < records.size(); ++i) {
            const QString name = records[i].text(Field::Name);
            // After a killed sync a contact removed on the other side may still stand here; the
            // two sets keep it from being picked.
            if (!records[i].isNameless() && m_expected.contains(name) && !m_touched.contains(name))
                free.append(i);
        }
        if (free.isEmpty())
            return -1;
        const int at = free.at(m_random.bounded(int(free.size())));
        m_touched.insert(records[at].text(Field::Name));
        return at;
    }

    // The same choice among the cards, returning a file name, or an empty string when none is
    // left. The pick is marked as touched at once.
    QString pickCard(const QMap<QString, QByteArray> &cards)
    {
        QStringList free;
        for (auto it = cards.cbegin(); it != cards.cend(); ++it) {
            const QString name = nameOnCard(it.value());
            if (m_expected.contains(name) && !m_touched.contains(name))
                free.append(it.key());
        }
        if (free.isEmpty())
            return {};
        const QString card = free.at(m_random.bounded(int(free.size())));
        m_touched.insert(nameOnCard(cards.value(card)));
        return card;
    }

    // The seed is fixed, but the picks also depend on how far the killed syncs came, since that
    // decides which records and cards there are to choose from.
    QRandomGenerator m_random;
    QMap<QString, QString> m_expected;
    QSet<QString> m_touched; // in this series
};

} // namespace

class TestSyncKill : public QObject
{
    Q_OBJECT

private slots:
    void killedSyncsWithEditsBetweenThemLoseAndDoubleNothing();
};

// Starts with 300 contacts only in the file and 40 only among the cards, so the first syncs,
// killed as well, have to carry everything across.
void TestSyncKill::killedSyncsWithEditsBetweenThemLoseAndDoubleNothing()
{
    TempWorkDir dir;
    Edits edits(20261222);
    QList<EntryRecord> records;
    for (int n = 0; n < kPeople; ++n) {
        records.append(entry(QStringLiteral("P%1").arg(n), QStringLiteral("Kill"), QStringLiteral("0")));
        edits.addExpected(QStringLiteral("P%1").arg(n), QStringLiteral("0"));
    }
    writeDirectoryFile(kFile, records);
    QDir().mkpath(kVdir);
    for (int n = 0; n < kCards; ++n) {
        replaceCard(QStringLiteral("%1/C%2.vcf").arg(kVdir).arg(n), newCard(QStringLiteral("C%1").arg(n), "3"));
        edits.addExpected(QStringLiteral("C%1").arg(n), QStringLiteral("3"));
    }

    // A guess at how long a sync takes; every sync that ends before its kill tells better.
    int syncMs = 60;
    // Counts only syncs that the signal really ended; at least 25 of the 50 are needed for the
    // test to pass.
    int kills = 0;
    QRandomGenerator random(7);
    for (int series = 0; series < kSeries; ++series) {
        edits.startSeries();
        for (int k = 0; k < kKillsPerSeries; ++k) {
            if (series > 0 || k > 0) { // the first sync of all is killed too
                // Runs on through all series, so series 3 with k 2 is round 17, and the names and
                // phones made from it stay unique.
                const int round = series * kKillsPerSeries + k;
                edits.editFile(round, k == 2);
                edits.editCards(round);
            }
            // The delay reaches a fifth beyond the last known duration: with 60 ms it lies between
            // 0 and 72. The end of a sync is hit too, and some runs finish and correct the
            // estimate.
            if (runAndKill(random.bounded(syncMs + syncMs / 5 + 1), syncMs))
                ++kills;
        }
        const QByteArray finished = runToEnd();
        QVERIFY2(!finished.startsWith("failed"), finished.constData());
        QCOMPARE(entryValues(readDirectoryFile(kFile)), edits.expected());
        QCOMPARE(cardValues(kVdir), edits.expected());
        // Looks for leftovers of interrupted writes, files whose names go on after ".vcf". The
        // journal must be gone as well once a sync has finished.
        QCOMPARE(QDir(kVdir).entryList(QDir::Files).filter(QStringLiteral(".vcf.")), QStringList());
        QVERIFY(!QFile::exists(kVdir + QStringLiteral("/.telkaro/journal")));

        // The report alone could claim that nothing was done, so the state on disk is compared as
        // well.
        const QMap<QString, QByteArray> settled = snapshot();
        QVERIFY2(runToEnd().startsWith("people.tkr: cards 0 added, 0 changed, 0 to the trash; entries 0 added, 0 "
                                       "changed, 0 blanked; 0 conflicts"),
            qPrintable(QStringLiteral("series %1 left work undone").arg(series)));
        QCOMPARE(snapshot(), settled);
    }
    qInfo("%d of %d syncs killed, a sync taking about %d ms", kills, kSeries * kKillsPerSeries, syncMs);
    // Most kills must land inside a sync, or the test tried nothing.
    QVERIFY2(kills >= kSeries * kKillsPerSeries / 2, qPrintable(QStringLiteral("%1 kills inside a sync").arg(kills)));
}

QTEST_GUILESS_MAIN(TestSyncKill)
#include "test_sync_kill.moc"
