#pragma once

#include <QByteArrayView>

namespace telkaro::rtf {

// \fsN counts half points: 1 to 1638 points, the range word processors
// offer, and 12 points where a file names no size.
constexpr int kMinHalfPoints = 2;
constexpr int kMaxHalfPoints = 3276;
constexpr int kDefaultHalfPoints = 24;

// What the reader does with a control word; all other words are ignored.
enum class RtfAction {
    Ignore,
    // document header and tables
    CodePage, // \ansi, \mac, \pc, \pca carry their code page as value; \ansicpgN its parameter
    DefaultFont,
    FontTable,
    ColourTable,
    FontCharset,
    FontCodePage,
    Red,
    Green,
    Blue,
    SkippedDestination, // value: the Loss it makes, or 0
    ReadDestination, // a destination after \* whose content is read
    // pictures
    Picture,
    PictureType, // value: the PictureType
    PictureGoalWidth,
    PictureGoalHeight,
    PictureScaleX,
    PictureScaleY,
    Binary,
    // text
    Character, // value: the UTF-16 unit it stands for
    Unicode,
    UnicodeSkip,
    ParagraphEnd,
    FootnoteMark,
    Field,
    TableCell,
    TableRow,
    Table,
    ParagraphDefaults,
    Alignment, // value: Qt::Alignment
    // character formatting
    Plain,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    Strike,
    FontSize,
    Font,
    Colour,
    VerticalAlignment, // value: QTextCharFormat::VerticalAlignment
};

enum class PictureType { Other, Png, Jpeg };

struct RtfControlWord
{
    RtfAction action = RtfAction::Ignore;
    int value = 0;
};

RtfControlWord lookupControlWord(QByteArrayView name);

} // namespace telkaro::rtf
