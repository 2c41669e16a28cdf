#pragma once

#include <QTextCursor>

namespace telkaro::rtf {

// Puts the text the reader finds into a document, paragraph by paragraph.
// A paragraph mark opens the next paragraph only when more text follows, so
// the \par that ends the last paragraph adds no empty one after it.
class RtfDocumentBuilder
{
public:
    explicit RtfDocumentBuilder(QTextDocument &document);

    void insertText(const QString &text, const QTextCharFormat &format, Qt::Alignment alignment);
    // The mark's format is what an empty paragraph keeps for its height and font.
    void endParagraph(const QTextCharFormat &markFormat, Qt::Alignment alignment);

private:
    void openParagraph();
    void setAlignment(Qt::Alignment alignment);

    QTextCursor m_cursor;
    bool m_paragraphPending = false;
};

} // namespace telkaro::rtf
