#pragma once

#include <QString>
#include <functional>
#include <stdexcept>

class QPrinter;

namespace telkaro {

class PrintSurface;

// A page that could not be printed, in the user's words.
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

// Where PRINT sends its page. Throws PrintFailed.
class PagePrinter
{
public:
    virtual ~PagePrinter() = default;
    virtual void printPage(const PageDrawing &draw) = 0;
};

// The system's default printer, without a dialog.
class DefaultPrinter : public PagePrinter
{
public:
    void printPage(const PageDrawing &draw) override;
};

// One page on a printer that is set up, each text's top-left corner at its
// point in the painter's initial font. Throws PrintFailed.
void printOnto(QPrinter &printer, const PageDrawing &draw);

} // namespace telkaro
