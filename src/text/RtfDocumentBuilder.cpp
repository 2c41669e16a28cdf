#include "text/RtfDocumentBuilder.h"

#include <QSizeF>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

namespace telkaro::rtf {

RtfDocumentBuilder::RtfDocumentBuilder(QTextDocument &document)
    : m_cursor(&document)
{
    // Emptied within the edit block, the document reports the whole text as
    // new at its end, which lets a layout that shows it work lazily.
    m_cursor.beginEditBlock();
    document.clear();
}

void RtfDocumentBuilder::insertText(const QString &text, const QTextCharFormat &format)
{
    openParagraph();
    m_cursor.insertText(text, format);
    m_paragraphHasContent = true;
}

void RtfDocumentBuilder::insertImage(const QByteArray &data, const QSizeF &size)
{
    openParagraph();
    // The file's own bytes are the resource, so that saving writes them back unchanged.
    const QString name = QStringLiteral("rtf-picture-%1").arg(++m_images);
    m_cursor.document()->addResource(QTextDocument::ImageResource, QUrl(name), data);
    QTextImageFormat format;
    format.setName(name);
    format.setWidth(size.width());
    format.setHeight(size.height());
    m_cursor.insertImage(format);
    m_paragraphHasContent = true;
}

void RtfDocumentBuilder::endParagraph(const QTextCharFormat &markFormat, Qt::Alignment alignment)
{
    if (m_paragraphPending) {
        // An empty paragraph after another one is made whole in one step.
        m_cursor.insertBlock(blockFormat(alignment), markFormat);
        return;
    }
    if (!m_paragraphHasContent)
        m_cursor.setBlockCharFormat(markFormat); // only the document's first paragraph
    setAlignment(alignment);
    m_paragraphPending = true;
}

void RtfDocumentBuilder::finish(Qt::Alignment alignment)
{
    if (!m_paragraphPending && m_paragraphHasContent)
        setAlignment(alignment);
    m_cursor.endEditBlock();
}

void RtfDocumentBuilder::openParagraph()
{
    if (!m_paragraphPending)
        return;
    m_cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    m_paragraphPending = false;
    m_paragraphHasContent = false;
}

// A paragraph is opened left-aligned, so only other alignments are set.
void RtfDocumentBuilder::setAlignment(Qt::Alignment alignment)
{
    if (alignment != Qt::AlignLeft)
        m_cursor.setBlockFormat(blockFormat(alignment));
}

QTextBlockFormat RtfDocumentBuilder::blockFormat(Qt::Alignment alignment)
{
    QTextBlockFormat format;
    if (alignment != Qt::AlignLeft)
        format.setAlignment(alignment);
    return format;
}

} // namespace telkaro::rtf
