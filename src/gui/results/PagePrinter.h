#pragma once

#include <QString>
#include <functional>
#include <stdexcept>

class QPrinter;

namespace telkaro {

class PrintSurface;

// A document that could not be printed, in the user's words.
class PrintFailed : public std::runtime_error
{
public:
    explicit PrintFailed(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

using PageDrawing = std::function<void(PrintSurface &)>;

// Where PRINT sends its pages. Throws PrintFailed.
class PagePrinter
{
public:
    virtual ~PagePrinter() = default;
    virtual void printDocument(const PageDrawing &draw) = 0;
};

// The system's default printer, without a dialog. The document counts as
// printed only once the printer's queue has taken it.
class DefaultPrinter : public PagePrinter
{
public:
    void printDocument(const PageDrawing &draw) override;
};

// The pages on a printer that is set up, each text's top-left corner at its
// point in the painter's initial font. Throws PrintFailed.
void printOnto(QPrinter &printer, const PageDrawing &draw);

} // namespace telkaro
