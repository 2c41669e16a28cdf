/*
 * Builds the RTF in two passes over the document. The first, survey(), counts characters and the
 * use of fonts, from which write() chooses the code page and the base font. The second writes
 * blocks, runs and pictures into m_body and enters fonts and colours in m_fonts and m_colours when
 * a run first needs them. The tables stand before the body in the result but are built after it,
 * because their entries are known only then. A run states how it differs from the words at the
 * head of the body, so the two must be changed together.
 */
#include "text/RtfWriter.h"

#include "text/RtfControlWords.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace telkaro::rtf {
namespace {

constexpr qreal kFallbackPointSize = kDefaultHalfPoints / 2.0;
constexpr int kTwipsPerPixel = 15; // at 96 dpi
constexpr qsizetype kHexLineLength = 128;

QByteArray number(qint64 value) { return QByteArray::number(value); }

Qt::Alignment horizontal(Qt::Alignment alignment)
{
    // Qt::AlignAbsolute only says that right stays right in right-to-left text.
    switch (alignment & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute) {
    case Qt::AlignRight:
        return Qt::AlignRight;
    case Qt::AlignHCenter:
        return Qt::AlignHCenter;
    case Qt::AlignJustify:
        return Qt::AlignJustify;
    // Left and no horizontal flag at all both end here, so writeBlock() sees no change between
    // them.
    default:
        return Qt::AlignLeft;
    }
}

QByteArray alignmentWord(Qt::Alignment alignment)
{
    switch (alignment) {
    case Qt::AlignRight:
        return "\\qr";
    case Qt::AlignHCenter:
        return "\\qc";
    case Qt::AlignJustify:
        return "\\qj";
    default:
        return "\\ql";
    }
}

int halfPoints(const QFont &font)
{
    // A font sized in pixels has a pointSizeF() of -1 and gets the fallback size. \fs counts half
    // points, so 10.5 points give 21.
    const qreal points = font.pointSizeF() > 0 ? font.pointSizeF() : kFallbackPointSize;
    return std::clamp(qRound(points * 2), kMinHalfPoints, kMaxHalfPoints);
}

// What the writer chooses by before it writes: how often each character
// beyond ASCII occurs (fonts' names included) and the font and size of most
// of the text, empty paragraphs' marks counting as one character.
struct Survey
{
    QHash<char16_t, qsizetype> characters;
    QFont baseFont;
};

Survey survey(const QTextDocument &document)
{
    Survey result;
    const auto count = [&result](QStringView text) {
        for (const QChar c : text) {
            // ASCII is written without the encoder and so has no say in the choice of the code
            // page.
            if (c.unicode() >= 0x80)
                ++result.characters[c.unicode()];
        }
    };
    using FontAndSize = std::pair<QString, int>;
    QHash<FontAndSize, qsizetype> fontUse;
    QList<FontAndSize> inOrderOfUse; // the first of two used as much wins
    const QFont defaultFont = document.defaultFont();
    const auto use = [&](const QTextCharFormat &format, qsizetype length) {
        // The document's font fills in what the format leaves unset. formatWords() resolves in the
        // same way, so both see the same family and size for a run.
        const QFont font = format.font().resolve(defaultFont);
        count(font.family());
        const FontAndSize key{font.family(), halfPoints(font)};
        qsizetype &used = fontUse[key];
        if (used == 0)
            inOrderOfUse << key;
        used += length;
    };
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // A block's length counts its paragraph separator, so 1 means that it holds no text.
        if (block.length() == 1)
            use(block.charFormat(), 1); // an empty paragraph's mark
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            count(it.fragment().text());
            use(it.fragment().charFormat(), it.fragment().length());
        }
    }
    count(defaultFont.family());
    result.baseFont = defaultFont;
    qsizetype most = 0;
    for (const FontAndSize &key : inOrderOfUse) {
        if (fontUse.value(key) > most) {
            most = fontUse.value(key);
            result.baseFont.setFamily(key.first);
            // halfPoints() in write() must get the same number back: 21 becomes 10.5 points and
            // then 21 again.
            result.baseFont.setPointSizeF(key.second / 2.0);
        }
    }
    return result;
}

bool isPngOrJpeg(const QByteArray &data) { return data.startsWith("\x89PNG") || data.startsWith("\xFF\xD8\xFF"); }

// A picture as a PNG or JPEG file: the bytes read from RTF as they were, any
// other image made a PNG; empty when the document has no such image.
QByteArray pictureData(const QVariant &resource)
{
    if (resource.userType() == QMetaType::QByteArray) {
        const QByteArray data = resource.toByteArray();
        return isPngOrJpeg(data) ? data : QByteArray();
    }
    const QImage image = resource.value<QImage>();
    // A name for which the document has no resource also gives a null image.
    if (image.isNull())
        return QByteArray();
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

// Gets the size through the image reader without asking it for the pixels. Data that is empty or
// unreadable gives an invalid size, by which writePicture() leaves the picture out.
QSize pixelSize(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    return QImageReader(&buffer).size();
}

// A line holds 128 digits, which is 64 bytes: 200 bytes give three full lines and one of 16
// digits.
void appendHexLines(QByteArray &out, const QByteArray &data)
{
    const QByteArray hex = data.toHex();
    for (qsizetype at = 0; at < hex.size(); at += kHexLineLength)
        out += '\n' + hex.mid(at, kHexLineLength);
}

} // namespace

RtfWriter::RtfWriter(const QTextDocument &document)
    : m_document(document)
{}

QByteArray RtfWriter::write()
{
    const Survey found = survey(m_document);
    m_encoder = CodePageEncoder::bestFor(found.characters);
    m_baseFont = found.baseFont;
    m_baseHalfPoints = halfPoints(m_baseFont);
    // The state is set anew, so a second call does not carry over text, fonts or colours from the
    // first. Left is also the alignment that \pard sets.
    m_alignment = Qt::AlignLeft;
    m_body.clear();
    m_fonts.clear();
    m_colours.clear();
    // Asked for while the list is still empty, which is what makes its index 0.
    fontIndex(m_baseFont.family()); // \f0, the font of most of the text
    m_body += "\\pard\\plain\\f0\\fs" + number(m_baseHalfPoints) + ' ';
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next())
        writeBlock(block);
    return "{\\rtf1\\ansi\\ansicpg" + number(m_encoder.codePage()) + "\\deff0" + fontTable() + colourTable() + '\n'
        + m_body + "}";
}

void RtfWriter::writeBlock(const QTextBlock &block)
{
    const Qt::Alignment alignment = horizontal(block.blockFormat().alignment());
    // \pard stands only at the head of the body, so an alignment holds until another one is
    // stated. The word is written outside any group, since a closing brace would bring the former
    // alignment back.
    if (alignment != m_alignment) {
        m_body += alignmentWord(alignment) + ' ';
        m_alignment = alignment;
    }
    for (auto it = block.begin(); !it.atEnd(); ++it)
        writeRun(it.fragment().charFormat(), it.fragment().text());
    // An empty paragraph keeps the format of its mark, which sets its height.
    const QByteArray markWords = block.length() == 1 ? formatWords(block.charFormat()) : QByteArray();
    // The group keeps the mark's format from reaching the next paragraph, as in {\fs48\par}.
    m_body += markWords.isEmpty() ? QByteArray("\\par\n") : '{' + markWords + "\\par}\n";
}

void RtfWriter::writeRun(const QTextCharFormat &format, QStringView text)
{
    if (format.isImageFormat()) {
        // Neighbouring pictures of the same format share one fragment with one placeholder
        // character for each, so the picture is written once per character.
        for (qsizetype i = 0; i < text.size(); ++i)
            writePicture(format.toImageFormat());
        return;
    }
    QByteArray escaped;
    appendEscaped(escaped, text);
    // Tested before formatWords(), which would otherwise enter a font or colour in the tables for
    // a run that writes nothing.
    if (escaped.isEmpty())
        return;
    const QByteArray words = formatWords(format);
    if (words.isEmpty())
        m_body += escaped;
    else
        m_body += '{' + words + ' ' + escaped + '}';
}

void RtfWriter::writePicture(const QTextImageFormat &format)
{
    const QByteArray data = pictureData(m_document.resource(QTextDocument::ImageResource, QUrl(format.name())));
    const QSize pixels = pixelSize(data);
    if (!pixels.isValid())
        return;
    // The goal size is in twips, so 100 pixels give 1500. A size set in the format goes before the
    // picture's own, for each side by itself.
    const qint64 goalWidth
        = format.width() > 0 ? std::llround(format.width() * kTwipsPerPixel) : qint64(pixels.width()) * kTwipsPerPixel;
    const qint64 goalHeight = format.height() > 0 ? std::llround(format.height() * kTwipsPerPixel)
                                                  : qint64(pixels.height()) * kTwipsPerPixel;
    // pictureData() lets only PNG and JPEG through, so what is no PNG here is a JPEG.
    m_body += "{\\pict" + QByteArray(data.startsWith("\x89PNG") ? "\\pngblip" : "\\jpegblip") + "\\picw"
        + number(pixels.width()) + "\\pich" + number(pixels.height()) + "\\picwgoal" + number(goalWidth) + "\\pichgoal"
        + number(goalHeight);
    // The line break before the first digits also ends the number of \pichgoal, which would
    // otherwise swallow them.
    appendHexLines(m_body, data);
    m_body += "}\n";
}

// The control words for what the format holds beyond the default font.
QByteArray RtfWriter::formatWords(const QTextCharFormat &format)
{
    const QFont font = format.font().resolve(m_document.defaultFont());
    QByteArray words;
    // The index is asked for only where the family differs, so that the table lists just the fonts
    // in use.
    if (font.family() != m_baseFont.family())
        words += "\\f" + number(fontIndex(font.family()));
    if (halfPoints(font) != m_baseHalfPoints)
        words += "\\fs" + number(halfPoints(font));
    // \plain at the head turned these styles off, so each is stated wherever it is set, even if it
    // comes from the document's default font.
    if (font.bold())
        words += "\\b";
    if (font.italic())
        words += "\\i";
    if (font.underline() || format.underlineStyle() != QTextCharFormat::NoUnderline)
        words += "\\ul";
    if (font.strikeOut())
        words += "\\strike";
    if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        words += "\\super";
    else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
        words += "\\sub";
    if (format.foreground().style() != Qt::NoBrush)
        words += "\\cf" + number(colourIndex(format.foreground().color().rgb()));
    return words;
}

// 7-bit text as it is, characters of the code page as \'hh, all others as \uN
// with '?' for readers that know no Unicode (a surrogate pair gives two).
void RtfWriter::appendEscaped(QByteArray &out, QStringView text) const
{
    static constexpr char kHex[] = "0123456789abcdef";
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += static_cast<char>(u);
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u == QChar::LineSeparator) {
            out += "\\line ";
        } else if (u < 0x20 || u == QChar::ObjectReplacementCharacter) {
            // controls and embedded objects have no RTF text
        } else if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (const unsigned char byte = m_encoder.byteFor(u)) {
            out += "\\'";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += "\\u" + number(static_cast<qint16>(u)) + '?';
        }
    }
}

int RtfWriter::fontIndex(const QString &family)
{
    // A semicolon ends an entry of the font table, so a name must not hold one.
    const QString name = QString(family).remove(u';');
    qsizetype index = m_fonts.indexOf(name);
    if (index < 0) {
        index = m_fonts.size();
        m_fonts.append(name);
    }
    return static_cast<int>(index);
}

// Entry 0 of the colour table is "auto", so the first real colour is 1.
int RtfWriter::colourIndex(QRgb colour)
{
    qsizetype index = m_colours.indexOf(colour);
    if (index < 0) {
        index = m_colours.size();
        m_colours.append(colour);
    }
    return static_cast<int>(index) + 1;
}

QByteArray RtfWriter::fontTable() const
{
    const QByteArray charset = number(std::max(0, charsetForCodePage(m_encoder.codePage())));
    QByteArray table = "{\\fonttbl";
    for (qsizetype i = 0; i < m_fonts.size(); ++i) {
        table += "{\\f" + number(i) + "\\fnil\\fcharset" + charset + ' ';
        // Names go through the same encoder as the text, which is why survey() counts their
        // characters too.
        appendEscaped(table, m_fonts[i]);
        table += ";}";
    }
    return table + "}";
}

QByteArray RtfWriter::colourTable() const
{
    // The space ends the control word, and the bare semicolon is the "auto" entry.
    QByteArray table = "{\\colortbl ;";
    for (const QRgb colour : m_colours) {
        table += "\\red" + number(qRed(colour)) + "\\green" + number(qGreen(colour)) + "\\blue" + number(qBlue(colour))
            + ';';
    }
    return table + "}";
}

} // namespace telkaro::rtf
