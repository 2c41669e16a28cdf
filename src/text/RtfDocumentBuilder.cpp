#include "text/RtfDocumentBuilder.h"

#include <QTextBlock>
#include <QTextDocument>

namespace telkaro::rtf {

RtfDocumentBuilder::RtfDocumentBuilder(QTextDocument &document)
    : m_cursor(&document)
{}

void RtfDocumentBuilder::insertText(const QString &text, const QTextCharFormat &format, Qt::Alignment alignment)
{
    openParagraph();
    m_cursor.insertText(text, format);
    setAlignment(alignment);
}

void RtfDocumentBuilder::endParagraph(const QTextCharFormat &markFormat, Qt::Alignment alignment)
{
    openParagraph();
    setAlignment(alignment);
    if (m_cursor.block().length() == 1)
        m_cursor.setBlockCharFormat(markFormat);
    m_paragraphPending = true;
}

void RtfDocumentBuilder::openParagraph()
{
    if (!m_paragraphPending)
        return;
    m_cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    m_paragraphPending = false;
}

void RtfDocumentBuilder::setAlignment(Qt::Alignment alignment)
{
    QTextBlockFormat format;
    format.setAlignment(alignment);
    m_cursor.setBlockFormat(format);
}

} // namespace telkaro::rtf
