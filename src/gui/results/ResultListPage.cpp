#include "gui/results/ResultListPage.h"

#include "gui/results/PrintSurface.h"

namespace telkaro {
namespace {

constexpr int kColumnX[ResultModel::kColumns] = {100, 550, 1000, 1400, 1800};
constexpr int kHeadingY = 100;
constexpr int kUnderlineY = 140;
constexpr int kLineSpacing = 50;
constexpr int kUnderlineLengths[ResultModel::kColumns] = {9, 16, 13, 13, 19};

void placeLine(std::vector<PlacedText> &page, int y, const RowTexts &texts)
{
    for (int column = 0; column < ResultModel::kColumns; ++column)
        page.push_back({QPoint(kColumnX[column], y), texts[column]});
}

} // namespace

std::vector<PlacedText> resultListPage(const std::vector<RowTexts> &rows)
{
    std::vector<PlacedText> page;
    page.reserve((rows.size() + 2) * ResultModel::kColumns);
    placeLine(page, kHeadingY, ResultModel::headings());
    RowTexts underlines;
    for (int column = 0; column < ResultModel::kColumns; ++column)
        underlines[column] = QString(kUnderlineLengths[column], QLatin1Char('-'));
    placeLine(page, kUnderlineY, underlines);
    // Grid row r (the first entry is row 1) prints on the line 140 + 50 r.
    for (std::size_t i = 0; i < rows.size(); ++i)
        placeLine(page, kUnderlineY + kLineSpacing * int(i + 1), rows[i]);
    return page;
}

void drawPage(PrintSurface &surface, const std::vector<PlacedText> &page)
{
    for (const PlacedText &placed : page)
        surface.drawText(placed.topLeft, placed.text);
}

} // namespace telkaro
