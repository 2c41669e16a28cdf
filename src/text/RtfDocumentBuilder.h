#pragma once

#include <QTextCursor>

class QByteArray;
class QSizeF;

namespace telkaro::rtf {

// Replaces a document's content with the text the reader finds, paragraph by
// paragraph, in one edit block, so that the document and whatever shows it
// take in the whole text at once. A paragraph's format is set once, at its end. A
// paragraph mark opens the next paragraph only when more text follows, so the
// \par that ends the last paragraph adds no empty one after it.
class RtfDocumentBuilder
{
public:
    explicit RtfDocumentBuilder(QTextDocument &document);

    void insertText(const QString &text, const QTextCharFormat &format);
    // PNG or JPEG data, shown at the given size in pixels.
    void insertImage(const QByteArray &data, const QSizeF &size);
    // The mark's format is what an empty paragraph keeps for its height and font.
    void endParagraph(const QTextCharFormat &markFormat, Qt::Alignment alignment);
    // The alignment of a last paragraph that no mark ends. Ends the edit block.
    void finish(Qt::Alignment alignment);

private:
    void openParagraph();
    void setAlignment(Qt::Alignment alignment);
    static QTextBlockFormat blockFormat(Qt::Alignment alignment);

    QTextCursor m_cursor;
    bool m_paragraphPending = false;
    bool m_paragraphHasContent = false;
    int m_images = 0;
};

} // namespace telkaro::rtf
