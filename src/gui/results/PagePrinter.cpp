#include "gui/results/PagePrinter.h"

#include "gui/results/PrintSurface.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace telkaro {
namespace {

// The page's coordinates were laid out for printers of 300 dots per inch; a
// fixed resolution gives the same page on every printer.
constexpr int kDotsPerInch = 300;

class PainterSurface : public PrintSurface
{
public:
    explicit PainterSurface(QPainter &painter)
        : m_painter(painter)
        , m_ascent(QFontMetrics(painter.font(), painter.device()).ascent())
    {}

    // QPainter places a text by its baseline; the page places it by its top.
    void drawText(QPoint topLeft, const QString &text) override
    {
        m_painter.drawText(QPoint(topLeft.x(), topLeft.y() + m_ascent), text);
    }

private:
    QPainter &m_painter;
    int m_ascent;
};

QString printingFailed() { return QStringLiteral("Printing failed."); }
QString noPrinter() { return QStringLiteral("No printer is installed."); }

} // namespace

void printOnto(QPrinter &printer, const PageDrawing &draw)
{
    QPainter painter;
    if (!painter.begin(&printer))
        throw PrintFailed(printingFailed());
    PainterSurface surface(painter);
    draw(surface);
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        throw PrintFailed(printingFailed());
}

void DefaultPrinter::printPage(const PageDrawing &draw)
{
    const QPrinterInfo target = QPrinterInfo::defaultPrinter();
    if (target.isNull())
        throw PrintFailed(noPrinter());
    QPrinter printer(target, QPrinter::HighResolution);
    if (!printer.isValid())
        throw PrintFailed(noPrinter());
    printer.setResolution(kDotsPerInch);
    printOnto(printer, draw);
}

} // namespace telkaro
