#pragma once

#include <QPoint>
#include <QString>

namespace telkaro {

// Where a printed document goes: each text with its top-left corner at a
// point in device units from the top-left of the printable area.
class PrintSurface
{
public:
    virtual ~PrintSurface() = default;
    virtual void drawText(QPoint topLeft, const QString &text) = 0;
    // The lowest top a line of text can have and still be whole on the page.
    virtual int lastLineTop() const = 0;
    virtual void newPage() = 0;
};

} // namespace telkaro
