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

using PrintedPage = std::vector<PlacedText>;

// The printed result list: headings, underlines, then one line per grid row
// after the heading row, the add row included. Rows whose line would start
// below `lastLineTop` go on to further pages, each with the headings and
// underlines again and its rows from the first row's line on.
std::vector<PrintedPage> resultListPages(const std::vector<RowTexts> &rows, int lastLineTop);

void drawPages(PrintSurface &surface, const std::vector<PrintedPage> &pages);

} // namespace telkaro
