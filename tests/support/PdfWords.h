#pragma once

#include <QList>
#include <QString>

namespace telkaro::testing {

// A word of a PDF as pdftotext (poppler-utils) finds it: its box in points
// from the page's top-left corner, and its page, counted from 0.
struct PdfWord
{
    QString text;
    double x;
    double y;
    double bottom;
    int page;
};

struct PdfText
{
    int pages = 0;
    double pageHeight = 0; // of the first page, in points
    QList<PdfWord> words;

    bool has(const QString &text) const;
    QList<PdfWord> onPage(int page) const;
};

bool havePdfToText();
// Fails the whole test run when pdftotext cannot read the file.
PdfText readPdf(const QString &pdf);

} // namespace telkaro::testing
