// Extra texts: loading RTF into a document headless, and into the shown
// viewer of the results window, with the heap the document keeps.
#include "BenchFiles.h"

#include "core/EntryRecord.h"
#include "core/FoundRecords.h"
#include "gui/results/ResultsWindow.h"
#include "text/Rtf.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QTextDocument>
#include <QTextEdit>
#include <benchmark/benchmark.h>
#include <malloc.h>

using namespace telkaro;

namespace {

constexpr qsizetype kKiB = 1024;
constexpr qsizetype kMiB = 1024 * kKiB;

const QByteArray kHeader
    = R"({\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fnil\fcharset0 Calibri;}{\f1\fswiss\fcharset0 Arial;}})"
      R"({\colortbl ;\red255\green0\blue0;\red0\green0\blue255;})"
      "\n"
      R"(\viewkind4\uc1 )";

// Text as word processors write it, of about `size` bytes: a centred heading
// in another font every ten paragraphs, and paragraphs of plain, bold,
// italic, underlined and coloured runs with accents and a \uN character.
QByteArray formattedRtf(qsizetype size)
{
    QByteArray rtf = kHeader;
    for (int paragraph = 0; rtf.size() < size; ++paragraph) {
        if (paragraph % 10 == 0)
            rtf += R"(\pard\qc\f1\fs28\cf2 Heading )" + QByteArray::number(paragraph)
                + R"(\cf0\par)"
                  "\n";
        rtf += R"(\pard\sa200\sl276\slmult1\f0\fs22 Plain words of caf\'e9 and cr\'e8me, then \b bold\b0 , )"
               R"(\i italic\i0 , \ul underlined\ulnone  and \cf1 red\cf0  text costing 5 \u8364? each.\par)"
               "\n";
    }
    return rtf + '}';
}

// One paragraph of `changes` bold and plain runs.
QByteArray changesInOneParagraph(int changes)
{
    QByteArray rtf = kHeader;
    for (int i = 0; i < changes / 2; ++i)
        rtf += R"(\b x\b0 y)";
    return rtf + "}";
}

QByteArray emptyParagraphs(int paragraphs)
{
    QByteArray rtf = kHeader;
    for (int i = 0; i < paragraphs; ++i)
        rtf += "\\par\n";
    return rtf + "}";
}

double heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
}

// Loads into a fresh document each time; the heap it keeps is reported as a
// multiple of the file's size, and the file written back as its share of the original.
void loadHeadless(benchmark::State &state, const QByteArray &rtf)
{
    double keptHeap = 0;
    double savedShare = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto document = std::make_unique<QTextDocument>();
        const double before = heapInUse();
        state.ResumeTiming();
        rtf::load(rtf, *document);
        state.PauseTiming();
        keptHeap = heapInUse() - before;
        savedShare = double(rtf::save(*document).size()) / double(rtf.size());
        document.reset();
        state.ResumeTiming();
    }
    state.counters["file_MiB"] = double(rtf.size()) / kMiB;
    state.counters["heap_x_file"] = keptHeap / double(rtf.size());
    state.counters["saved_x_file"] = savedShare;
}

void loadFormatted(benchmark::State &state) { loadHeadless(state, formattedRtf(state.range(0))); }
void loadChangesInOneParagraph(benchmark::State &state)
{
    loadHeadless(state, changesInOneParagraph(int(state.range(0))));
}
void loadEmptyParagraphs(benchmark::State &state) { loadHeadless(state, emptyParagraphs(int(state.range(0)))); }

// What QTextDocument itself takes for as many empty paragraphs, as a floor.
void setPlainTextParagraphs(benchmark::State &state)
{
    const QString text(state.range(0), u'\n');
    for (auto _ : state) {
        state.PauseTiming();
        auto document = std::make_unique<QTextDocument>();
        state.ResumeTiming();
        document->setPlainText(text);
        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
    }
}

void saveFormatted(benchmark::State &state)
{
    QTextDocument document;
    rtf::load(formattedRtf(state.range(0)), document);
    for (auto _ : state)
        benchmark::DoNotOptimize(rtf::save(document));
}

// A double-click on a row whose entry has a 1 MB extra text, until the
// viewer (RichEdit1) shows it painted; CLOSE TEXT between the rounds.
void showInViewer(benchmark::State &state)
{
    const QByteArray rtf = formattedRtf(state.range(0));
    const QString previous = QDir::currentPath();
    QDir::setCurrent(QFileInfo(bench::scratchFile(QStringLiteral("x"))).path());
    QFile file(QStringLiteral("ANNABERG"));
    file.open(QIODevice::WriteOnly);
    file.write(rtf);
    file.close();

    EntryRecord anna;
    anna.setText(Field::Name, QStringLiteral("ANNA"));
    anna.setText(Field::Surname, QStringLiteral("BERG"));
    ResultsWindow window;
    window.beginSearch();
    FoundRecords found;
    found.append(0, anna.raw());
    window.showMatches(std::move(found));
    QCoreApplication::processEvents();
    auto *grid = window.findChild<QTableView *>(QStringLiteral("StringGrid1"));
    auto *viewer = window.findChild<QTextEdit *>(QStringLiteral("RichEdit1"));
    auto *closeText = window.findChild<QPushButton *>(QStringLiteral("Button2"));
    grid->setCurrentIndex(grid->model()->index(0, 0));
    const QPointF onRow = grid->visualRect(grid->currentIndex()).center();
    for (auto _ : state) {
        QMouseEvent doubleClick(QEvent::MouseButtonDblClick, onRow, grid->viewport()->mapToGlobal(onRow),
            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(grid->viewport(), &doubleClick);
        QCoreApplication::processEvents();
        viewer->viewport()->repaint();
        state.PauseTiming();
        const bool loaded = viewer->isVisibleTo(&window) && viewer->document()->characterCount() > state.range(0) / 4;
        closeText->click();
        viewer->clear(); // so that the next round shows whether it loaded
        grid->setCurrentIndex(grid->model()->index(0, 0)); // the double-click's first click
        QCoreApplication::processEvents();
        state.ResumeTiming();
        if (!loaded) {
            state.SkipWithError("the viewer did not load the text");
            break;
        }
    }
    state.counters["file_MiB"] = double(rtf.size()) / kMiB;
    QDir::setCurrent(previous);
}

} // namespace

BENCHMARK(loadFormatted)->Arg(100 * kKiB)->Arg(kMiB)->Arg(10 * kMiB)->Unit(benchmark::kMillisecond);
BENCHMARK(loadChangesInOneParagraph)->Arg(50'000)->Unit(benchmark::kMillisecond);
BENCHMARK(loadEmptyParagraphs)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(setPlainTextParagraphs)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(saveFormatted)->Arg(kMiB)->Unit(benchmark::kMillisecond);
BENCHMARK(showInViewer)->Arg(kMiB)->Unit(benchmark::kMillisecond);
