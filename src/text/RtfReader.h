#pragma once

#include "text/RtfCharState.h"
#include "text/RtfCodePage.h"
#include "text/RtfControlWords.h"
#include "text/RtfDocumentBuilder.h"
#include "text/RtfLosses.h"
#include "text/RtfPicture.h"
#include "text/RtfTables.h"
#include "text/RtfTokenizer.h"

#include <vector>

namespace telkaro::rtf {

// Reads RTF 1.x as word processors and rich-edit controls write it: the text
// with paragraph alignment, character formatting and PNG and JPEG pictures.
// Everything else (other pictures, objects, styles, fields' instructions,
// headers) is stepped over, and what of it a saved document would lose is
// reported. Damaged input loads as far as it can be read. Time and memory
// grow linearly with the input.
class RtfReader
{
public:
    RtfReader(QByteArrayView data, QTextDocument &document);

    Losses read();

private:
    enum class Destination { Text, FontTable, ColourTable, Picture, Skipped };
    struct GroupState
    {
        Destination destination = Destination::Text;
        RtfCharState chars;
        Qt::Alignment alignment = Qt::AlignLeft;
        int fallbackLength = 1; // \ucN
        bool ignorable = false; // after \*: a destination the reader may skip
        bool atStart = true; // nothing but \* read in the group yet: a destination word may come
    };
    bool handle(RtfToken &token);
    bool skipsAsFallback(RtfToken &token);
    bool holdsBlank(const RtfToken &token);
    void openGroup();
    bool closeGroup();
    void controlWord(const RtfToken &token);
    bool destinationWord(RtfControlWord word);
    static bool isDestination(RtfAction action);
    void tableWord(RtfControlWord word, const RtfToken &token);
    void textWord(RtfControlWord word, const RtfToken &token);
    void controlSymbol(char symbol);
    void addBytes(QByteArrayView bytes);
    void decodePendingBytes();
    void addUnicode(int value);
    void addText(const QString &text);
    void endParagraph();
    void endPicture();
    void flush();
    GroupState &group() { return m_groups.back(); }

    RtfTokenizer m_tokenizer;
    RtfDocumentBuilder m_builder;
    RtfTables m_tables;
    RtfCharFormats m_formats;
    CodePageDecoder m_decoder;
    std::vector<GroupState> m_groups;
    qsizetype m_unstackedDepth = 0; // groups nested beyond the stack's limit
    qsizetype m_fallbackToSkip = 0;
    int m_footnotes = 0;
    bool m_skipToSemicolon = false;
    QByteArray m_heldBlank; // blanks after a group's brace, until it shows whether a destination follows
    Losses m_losses;
    QByteArray m_pendingBytes; // 8-bit text not yet decoded, in m_pendingCodePage
    int m_pendingCodePage = kWesternCodePage;
    QString m_pendingText;
    RtfCharState m_pendingChars;
    Qt::Alignment m_pendingAlignment = Qt::AlignLeft;
    RtfPicture m_picture;
};

} // namespace telkaro::rtf
