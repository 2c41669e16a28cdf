#pragma once

#include <QByteArrayView>

namespace telkaro::rtf {

struct RtfToken
{
    enum class Kind { GroupStart, GroupEnd, ControlWord, ControlSymbol, HexByte, Text, End };

    Kind kind = Kind::End;
    QByteArrayView text; // a control word's letters, or a run of plain bytes
    int parameter = 0;
    bool hasParameter = false;
    char symbol = 0; // a control symbol's character; "\<newline>" gives '\n'
    unsigned char byte = 0; // the value of \'hh
    QByteArrayView binary; // the raw data after \binN
};

// Cuts RTF bytes into tokens. Whatever the bytes hold, it never reads past
// them and never recurses, so a hostile file costs only time linear in its size.
// The raw data after \binN is no RTF at all: it comes with the \bin word.
class RtfTokenizer
{
public:
    explicit RtfTokenizer(QByteArrayView data)
        : m_data(data)
    {}

    RtfToken next();

private:
    RtfToken controlSequence();
    RtfToken controlWord();
    RtfToken hexByte();
    RtfToken textRun();
    bool atEnd() const { return m_pos >= m_data.size(); }
    char peek() const { return m_data[m_pos]; }

    QByteArrayView m_data;
    qsizetype m_pos = 0;
};

} // namespace telkaro::rtf
