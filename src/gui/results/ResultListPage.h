#pragma once

#include "gui/results/ResultModel.h"

#include <QPoint>
#include <QString>
#include <vector>

namespace telkaro {

class PrintSurface;

struct PlacedText
{
    QPoint topLeft;
    QString text;

    bool operator==(const PlacedText &other) const { return topLeft == other.topLeft && text == other.text; }
};

// The printed result list: headings, underlines, then one line per grid row
// after the heading row, the add row included, all on one page however long.
std::vector<PlacedText> resultListPage(const std::vector<RowTexts> &rows);

void drawPage(PrintSurface &surface, const std::vector<PlacedText> &page);

} // namespace telkaro
