#pragma once

#include "text/RtfControlWords.h"
#include "text/RtfTokenizer.h"

#include <QHash>
#include <QTextCharFormat>

namespace telkaro::rtf {

class RtfTables;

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
    // Words that are no character formatting change nothing.
    void apply(RtfControlWord word, const RtfToken &token);
};
size_t qHash(const RtfCharState &chars, size_t seed = 0);

// The document's character format for each state a file uses, made once.
class RtfCharFormats
{
public:
    explicit RtfCharFormats(const RtfTables &tables)
        : m_tables(tables)
    {}

    void setDefaultFont(int font) { m_defaultFont = font; }
    int fontOf(const RtfCharState &chars) const;
    const QTextCharFormat &format(const RtfCharState &chars);
    void forgetFormats() { m_formats.clear(); }

private:
    const RtfTables &m_tables;
    int m_defaultFont = 0;
    QHash<RtfCharState, QTextCharFormat> m_formats;
};

} // namespace telkaro::rtf
