#pragma once

#include "text/RtfCodePage.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>

namespace telkaro::rtf {

// The font and colour tables of an RTF header, filled as the reader walks
// through them and consulted while it reads the text.
class RtfTables
{
public:
    void setDocumentCodePage(int codePage) { m_documentCodePage = codePage; }
    int documentCodePage() const { return m_documentCodePage; }

    // \fonttbl: \fN starts an entry, its name ends at ';' or with its group.
    void beginFont(int index);
    void setFontCharset(int charset);
    void setFontCodePage(int codePage);
    void addFontText(const QString &text);
    void endFont();
    int fontEntryCodePage() const;

    // \colortbl: each ';' ends an entry; one without components is "auto".
    enum class Component { Red, Green, Blue };
    void setColourComponent(Component component, int value);
    void addColourText(QStringView text);

    QString fontFamily(int font) const;
    int codePage(int font) const;
    QColor colour(int index) const; // invalid for "auto" and unknown indexes

private:
    struct Font
    {
        QString family;
        int codePage = kWesternCodePage;
    };
    struct PendingColour
    {
        int red = 0;
        int green = 0;
        int blue = 0;
        bool isSet = false;
    };

    int m_documentCodePage = kWesternCodePage;
    QHash<int, Font> m_fonts;
    int m_fontIndex = -1;
    Font m_font;
    QList<QColor> m_colours;
    PendingColour m_colour;
};

} // namespace telkaro::rtf
