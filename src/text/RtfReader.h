#pragma once

#include "text/RtfCodePage.h"
#include "text/RtfControlWords.h"
#include "text/RtfDocumentBuilder.h"
#include "text/RtfLosses.h"
#include "text/RtfPicture.h"
#include "text/RtfTables.h"
#include "text/RtfTokenizer.h"

#include <QHash>
#include <QTextCharFormat>

#include <vector>

namespace telkaro::rtf {

// The character formatting in force at a point of an RTF file.
struct RtfCharState
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int vertical = QTextCharFormat::AlignNormal;
    int font = -1; // -1: the document's default font
    int halfPoints = kDefaultHalfPoints;
    int colour = 0; // 0: "auto"
    bool operator==(const RtfCharState &other) const;
};
size_t qHash(const RtfCharState &chars, size_t seed = 0);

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
    };
    bool handle(RtfToken &token);
    bool skipsAsFallback(RtfToken &token);
    void openGroup();
    bool closeGroup();
    void controlWord(const RtfToken &token);
    bool destinationWord(RtfControlWord word);
    void tableWord(RtfControlWord word, const RtfToken &token);
    void textWord(RtfControlWord word, const RtfToken &token);
    void charWord(RtfControlWord word, const RtfToken &token);
    void controlSymbol(char symbol);
    void addBytes(QByteArrayView bytes);
    void decodePendingBytes();
    void addUnicode(int value);
    void addText(const QString &text);
    void endParagraph();
    void endPicture();
    void flush();
    int fontOf(const RtfCharState &chars) const;
    const QTextCharFormat &charFormat(const RtfCharState &chars);
    GroupState &group() { return m_groups.back(); }

    RtfTokenizer m_tokenizer;
    RtfDocumentBuilder m_builder;
    RtfTables m_tables;
    CodePageDecoder m_decoder;
    std::vector<GroupState> m_groups;
    qsizetype m_unstackedDepth = 0; // groups nested beyond the stack's limit
    int m_defaultFont = 0;
    qsizetype m_fallbackToSkip = 0;
    int m_footnotes = 0;
    Losses m_losses;
    QByteArray m_pendingBytes; // 8-bit text not yet decoded, in m_pendingCodePage
    int m_pendingCodePage = kWesternCodePage;
    QString m_pendingText;
    RtfCharState m_pendingChars;
    Qt::Alignment m_pendingAlignment = Qt::AlignLeft;
    RtfPicture m_picture;
    QHash<RtfCharState, QTextCharFormat> m_formats;
};

} // namespace telkaro::rtf
