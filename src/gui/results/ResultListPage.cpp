/*
 * Lays the result list out as pages of positioned texts and then draws them. The layout step needs
 * only the rows and the lowest line a page can hold, so it touches no printer, and its result is
 * plain data that can be compared. Drawing walks that data and adds the page breaks.
 */
#include "gui/results/ResultListPage.h"

#include "gui/results/PrintSurface.h"

#include <algorithm>

namespace telkaro {
namespace {

constexpr int kColumnX[ResultModel::kColumns] = {100, 550, 1000, 1400, 1800};
constexpr int kHeadingY = 100;
constexpr int kUnderlineY = 140;
constexpr int kLineSpacing = 50;
constexpr int kFirstRowY = kUnderlineY + kLineSpacing;
constexpr int kUnderlineLengths[ResultModel::kColumns] = {9, 16, 13, 13, 19};

void placeLine(PrintedPage &page, int y, const RowTexts &texts)
{
    for (int column = 0; column < ResultModel::kColumns; ++column)
        page.push_back({QPoint(kColumnX[column], y), texts[column]});
}

PrintedPage pageHead()
{
    PrintedPage page;
    placeLine(page, kHeadingY, ResultModel::headings());
    RowTexts underlines;
    for (int column = 0; column < ResultModel::kColumns; ++column)
        underlines[column] = QString(kUnderlineLengths[column], QLatin1Char('-'));
    placeLine(page, kUnderlineY, underlines);
    return page;
}

} // namespace

// With a `lastLineTop` of 390 a page takes (390 - 190) / 50 + 1 = 5 rows, at 190, 240, 290, 340
// and 390. The + 1 counts the first row's own line.
std::vector<PrintedPage> resultListPages(const std::vector<RowTexts> &rows, int lastLineTop)
{
    // A page too short for even one row still takes one, so every row is printed.
    const std::size_t rowsPerPage = std::size_t(std::max(1, (lastLineTop - kFirstRowY) / kLineSpacing + 1));
    std::vector<PrintedPage> pages;
    std::size_t next = 0;
    // The body runs before the test, so an empty list still gives one page with headings and
    // underlines.
    do {
        PrintedPage page = pageHead();
        const std::size_t end = std::min(rows.size(), next + rowsPerPage);
        // Grid row r (the first entry is row 1) prints on the line 140 + 50 r of the first page.
        for (std::size_t i = next; i < end; ++i)
            placeLine(page, kFirstRowY + kLineSpacing * int(i - next), rows[i]);
        pages.push_back(std::move(page));
        next = end;
    } while (next < rows.size());
    return pages;
}

void drawPages(PrintSurface &surface, const std::vector<PrintedPage> &pages)
{
    // A break goes between pages only: the first page draws on the one the surface already has,
    // and no blank page follows the last.
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (i > 0)
            surface.newPage();
        for (const PlacedText &placed : pages[i])
            surface.drawText(placed.topLeft, placed.text);
    }
}

} // namespace telkaro
