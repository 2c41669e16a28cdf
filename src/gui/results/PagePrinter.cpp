#include "gui/results/PagePrinter.h"

#include "gui/results/PrintQueue.h"
#include "gui/results/PrintSurface.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>

namespace telkaro {
namespace {

// The page's coordinates were laid out for printers of 300 dots per inch; a
// fixed resolution gives the same page on every printer.
constexpr int kDotsPerInch = 300;

QString printingFailed() { return QStringLiteral("Printing failed."); }
QString noPrinter() { return QStringLiteral("No printer is installed."); }

class PainterSurface : public PrintSurface
{
public:
    PainterSurface(QPainter &painter, QPrinter &printer)
        : m_painter(painter)
        , m_printer(printer)
        , m_metrics(painter.font(), painter.device())
    {}

    // QPainter places a text by its baseline; the page places it by its top.
    void drawText(QPoint topLeft, const QString &text) override
    {
        m_painter.drawText(QPoint(topLeft.x(), topLeft.y() + m_metrics.ascent()), text);
    }

    int lastLineTop() const override { return m_printer.height() - m_metrics.height(); }

    void newPage() override
    {
        if (!m_printer.newPage())
            throw PrintFailed(printingFailed());
    }

private:
    QPainter &m_painter;
    QPrinter &m_printer;
    QFontMetrics m_metrics;
};

} // namespace

void printOnto(QPrinter &printer, const PageDrawing &draw)
{
    QPainter painter;
    if (!painter.begin(&printer))
        throw PrintFailed(printingFailed());
    PainterSurface surface(painter, printer);
    draw(surface);
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        throw PrintFailed(printingFailed());
}

void DefaultPrinter::printDocument(const PageDrawing &draw)
{
    const QPrinterInfo target = QPrinterInfo::defaultPrinter();
    if (target.isNull())
        throw PrintFailed(noPrinter());
    // The queue gets the pages as a finished document, so that a queue that
    // refuses it is told apart from one that took it.
    const QPrinter native(target, QPrinter::HighResolution);
    if (!native.isValid())
        throw PrintFailed(noPrinter());
    QTemporaryDir spool;
    if (!spool.isValid())
        throw PrintFailed(printingFailed());
    const QString document = spool.filePath(QStringLiteral("list.pdf"));
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(document);
        printer.setPageLayout(native.pageLayout());
        printer.setResolution(kDotsPerInch);
        printOnto(printer, draw);
    }
    sendToPrintQueue(target.printerName(), document);
}

} // namespace telkaro
