// Writing one entry (DONE), with and without a change for the history, and
// compacting, beside `cp` of the same file; the deleted entries a row menu
// reads from a full history.
#include "BenchFiles.h"

#include "core/Compaction.h"
#include "core/EntryRecord.h"
#include "core/EntryWriter.h"
#include "core/History.h"
#include "core/HistoryRestore.h"

#include <QFile>
#include <benchmark/benchmark.h>
#include <cstdlib>

using namespace telkaro;

namespace {

constexpr qint64 kLarge = 1'000'000;

QByteArray quoted(const QString &path) { return "'" + QFile::encodeName(path) + "'"; }

void runShell(benchmark::State &state, const QByteArray &command)
{
    if (std::system(command.constData()) != 0)
        state.SkipWithError(command.constData());
}

// Record `number` of the file as it is on disk, as a search would have read it.
EntryRecord readRecord(const QString &file, qint64 number)
{
    QFile in(file);
    in.open(QIODevice::ReadOnly);
    in.seek(number * EntryRecord::kSize);
    EntryRecord record;
    record.setRaw(in.read(EntryRecord::kSize).constData());
    return record;
}

// A copy of the generated file of that many records, for a benchmark to change.
QString freshCopy(const QString &name, qint64 records)
{
    QString file = bench::scratchFile(name);
    QFile::remove(file);
    QFile::copy(bench::generatedFile(records), file);
    return file;
}

// DONE on an existing row: one seek and one write, whatever the file's size.
void doneOverwrite(benchmark::State &state)
{
    const QString file = freshCopy(QStringLiteral("done-%1.tkr").arg(state.range(0)), state.range(0));
    EntryRecord entry;
    entry.setText(Field::Name, QStringLiteral("DORA"));
    entry.setText(Field::Surname, QStringLiteral("DONE"));
    // Written once first, so that each DONE finds the entry it wrote before.
    const RecordOnFile middle{state.range(0) / 2, entry};
    writeEntry(file, entry, RecordOnFile{middle.number, readRecord(file, middle.number)});
    for (auto _ : state)
        benchmark::DoNotOptimize(writeEntry(file, entry, middle));
}

// DONE that changes the values each time: the old record goes to the history
// first, one small write and a flush, whatever the file's size.
void doneChangingKeepsHistory(benchmark::State &state)
{
    const QString file = freshCopy(QStringLiteral("history-%1.tkr").arg(state.range(0)), state.range(0));
    QFile::remove(History::fileNameFor(file));
    const qint64 middle = state.range(0) / 2;
    EntryRecord entries[2];
    for (int i = 0; i < 2; ++i) {
        entries[i].setText(Field::Name, QStringLiteral("DORA"));
        entries[i].setText(Field::Phone1, QString::number(i));
    }
    RecordOnFile over{middle, readRecord(file, middle)};
    int turn = 0;
    for (auto _ : state) {
        writeEntry(file, entries[turn], over);
        over.bytes = entries[turn];
        turn = 1 - turn;
    }
}

// DONE on the add row: the record count, one seek and one write.
void doneAppend(benchmark::State &state)
{
    const QString file = freshCopy(QStringLiteral("append-%1.tkr").arg(state.range(0)), state.range(0));
    EntryRecord entry;
    entry.setText(Field::Name, QStringLiteral("ADA"));
    for (auto _ : state)
        benchmark::DoNotOptimize(writeEntry(file, entry, std::nullopt));
}

// Each run starts from a fresh copy of the generated file (10% nameless),
// made while the clock stands still.
void compaction(benchmark::State &state)
{
    const QString source = bench::generatedFile(state.range(0));
    const QString file = bench::scratchFile(QStringLiteral("compact.tkr"));
    const QString temporary = bench::scratchFile(QStringLiteral("quib.da1"));
    for (auto _ : state) {
        state.PauseTiming();
        runShell(state, "cp " + quoted(source) + " " + quoted(file));
        state.ResumeTiming();
        compactDirectoryFile(file, temporary);
    }
    state.SetBytesProcessed(state.iterations() * QFile(source).size());
    state.counters["peak_MiB"] = bench::peakResidentMiB();
}

void copyWithCp(benchmark::State &state)
{
    const QString source = bench::generatedFile(state.range(0));
    const QByteArray command = "cp " + quoted(source) + " " + quoted(bench::scratchFile(QStringLiteral("copy.tkr")));
    for (auto _ : state)
        runShell(state, command);
    state.SetBytesProcessed(state.iterations() * QFile(source).size());
}

// cp followed by an fsync of the copy: what the compaction does to stay safe.
void copyWithCpAndSync(benchmark::State &state)
{
    const QString source = bench::generatedFile(state.range(0));
    const QByteArray copy = quoted(bench::scratchFile(QStringLiteral("copy.tkr")));
    const QByteArray command = "cp " + quoted(source) + " " + copy + " && sync " + copy;
    for (auto _ : state)
        runShell(state, command);
    state.SetBytesProcessed(state.iterations() * QFile(source).size());
}

// The right click of a row reads the latest deleted entries of a history at
// its 10 MB bound, to offer them back.
void deletedEntriesOfAFullHistory(benchmark::State &state)
{
    const QString file = freshCopy(QStringLiteral("deleted.tkr"), 10);
    QFile::remove(History::fileNameFor(file));
    std::vector<HistoryEntry> entries(History::kMaxBytes / HistoryEntry::kSize);
    for (HistoryEntry &entry : entries) {
        entry.kind = HistoryKind::Blanked;
        entry.before.setText(Field::Surname, QStringLiteral("GONE"));
    }
    {
        History history(file);
        history.append(std::move(entries));
        history.markDone();
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(deletedEntries(file, 20));
    state.counters["history_MiB"] = double(QFile(History::fileNameFor(file)).size()) / (1024 * 1024);
}

} // namespace

BENCHMARK(deletedEntriesOfAFullHistory)->Unit(benchmark::kMillisecond);
BENCHMARK(doneOverwrite)->Arg(10)->Arg(kLarge)->Unit(benchmark::kMicrosecond);
BENCHMARK(doneChangingKeepsHistory)->Arg(10)->Arg(kLarge)->Unit(benchmark::kMicrosecond);
BENCHMARK(doneAppend)->Arg(10)->Arg(kLarge)->Unit(benchmark::kMicrosecond);
BENCHMARK(compaction)->Arg(kLarge)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(copyWithCp)->Arg(kLarge)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(copyWithCpAndSync)->Arg(kLarge)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
