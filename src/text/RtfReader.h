#pragma once

#include "text/RtfControlWords.h"
#include "text/RtfDocumentBuilder.h"
#include "text/RtfTables.h"
#include "text/RtfTokenizer.h"

#include <QTextCharFormat>

#include <vector>

namespace telkaro::rtf {

// Reads RTF 1.x as word processors and rich-edit controls write it: the text
// with paragraph alignment and character formatting. Everything else (pictures,
// objects, styles, fields' instructions, headers) is stepped over. Damaged
// input loads as far as it can be read.
class RtfReader
{
public:
    RtfReader(QByteArrayView data, QTextDocument &document);

    void read();

private:
    enum class Destination { Text, FontTable, ColourTable, Skipped };
    struct CharState
    {
        bool bold = false;
        bool italic = false;
        bool underline = false;
        bool strike = false;
        int font = -1; // -1: the document's default font
        int halfPoints = kDefaultHalfPoints;
        int colour = 0; // 0: "auto"
        bool operator==(const CharState &other) const;
    };
    struct GroupState
    {
        Destination destination = Destination::Text;
        CharState chars;
        Qt::Alignment alignment = Qt::AlignLeft;
        int fallbackLength = 1; // \ucN
    };

    bool handle(RtfToken &token);
    bool skipsAsFallback(RtfToken &token);
    void openGroup();
    bool closeGroup();
    void controlWord(const RtfToken &token);
    void tableWord(RtfControlWord word, const RtfToken &token);
    void textWord(RtfControlWord word, const RtfToken &token);
    void controlSymbol(char symbol);
    void addBytes(QByteArrayView bytes);
    void addUnicode(int value);
    void addText(const QString &text);
    void endParagraph();
    void flush();
    int fontOf(const CharState &chars) const;
    QTextCharFormat charFormat(const CharState &chars) const;
    GroupState &group() { return m_groups.back(); }

    RtfTokenizer m_tokenizer;
    RtfDocumentBuilder m_builder;
    RtfTables m_tables;
    std::vector<GroupState> m_groups;
    qsizetype m_unstackedDepth = 0; // groups nested beyond the stack's limit
    int m_defaultFont = 0;
    qsizetype m_fallbackToSkip = 0;
    QString m_pendingText;
    CharState m_pendingChars;
    Qt::Alignment m_pendingAlignment = Qt::AlignLeft;
};

} // namespace telkaro::rtf
