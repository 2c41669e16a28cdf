#include "text/RtfControlWords.h"

#include <QHash>

namespace telkaro::rtf {
namespace {

using Table = QHash<QByteArray, RtfControlWord>;

Table buildTable()
{
    Table table{
        {"ansi", {RtfAction::CodePage, 1252}},
        {"mac", {RtfAction::CodePage, 10000}},
        {"pc", {RtfAction::CodePage, 437}},
        {"pca", {RtfAction::CodePage, 850}},
        {"ansicpg", {RtfAction::CodePage}},
        {"deff", {RtfAction::DefaultFont}},
        {"fonttbl", {RtfAction::FontTable}},
        {"colortbl", {RtfAction::ColourTable}},
        {"fcharset", {RtfAction::FontCharset}},
        {"cpg", {RtfAction::FontCodePage}},
        {"red", {RtfAction::Red}},
        {"green", {RtfAction::Green}},
        {"blue", {RtfAction::Blue}},
        {"u", {RtfAction::Unicode}},
        {"uc", {RtfAction::UnicodeSkip}},
        {"tab", {RtfAction::Character, '\t'}},
        {"cell", {RtfAction::Character, '\t'}},
        {"nestcell", {RtfAction::Character, '\t'}},
        {"line", {RtfAction::Character, QChar::LineSeparator}},
        {"emdash", {RtfAction::Character, 0x2014}},
        {"endash", {RtfAction::Character, 0x2013}},
        {"emspace", {RtfAction::Character, 0x2003}},
        {"enspace", {RtfAction::Character, 0x2002}},
        {"qmspace", {RtfAction::Character, 0x2005}},
        {"bullet", {RtfAction::Character, 0x2022}},
        {"lquote", {RtfAction::Character, 0x2018}},
        {"rquote", {RtfAction::Character, 0x2019}},
        {"ldblquote", {RtfAction::Character, 0x201C}},
        {"rdblquote", {RtfAction::Character, 0x201D}},
        {"par", {RtfAction::ParagraphEnd}},
        {"row", {RtfAction::ParagraphEnd}},
        {"sect", {RtfAction::ParagraphEnd}},
        {"page", {RtfAction::ParagraphEnd}},
        {"pard", {RtfAction::ParagraphDefaults}},
        {"ql", {RtfAction::Alignment, Qt::AlignLeft}},
        {"qr", {RtfAction::Alignment, Qt::AlignRight}},
        {"qc", {RtfAction::Alignment, Qt::AlignHCenter}},
        {"qj", {RtfAction::Alignment, Qt::AlignJustify}},
        {"plain", {RtfAction::Plain}},
        {"b", {RtfAction::Bold}},
        {"i", {RtfAction::Italic}},
        {"ulnone", {RtfAction::UnderlineNone}},
        {"fs", {RtfAction::FontSize}},
        {"f", {RtfAction::Font}},
        {"cf", {RtfAction::Colour}},
    };
    // Every underline style reads as a plain underline.
    for (const char *style : {"ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave", "ulldash", "ulth",
             "ulthd", "ulthdash", "ulthdashd", "ulthdashdd", "ulthldash", "ululdbwave", "ulw", "ulwave"})
        table.insert(style, {RtfAction::Underline});
    for (const char *strike : {"strike", "striked"})
        table.insert(strike, {RtfAction::Strike});
    // Destinations whose content is no part of the visible text.
    for (const char *destination :
        {"pict", "object", "info", "stylesheet", "header", "headerl", "headerr", "headerf", "footer", "footerl",
            "footerr", "footerf", "fldinst", "footnote", "annotation", "nonshppict", "falt", "xe", "tc", "txe", "rxe"})
        table.insert(destination, {RtfAction::SkippedDestination});
    return table;
}

} // namespace

RtfControlWord lookupControlWord(QByteArrayView name)
{
    static const Table table = buildTable();
    return table.value(QByteArray::fromRawData(name.data(), name.size()));
}

} // namespace telkaro::rtf
