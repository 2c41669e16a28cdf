#include "support/PdfWords.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>

namespace telkaro::testing {

bool PdfText::has(const QString &text) const
{
    return std::any_of(words.begin(), words.end(), [&text](const PdfWord &word) { return word.text == text; });
}

QList<PdfWord> PdfText::onPage(int page) const
{
    QList<PdfWord> found;
    std::copy_if(words.begin(), words.end(), std::back_inserter(found),
        [page](const PdfWord &word) { return word.page == page; });
    return found;
}

bool havePdfToText() { return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(); }

PdfText readPdf(const QString &pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        qFatal("pdftotext failed on %s", qPrintable(pdf));
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    static const QRegularExpression pageOrWord(
        QStringLiteral("<page width=\"[0-9.]+\" height=\"([0-9.]+)\">|<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" "
                       "xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    PdfText text;
    for (const QRegularExpressionMatch &match : pageOrWord.globalMatch(html)) {
        if (match.capturedLength(1) > 0) {
            if (text.pages++ == 0)
                text.pageHeight = match.captured(1).toDouble();
            continue;
        }
        text.words.append({match.captured(5), match.captured(2).toDouble(), match.captured(3).toDouble(),
            match.captured(4).toDouble(), text.pages - 1});
    }
    return text;
}

} // namespace telkaro::testing
