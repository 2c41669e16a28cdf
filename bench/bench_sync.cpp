// telkaro-tool sync over 10,000 entries and 10,000 cards that are in step.
#include "BenchFiles.h"
#include "Generator.h"

#include "core/DirectoryFile.h"
#include "core/EntryRecord.h"
#include "core/EntryWriter.h"
#include "tool/CommandLine.h"
#include "tool/ToolCommands.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <benchmark/benchmark.h>

using namespace telkaro;

namespace {

constexpr qint64 kEntries = 10'000;

int runSync(const QString &file, const QString &vdir)
{
    QBuffer out;
    QBuffer err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    tool::Streams streams{out, err};
    return tool::runCommandLine(tool::toolCommands(), {QStringLiteral("sync"), file, vdir}, streams);
}

struct InStep
{
    QString file;
    QString vdir;
};

// A directory file of 10,000 named entries and its vdir after a first sync.
InStep inStep(const QString &name)
{
    InStep pair{bench::scratchFile(name + QStringLiteral(".tkr")), bench::scratchFile(name)};
    QFile::remove(pair.file);
    QDir(pair.vdir).removeRecursively();
    bench::generateDirectoryFile(pair.file, kEntries, 0);
    runSync(pair.file, pair.vdir);
    return pair;
}

// The record as DONE's search would have read it before the change.
RecordOnFile recordAt(const QString &fileName, qint64 number)
{
    DirectoryFile file(fileName);
    file.openExisting();
    file.seek(number);
    RecordOnFile read{number, {}};
    file.read(read.bytes);
    file.close();
    return read;
}

void reportFailure(benchmark::State &state, int code)
{
    if (code != 0)
        state.SkipWithError("the sync failed");
}

void syncNothingToDo(benchmark::State &state)
{
    const InStep pair = inStep(QStringLiteral("still"));
    for (auto _ : state)
        reportFailure(state, runSync(pair.file, pair.vdir));
}

// Each run: one entry changed (a DONE) and one card changed (as vdirsyncer
// writes it), made while the clock stands still, then the sync.
void syncOneChangeEachSide(benchmark::State &state)
{
    const InStep pair = inStep(QStringLiteral("moving"));
    const QStringList cards = QDir(pair.vdir).entryList({QStringLiteral("*.vcf")}, QDir::Files);
    qint64 round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        EntryRecord entry;
        entry.setText(Field::Name, QStringLiteral("DORA"));
        entry.setText(Field::Surname, QStringLiteral("DONE"));
        entry.setText(Field::Phone1, QString::number(round));
        writeEntry(pair.file, entry, recordAt(pair.file, (round * 7919) % kEntries));
        QFile card(pair.vdir + QLatin1Char('/') + cards.at((round * 104729) % cards.size()));
        card.open(QIODevice::ReadOnly);
        QByteArray bytes = card.readAll();
        card.close();
        bytes.replace("END:VCARD", "NOTE:changed on the phone " + QByteArray::number(round) + "\r\nEND:VCARD");
        QSaveFile changed(card.fileName());
        changed.open(QIODevice::WriteOnly);
        changed.write(bytes);
        changed.commit();
        state.ResumeTiming();
        reportFailure(state, runSync(pair.file, pair.vdir));
    }
}

} // namespace

BENCHMARK(syncNothingToDo)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(syncOneChangeEachSide)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
