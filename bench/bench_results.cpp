// The result grid with many matches: the search that finds every record
// with the model filled, and with the window shown and the grid drawn.
#include "BenchFiles.h"

#include "core/Search.h"
#include "gui/results/ResultModel.h"
#include "gui/results/ResultsWindow.h"

#include <QCoreApplication>
#include <QTableView>
#include <benchmark/benchmark.h>

using namespace telkaro;

namespace {

constexpr qint64 kSmall = 10'000;
constexpr qint64 kLarge = 1'000'000;

// Every record of a generated file, as the search hands them to the window.
FoundRecords everyRecord(qint64 records)
{
    return searchFile(bench::generatedFile(records), SearchRule(QString(), Field::Surname));
}

// The search that finds every record, and the model filled with its rows.
void searchAndFillModel(benchmark::State &state)
{
    ResultModel model;
    for (auto _ : state) {
        model.setMatches(everyRecord(state.range(0)));
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.counters["rows"] = double(model.rowCount());
    state.counters["peak_MiB"] = bench::peakResidentMiB();
}

// What START SEARCH does in the results window: the grid hidden, the search,
// the rows in, the grid and the window painted.
void searchAndShowInWindow(benchmark::State &state)
{
    ResultsWindow window;
    auto *grid = window.findChild<QTableView *>(QStringLiteral("StringGrid1"));
    for (auto _ : state) {
        window.beginSearch();
        window.showMatches(everyRecord(state.range(0)));
        QCoreApplication::processEvents();
        window.repaint();
        benchmark::DoNotOptimize(grid->model()->rowCount());
    }
    state.counters["peak_MiB"] = bench::peakResidentMiB();
}

// Drawing the end of the list costs what drawing its start does.
void scrollToLastRow(benchmark::State &state)
{
    ResultsWindow window;
    window.beginSearch();
    window.showMatches(everyRecord(state.range(0)));
    QCoreApplication::processEvents(); // the window exposed, so repaint draws
    auto *grid = window.findChild<QTableView *>(QStringLiteral("StringGrid1"));
    bool atEnd = false;
    for (auto _ : state) {
        atEnd ? grid->scrollToTop() : grid->scrollToBottom();
        atEnd = !atEnd;
        grid->viewport()->repaint();
    }
}

} // namespace

BENCHMARK(searchAndFillModel)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(searchAndShowInWindow)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(scrollToLastRow)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMicrosecond);
