// The search core over generated files, beside a plain read of the same file
// as `cat` does it, the measure the search is held to.
#include "BenchFiles.h"
#include "Generator.h"

#include "core/Search.h"

#include <QFile>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

using namespace telkaro;

namespace {

constexpr qint64 kSmall = 10'000;
constexpr qint64 kLarge = 1'000'000;

// Call this after the timing loop, when the iteration count is final. Bytes are iterations times
// file size, so ten rounds over a 5 MB file count as 50 MB, and a search's rate compares directly
// with that of readLikeCat. The peak belongs to the whole process and never falls, so it includes
// what earlier benchmarks reached.
void setFileCounters(benchmark::State &state, const QString &file)
{
    state.SetBytesProcessed(state.iterations() * QFile(file).size());
    state.counters["peak_MiB"] = bench::peakResidentMiB();
}

// What `cat FILE > /dev/null` does: 128 KiB reads until the end.
void readLikeCat(benchmark::State &state)
{
    // Made before the loop, so generating the file is not timed.
    const QString file = bench::generatedFile(state.range(0));
    std::vector<char> buffer(128 * 1024);
    for (auto _ : state) {
        const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY);
        qint64 total = 0;
        ssize_t got = 0;
        // A read may return less than the buffer holds, so the sum takes what each call returned;
        // zero marks the end.
        while ((got = ::read(fd, buffer.data(), buffer.size())) > 0)
            total += got;
        ::close(fd);
        benchmark::DoNotOptimize(total);
    }
    setFileCounters(state, file);
}

// The window program's search: the matches kept, packed.
void search(benchmark::State &state, const QString &searchText)
{
    const QString file = bench::generatedFile(state.range(0));
    const SearchRule rule(searchText, Field::Surname);
    qint64 matches = 0;
    for (auto _ : state) {
        // Declared inside the loop, so each round also pays for freeing its matches.
        const FoundRecords found = searchFile(file, rule);
        matches = found.size();
        benchmark::DoNotOptimize(matches);
    }
    state.counters["matches"] = double(matches);
    setFileCounters(state, file);
}

void searchEightPercent(benchmark::State &state) { search(state, bench::eightPercentSurnamePrefix()); }
// One surname in a hundred starts with SM, so 10,000 records hold 100 of them, counting the
// lower-cased ones.
void searchOnePercent(benchmark::State &state) { search(state, bench::onePercentSurnamePrefix()); }
void searchEverything(benchmark::State &state) { search(state, QString()); }
void searchNothing(benchmark::State &state) { search(state, bench::unmatchedSurnamePrefix()); }

} // namespace

BENCHMARK(readLikeCat)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(searchEightPercent)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(searchOnePercent)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(searchEverything)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(searchNothing)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
