// Reading the settings file at start and writing the default file's name,
// for the default file and for 20 MB of blank lines before its section.
#include "BenchFiles.h"

#include "core/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <benchmark/benchmark.h>

using namespace telkaro;

namespace {

constexpr qint64 kBlankLines = 10'000'000; // 20 MB of CR LF

const QByteArray kSection = QByteArrayLiteral("[filenames]\r\nextention=tkr\r\ndefaultfile=karvo\r\n");

// A folder holding only a settings file of `blankLines` blank lines and the section; it becomes the working directory.
void settingsFolder(benchmark::State &state, qint64 blankLines)
{
    const QString folder = bench::scratchFile(QStringLiteral("settings-%1").arg(blankLines));
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath(kSettingsFileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        state.SkipWithError("cannot write the settings file");
        return;
    }
    // Written in pieces, so that making the file adds nothing to the peak measured.
    const QByteArray piece = QByteArrayLiteral("\r\n").repeated(1 << 16);
    for (qint64 written = 0; written < blankLines; written += 1 << 16)
        file.write(piece.first(2 * std::min<qint64>(1 << 16, blankLines - written)));
    file.write(kSection);
    file.close();
    QDir::setCurrent(folder);
}

void readSettings(benchmark::State &state)
{
    settingsFolder(state, state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadSettings());
    state.counters["peak_MiB"] = bench::peakResidentMiB();
}

void writeDefaultFileName(benchmark::State &state)
{
    settingsFolder(state, state.range(0));
    for (auto _ : state) {
        if (!WriteDefaultFileName(QStringLiteral("FRIENDS")))
            state.SkipWithError("the settings file was not written");
    }
    state.counters["peak_MiB"] = bench::peakResidentMiB();
}

} // namespace

BENCHMARK(readSettings)->Arg(0)->Arg(kBlankLines)->Unit(benchmark::kMillisecond);
BENCHMARK(writeDefaultFileName)->Arg(0)->Arg(kBlankLines)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
