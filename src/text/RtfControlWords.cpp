/*
 * Translates the name of an RTF control word into an action and a value, so that the code acting
 * on a word switches over a few actions instead of comparing strings. The table is filled in
 * steps, first the words with a meaning of their own, then the underline and strike styles, then
 * the destinations to skip. Lookups afterwards only read it.
 */
#include "text/RtfControlWords.h"

#include "text/RtfLosses.h"

#include <QHash>
#include <QTextCharFormat>

#include <utility>

namespace telkaro::rtf {
namespace {

using Table = QHash<QByteArray, RtfControlWord>;

// Words that do the same job share an action and differ, if at all, in the value: \emdash and
// \bullet are both Character, with 0x2014 and 0x2022, while \sect and \page end a paragraph
// exactly as \par does.
Table buildTable()
{
    // An entry with an action alone is for words whose number, if they use one, comes with the
    // token, as the 24 of \fs24. Where a value is given, the word itself settles it: \ansi brings
    // 1252 along, while \ansicpg names its page in the parameter, and \super carries the Qt
    // alignment that RtfCharState::apply stores as it is. \line gives U+2028, which QTextDocument
    // shows as a line break within the paragraph.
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
        {"cell", {RtfAction::TableCell}},
        {"nestcell", {RtfAction::TableCell}},
        {"row", {RtfAction::TableRow}},
        {"trowd", {RtfAction::Table}},
        {"intbl", {RtfAction::Table}},
        {"chftn", {RtfAction::FootnoteMark}},
        {"field", {RtfAction::Field}},
        {"shppict", {RtfAction::ReadDestination}},
        {"pict", {RtfAction::Picture}},
        {"pngblip", {RtfAction::PictureType, int(PictureType::Png)}},
        {"jpegblip", {RtfAction::PictureType, int(PictureType::Jpeg)}},
        {"picwgoal", {RtfAction::PictureGoalWidth}},
        {"pichgoal", {RtfAction::PictureGoalHeight}},
        {"picscalex", {RtfAction::PictureScaleX}},
        {"picscaley", {RtfAction::PictureScaleY}},
        {"bin", {RtfAction::Binary}},
        {"super", {RtfAction::VerticalAlignment, QTextCharFormat::AlignSuperScript}},
        {"sub", {RtfAction::VerticalAlignment, QTextCharFormat::AlignSubScript}},
        {"nosupersub", {RtfAction::VerticalAlignment, QTextCharFormat::AlignNormal}},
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
    // A double strike reads as a single one, as QTextCharFormat knows just one strike-out.
    for (const char *strike : {"strike", "striked"})
        table.insert(strike, {RtfAction::Strike});
    // Destinations whose content is no part of the visible text, also when a
    // writer leaves out the \* that should come before some of them.
    const std::pair<const char *, int> destinations[] = {{"object", int(Loss::Objects)},
        {"header", int(Loss::HeadersFooters)}, {"headerl", int(Loss::HeadersFooters)},
        {"headerr", int(Loss::HeadersFooters)}, {"headerf", int(Loss::HeadersFooters)},
        {"footer", int(Loss::HeadersFooters)}, {"footerl", int(Loss::HeadersFooters)},
        {"footerr", int(Loss::HeadersFooters)}, {"footerf", int(Loss::HeadersFooters)},
        {"footnote", int(Loss::Footnotes)}, {"annotation", int(Loss::Comments)}, {"atnid", int(Loss::Comments)},
        {"atnauthor", int(Loss::Comments)}, {"info", 0}, {"stylesheet", 0}, {"fldinst", 0}, {"nonshppict", 0},
        {"falt", 0}, {"xe", 0}, {"tc", 0}, {"txe", 0}, {"rxe", 0}, {"nonesttables", 0}, {"generator", 0},
        {"listtable", 0}, {"listoverridetable", 0}, {"revtbl", 0}, {"rsidtbl", 0}, {"xmlnstbl", 0}, {"themedata", 0},
        {"colorschememapping", 0}, {"latentstyles", 0}, {"datastore", 0}, {"pgdsctbl", 0}, {"userprops", 0},
        {"filetbl", 0}, {"bkmkstart", 0}, {"bkmkend", 0}};
    // The value is the Loss the skipped content stands for, or 0 where none is named: footnote
    // carries Loss::Footnotes, stylesheet 0. Skipping nonshppict while shppict is read keeps a
    // picture stored in both forms from coming in twice. An insert replaces an entry of the same
    // name, so a word listed here and further up would be skipped.
    for (const auto &[destination, loss] : destinations)
        table.insert(destination, {RtfAction::SkippedDestination, loss});
    return table;
}

} // namespace

RtfControlWord lookupControlWord(QByteArrayView name)
{
    // Built on the first call and kept; the language runs this initialisation once even when
    // threads arrive together.
    static const Table table = buildTable();
    // fromRawData wraps the name without copying it, so its bytes need to last only for this call.
    return table.value(QByteArray::fromRawData(name.data(), name.size()));
}

} // namespace telkaro::rtf
