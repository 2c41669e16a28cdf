#pragma once

#include "text/RtfControlWords.h"
#include "text/RtfTokenizer.h"

#include <QByteArray>
#include <QSizeF>

#include <optional>

namespace telkaro::rtf {

// A \pict group as the reader walks through it: the kind of picture, its
// sizes and its data, in hex or after \binN.
class RtfPicture
{
public:
    struct Shown
    {
        QByteArray data; // the PNG or JPEG file
        QSizeF size; // in pixels at 96 dpi
    };

    void controlWord(RtfControlWord word, const RtfToken &token);
    void addHex(QByteArrayView hex) { m_hex += hex; }
    // What a document shows of it: nothing unless it is a PNG or JPEG whose size can be read.
    std::optional<Shown> shown() const;

private:
    PictureType m_type = PictureType::Other;
    QByteArray m_hex;
    QByteArray m_binary;
    int m_goalWidth = 0; // \picwgoal, \pichgoal: twips
    int m_goalHeight = 0;
    int m_scaleX = 100; // per cent
    int m_scaleY = 100;
};

} // namespace telkaro::rtf
