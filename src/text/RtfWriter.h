#pragma once

#include <QByteArray>
#include <QList>
#include <QRgb>
#include <QStringList>

class QTextBlock;
class QTextCharFormat;
class QTextDocument;

namespace telkaro::rtf {

// Writes a document as RTF that word processors open with its text, paragraph
// alignment, bold, italic, underline, strike-out, font, size and colour. Every
// run states its whole formatting after \plain, so no run depends on another.
class RtfWriter
{
public:
    explicit RtfWriter(const QTextDocument &document);

    QByteArray write();

private:
    void writeBlock(const QTextBlock &block);
    void writeCharFormat(const QTextCharFormat &format);
    int fontIndex(const QString &family);
    int colourIndex(QRgb colour);
    QByteArray fontTable() const;
    QByteArray colourTable() const;

    const QTextDocument &m_document;
    QByteArray m_body;
    QStringList m_fonts;
    QList<QRgb> m_colours;
};

} // namespace telkaro::rtf
