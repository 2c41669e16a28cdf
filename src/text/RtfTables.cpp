/*
 * Builds one font and one colour entry at a time and stores each when its end is reached. A font
 * entry is open while m_fontIndex is not negative; its name and code page gather in m_font until
 * endFont() files them under that index. Colours are numbered by the order of their ';'.
 */
#include "text/RtfTables.h"

#include <algorithm>

namespace telkaro::rtf {

void RtfTables::beginFont(int index)
{
    endFont();
    m_fontIndex = index;
    // The document's code page is copied, so a later change of it does not reach this entry.
    m_font = Font{QString(), m_documentCodePage};
}

void RtfTables::setFontCharset(int charset) { m_font.codePage = codePageForCharset(charset, m_documentCodePage); }

void RtfTables::setFontCodePage(int codePage) { m_font.codePage = codePage; }

void RtfTables::addFontText(const QString &text)
{
    if (m_fontIndex < 0)
        return;
    const qsizetype end = text.indexOf(u';');
    m_font.family += end < 0 ? text : text.left(end);
    if (end >= 0)
        endFont();
}

void RtfTables::endFont()
{
    if (m_fontIndex < 0)
        return;
    // Trimmed only now, since a name may come in pieces such as "Times " and "New Roman".
    m_font.family = m_font.family.trimmed();
    m_fonts.insert(m_fontIndex, m_font);
    m_fontIndex = -1;
}

int RtfTables::fontEntryCodePage() const { return m_font.codePage; }

void RtfTables::setColourComponent(Component component, int value)
{
    const int level = std::clamp(value, 0, 255);
    switch (component) {
    case Component::Red:
        m_colour.red = level;
        break;
    case Component::Green:
        m_colour.green = level;
        break;
    case Component::Blue:
        m_colour.blue = level;
        break;
    }
    // Set even by zeros, so \red0\green0\blue0; gives black, while a bare ';' gives "auto".
    m_colour.isSet = true;
}

void RtfTables::addColourText(QStringView text)
{
    for (qsizetype i = text.count(u';'); i > 0; --i) {
        m_colours.append(m_colour.isSet ? QColor(m_colour.red, m_colour.green, m_colour.blue) : QColor());
        m_colour = PendingColour{};
    }
}

QString RtfTables::fontFamily(int font) const { return m_fonts.value(font).family; }

int RtfTables::codePage(int font) const
{
    const auto it = m_fonts.constFind(font);
    return it == m_fonts.constEnd() ? m_documentCodePage : it->codePage;
}

QColor RtfTables::colour(int index) const
{
    return index >= 0 && index < m_colours.size() ? m_colours[index] : QColor();
}

} // namespace telkaro::rtf
