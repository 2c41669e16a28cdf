#include "text/RtfWriter.h"

#include "platform/Cp1252.h"
#include "text/RtfControlWords.h"

#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace telkaro::rtf {
namespace {

constexpr qreal kFallbackPointSize = kDefaultHalfPoints / 2.0;

QByteArray number(int value) { return QByteArray::number(value); }

QByteArray alignmentWord(Qt::Alignment alignment)
{
    // Qt::AlignAbsolute only says that right stays right in right-to-left text.
    switch (alignment & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute) {
    case Qt::AlignRight:
        return "\\qr";
    case Qt::AlignHCenter:
        return "\\qc";
    case Qt::AlignJustify:
        return "\\qj";
    default:
        return QByteArray();
    }
}

int halfPoints(const QFont &font)
{
    const qreal points = font.pointSizeF() > 0 ? font.pointSizeF() : kFallbackPointSize;
    return std::clamp(qRound(points * 2), kMinHalfPoints, kMaxHalfPoints);
}

// 7-bit text as it is, Windows-1252 characters as \'hh, all others as \uN
// with '?' for readers that know no Unicode (a surrogate pair gives two).
void appendCharacter(QByteArray &out, QChar c)
{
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
    } else if (cp1252::canEncode(QStringView(&c, 1))) {
        out += "\\'";
        out += cp1252::encode(QStringView(&c, 1)).toHex();
    } else {
        out += "\\u" + number(static_cast<qint16>(u)) + '?';
    }
}

QByteArray escaped(QStringView text)
{
    QByteArray out;
    for (const QChar c : text)
        appendCharacter(out, c);
    return out;
}

} // namespace

RtfWriter::RtfWriter(const QTextDocument &document)
    : m_document(document)
{}

QByteArray RtfWriter::write()
{
    m_body.clear();
    m_fonts.clear();
    m_colours.clear();
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next())
        writeBlock(block);
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0" + fontTable() + colourTable() + '\n' + m_body + "}";
}

void RtfWriter::writeBlock(const QTextBlock &block)
{
    m_body += "\\pard" + alignmentWord(block.blockFormat().alignment());
    bool hasText = false;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QByteArray text = escaped(it.fragment().text());
        if (text.isEmpty())
            continue;
        writeCharFormat(it.fragment().charFormat());
        m_body += text;
        hasText = true;
    }
    // An empty paragraph keeps the format of its mark, which sets its height.
    if (!hasText)
        writeCharFormat(block.charFormat());
    m_body += "\\par\n";
}

void RtfWriter::writeCharFormat(const QTextCharFormat &format)
{
    const QFont font = format.font().resolve(m_document.defaultFont());
    m_body += "\\plain\\f" + number(fontIndex(font.family())) + "\\fs" + number(halfPoints(font));
    if (font.bold())
        m_body += "\\b";
    if (font.italic())
        m_body += "\\i";
    if (font.underline() || format.underlineStyle() != QTextCharFormat::NoUnderline)
        m_body += "\\ul";
    if (font.strikeOut())
        m_body += "\\strike";
    if (format.foreground().style() != Qt::NoBrush)
        m_body += "\\cf" + number(colourIndex(format.foreground().color().rgb()));
    m_body += ' ';
}

int RtfWriter::fontIndex(const QString &family)
{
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
    QByteArray table = "{\\fonttbl";
    for (qsizetype i = 0; i < m_fonts.size(); ++i)
        table += "{\\f" + number(static_cast<int>(i)) + "\\fnil\\fcharset0 " + escaped(m_fonts[i]) + ";}";
    return table + "}";
}

QByteArray RtfWriter::colourTable() const
{
    QByteArray table = "{\\colortbl ;";
    for (const QRgb colour : m_colours) {
        table += "\\red" + number(qRed(colour)) + "\\green" + number(qGreen(colour)) + "\\blue" + number(qBlue(colour))
            + ';';
    }
    return table + "}";
}

} // namespace telkaro::rtf
