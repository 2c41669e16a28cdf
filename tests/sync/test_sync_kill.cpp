#include "SyncFixture.h"
#include "support/RecordFixture.h"
#include "support/TempWorkDir.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QThread>
#include <QtTest>

using namespace telkaro;
using namespace telkaro::testing;

namespace {

const QString kFile = QStringLiteral("people.tkr");
const QString kVdir = QStringLiteral("vdir");
constexpr int kPeople = 120;
constexpr int kRounds = 80;
constexpr int kChangesPerSide = 12;

QStringList syncArguments() { return {QStringLiteral("sync"), kFile, kVdir}; }

QByteArray runToEnd()
{
    QProcess process;
    process.start(QStringLiteral(TELKARO_TOOL_PATH), syncArguments());
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return "failed: " + process.readAllStandardError();
    return process.readAllStandardOutput();
}

// Starts a sync and kills it after `delayMs` unless it ended before; true
// when it was killed. `tookMs` is how long a sync that ended by itself took.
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
    process.kill();
    process.waitForFinished(60000);
    return process.exitStatus() == QProcess::CrashExit;
}

QString person(int n) { return QStringLiteral("P%1").arg(n); }

QString valuesFor(const QString &name, const QString &phone) { return name + QStringLiteral("/Kill/") + phone + "//"; }

// The contacts as they must end up, and the changes that lead there: a few
// on each side, never both sides of one contact, so that no conflict arises.
class Model
{
public:
    void addEntry(const QString &name, const QString &phone) { m_expected.insert(name, valuesFor(name, phone)); }
    void remove(const QString &name) { m_expected.remove(name); }
    QStringList expected() const
    {
        QStringList values = m_expected.values();
        values.sort();
        return values;
    }
    QStringList names() const { return m_expected.keys(); }

private:
    QMap<QString, QString> m_expected;
};

void replaceCard(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path); // as vdirsyncer writes: beside, then renamed
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    QVERIFY(file.commit());
}

// The card file of the contact with that name.
QString cardOf(const QString &name)
{
    const QMap<QString, QByteArray> cards = cardFiles(kVdir);
    for (auto it = cards.cbegin(); it != cards.cend(); ++it) {
        if (it.value().contains("FN:" + name.toUtf8() + " Kill\r\n"))
            return kVdir + QLatin1Char('/') + it.key();
    }
    return {};
}

} // namespace

class TestSyncKill : public QObject
{
    Q_OBJECT

private slots:
    void aKilledSyncIsFinishedByTheNextWithNothingLostOrDoubled();

private:
    void changeBothSides(Model &model, int round);
};

void TestSyncKill::changeBothSides(Model &model, int round)
{
    QRandomGenerator random(quint32(round) + 7);
    QStringList untouched = model.names();
    auto pick = [&] { return untouched.takeAt(random.bounded(int(untouched.size()))); };

    QList<EntryRecord> records = readDirectoryFile(kFile);
    for (int k = 0; k < kChangesPerSide / 3; ++k) {
        const QString changed = pick();
        const QString gone = pick();
        for (EntryRecord &record : records) {
            if (record.text(Field::Name) == changed)
                record.setText(Field::Phone1, QStringLiteral("e%1-%2").arg(round).arg(k));
            else if (record.text(Field::Name) == gone)
                record.setText(Field::Name, QString());
        }
        model.addEntry(changed, QStringLiteral("e%1-%2").arg(round).arg(k));
        model.remove(gone);
        const QString added = QStringLiteral("E%1x%2").arg(round).arg(k);
        records.append(entry(added, QStringLiteral("Kill"), QStringLiteral("1")));
        model.addEntry(added, QStringLiteral("1"));
    }
    writeDirectoryFile(kFile, records);

    for (int k = 0; k < kChangesPerSide / 3; ++k) {
        const QString changed = pick();
        const QString path = cardOf(changed);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray card = file.readAll();
        file.close();
        const qsizetype tel = card.indexOf("TEL;TYPE=home,voice:");
        card.replace(tel, card.indexOf("\r\n", tel) - tel, "TEL;TYPE=home,voice:c" + QByteArray::number(round));
        replaceCard(path, card);
        model.addEntry(changed, QStringLiteral("c%1").arg(round));

        const QString gone = pick();
        QVERIFY(QFile::remove(cardOf(gone)));
        model.remove(gone);
        const QString added = QStringLiteral("C%1x%2").arg(round).arg(k);
        replaceCard(QStringLiteral("%1/%2.vcf").arg(kVdir, added),
            cardText("BEGIN:VCARD\nVERSION:3.0\nN:Kill;" + added.toUtf8() + ";;;\nFN:" + added.toUtf8()
                + " Kill\nTEL;TYPE=home,voice:2\nEMAIL:" + added.toUtf8() + "@example.org\nEND:VCARD\n"));
        model.addEntry(added, QStringLiteral("2"));
    }
}

void TestSyncKill::aKilledSyncIsFinishedByTheNextWithNothingLostOrDoubled()
{
    TempWorkDir dir;
    Model model;
    QList<EntryRecord> records;
    for (int n = 0; n < kPeople; ++n) {
        records.append(entry(person(n), QStringLiteral("Kill"), QStringLiteral("0")));
        model.addEntry(person(n), QStringLiteral("0"));
    }
    writeDirectoryFile(kFile, records);
    QVERIFY(!runToEnd().startsWith("failed"));

    // A round run to its end tells how long a sync of one round's changes takes.
    changeBothSides(model, 0);
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!runToEnd().startsWith("failed"));
    int roundMs = int(timer.elapsed());

    int hits = 0;
    QRandomGenerator random(20261222);
    for (int round = 1; round < kRounds; ++round) {
        changeBothSides(model, round);
        // A sync that ends before its kill tells how long one takes now: on
        // a busy machine the first measure may be far too long.
        if (runAndKill(random.bounded(roundMs + roundMs / 5 + 1), roundMs))
            ++hits;
        const QByteArray finished = runToEnd();
        QVERIFY2(!finished.startsWith("failed"), finished.constData());
        QCOMPARE(entryValues(readDirectoryFile(kFile)), model.expected());
        QCOMPARE(cardValues(kVdir), model.expected());
        QCOMPARE(QDir(kVdir).entryList(QDir::Files).filter(QStringLiteral(".vcf.")), QStringList());
        QVERIFY2(runToEnd().startsWith("people.tkr: cards 0 added, 0 changed, 0 to the trash; entries 0 added, 0 "
                                       "changed, 0 blanked; 0 conflicts"),
            qPrintable(QStringLiteral("round %1 left work undone").arg(round)));
    }
    qInfo("%d of %d kills inside a sync of about %d ms", hits, kRounds - 1, roundMs);
    // Most kills must land inside a sync, or the test tried nothing.
    QVERIFY2(hits >= kRounds / 3, qPrintable(QStringLiteral("%1 kills inside a sync").arg(hits)));
}

QTEST_GUILESS_MAIN(TestSyncKill)
#include "test_sync_kill.moc"
