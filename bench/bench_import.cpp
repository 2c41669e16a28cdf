// The import's memory on hostile vCards: one card of 500,000 TEL lines and
// one TEL of 500,000 parameters, each about 10 MB. The peak is that of the
// whole process, so run one benchmark a process:
//   bench_import --benchmark_filter=manyTelLines
#include "BenchFiles.h"

#include "contacts/import/EntryImport.h"
#include "core/ExistingEntries.h"

#include <QFile>
#include <benchmark/benchmark.h>
#include <functional>

using namespace telkaro;

namespace {

constexpr int kLines = 500000;

// Writes the card a line at a time, so that only the import holds it whole.
QByteArray writtenCard(const QString &name, const std::function<void(QFile &)> &body)
{
    const QString path = bench::scratchFile(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Berg;Anna;;;\r\n");
    body(file);
    file.write("END:VCARD\r\n");
    file.close();
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// 20 bytes a line: "TEL:" and 14 digits, each number another.
QByteArray manyTelLinesCard()
{
    return writtenCard(QStringLiteral("tel-lines.vcf"), [](QFile &file) {
        for (qint64 i = 0; i < kLines; ++i)
            file.write("TEL:" + QByteArray::number(10000000000000 + i) + "\r\n");
    });
}

// 20 bytes a parameter: ";X-P=" and 15 digits.
QByteArray manyParametersCard()
{
    return writtenCard(QStringLiteral("parameters.vcf"), [](QFile &file) {
        file.write("TEL");
        for (qint64 i = 0; i < kLines; ++i)
            file.write(";X-P=" + QByteArray::number(100000000000000 + i));
        file.write(":+45 3312\r\n");
    });
}

struct Counting : contacts::ImportSink
{
    qint64 records = 0;
    qint64 reported = 0;

    void report(const QString &line) override { reported += line.size(); }
    void record(const EntryRecord &) override { ++records; }
};

void importOf(benchmark::State &state, const QByteArray &content)
{
    contacts::ImportOptions options;
    options.csv = false;
    const double before = bench::peakResidentMiB();
    for (auto _ : state) {
        const contacts::ImportInput input(content, options);
        Counting sink;
        input.importInto(sink, ExistingEntries());
        benchmark::DoNotOptimize(sink.records);
    }
    state.counters["input_MiB"] = double(content.size()) / (1 << 20);
    state.counters["peak_MiB"] = bench::peakResidentMiB();
    state.counters["import_MiB"] = bench::peakResidentMiB() - before; // above the process with the input in memory
}

void manyTelLines(benchmark::State &state) { importOf(state, manyTelLinesCard()); }
void manyParameters(benchmark::State &state) { importOf(state, manyParametersCard()); }

} // namespace

BENCHMARK(manyTelLines)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(manyParameters)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
