#pragma once

#include "text/RtfCodePage.h"

#include <QByteArray>
#include <QFont>
#include <QList>
#include <QRgb>
#include <QStringList>

class QTextBlock;
class QTextCharFormat;
class QTextDocument;
class QTextImageFormat;

namespace telkaro::rtf {

// Writes a document as RTF that word processors open with its text, paragraph
// alignment, bold, italic, underline, strike-out, super- and subscript, font,
// size, colour and PNG and JPEG pictures. Compact: the text is written in the
// code page that holds most of it, a run in the document's default font is
// plain text, any other run a group with only what differs from that font, and
// a paragraph states its alignment only where it changes.
class RtfWriter
{
public:
    explicit RtfWriter(const QTextDocument &document);

    QByteArray write();

private:
    void writeBlock(const QTextBlock &block);
    void writeRun(const QTextCharFormat &format, QStringView text);
    void writePicture(const QTextImageFormat &format);
    QByteArray formatWords(const QTextCharFormat &format);
    void appendEscaped(QByteArray &out, QStringView text) const;
    int fontIndex(const QString &family);
    int colourIndex(QRgb colour);
    QByteArray fontTable() const;
    QByteArray colourTable() const;

    const QTextDocument &m_document;
    CodePageEncoder m_encoder;
    QFont m_baseFont;
    int m_baseHalfPoints = 0;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    QByteArray m_body;
    QStringList m_fonts;
    QList<QRgb> m_colours;
};

} // namespace telkaro::rtf
