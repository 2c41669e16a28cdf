/*
 * Supplies RTF samples with the text expected from them, and builds small pictures and an RTF
 * paragraph to hold one. The sample lists are fixed tables, while pictureFile makes image bytes
 * that rtfWithPicture can embed as hex or raw binary. The samples are raw string literals, so
 * their backslashes stand exactly as a reader meets them.
 */
#include "RtfFixtures.h"

#include <QBuffer>
#include <QImage>

namespace telkaro::testing {

// The Turkish sample gives its font no charset, so \ansicpg1254 alone decides. The Japanese one
// ends with the same character twice: the trail byte after \'95 comes once as an escaped backslash
// and once as \'5c. The Vietnamese text expects a separate U+0303, so a reader that composed it
// would not match. The last sample switches code page with each font inside one paragraph.
const QList<RtfFixture> &codePageFixtures()
{
    // The bytes are those of each code page's own table; the text is what they stand for.
    static const QList<RtfFixture> fixtures = {
        {"Greek 1253, font charset 161",
            R"({\rtf1\ansi\ansicpg1253\deff0{\fonttbl{\f0\fnil\fcharset161 Arial;}}\pard\f0\fs20 )"
            R"(\'c1\'eb\'dd\'ee\'e1\'ed\'e4\'f1\'ef\'f2\par})",
            QStringLiteral("Αλέξανδρος")},
        {"Turkish 1254, document code page only",
            R"({\rtf1\ansi\ansicpg1254\deff0{\fonttbl{\f0\fswiss Arial;}}\pard A\'f0\'fdr i\'fe\'e7i \'de\'fckr\'fc\par})",
            QStringLiteral("Ağır işçi Şükrü")},
        {"Hebrew 1255",
            R"({\rtf1\ansi\ansicpg1255{\fonttbl{\f0\fcharset177 David;}}\f0 \'f9\'ec\'e5\'ed \'f2\'e5\'ec\'ed})",
            QStringLiteral("שלום עולם")},
        {"Arabic 1256",
            R"({\rtf1\ansi\ansicpg1256{\fonttbl{\f0\fcharset178 Arial;}}\f0 \'e3\'d1\'cd\'c8\'c7 \'c8\'df\'e3})",
            QStringLiteral("مرحبا بكم")},
        {"Baltic 1257", R"({\rtf1\ansi\ansicpg1257{\fonttbl{\f0\fcharset186 Arial;}}\f0 \'de\'e0s\'f8 \'cbgl\'eb})",
            QStringLiteral("Žąsų Ėglė")},
        {"Vietnamese 1258 with a combining tilde",
            R"({\rtf1\ansi\ansicpg1258{\fonttbl{\f0\fcharset163 Arial;}}\f0 \'d0\'e0 N\'e3\'deng})",
            QStringLiteral(u"Đà Nă\u0303ng")},
        {"Thai 874", R"({\rtf1\ansi\ansicpg874{\fonttbl{\f0\fcharset222 Tahoma;}}\f0 \'ca\'c7\'d1\'ca\'b4\'d5})",
            QStringLiteral("สวัสดี")},
        {"Japanese 932, trail bytes as letters and as a backslash",
            R"({\rtf1\ansi\ansicpg932\deff0{\fonttbl{\f0\fnil\fcharset128 MS Mincho;}}\f0 \'8eR\'93c\'91\'be\'98Y \'95\\ \'95\'5c})",
            QStringLiteral("山田太郎 表 表")},
        {"Simplified Chinese 936", R"({\rtf1\ansi\ansicpg936{\fonttbl{\f0\fcharset134 SimSun;}}\f0 \'d3\'a1\'cb\'a2})",
            QStringLiteral("印刷")},
        {"Korean 949", R"({\rtf1\ansi\ansicpg949{\fonttbl{\f0\fcharset129 Gulim;}}\f0 \'c7\'d1\'b1\'b9\'be\'ee})",
            QStringLiteral("한국어")},
        {"Traditional Chinese 950",
            R"({\rtf1\ansi\ansicpg950{\fonttbl{\f0\fcharset136 MingLiU;}}\f0 \'b9q\'b8\'dc\'c3\'af})",
            QStringLiteral("電話簿")},
        {"font charsets override the document's code page",
            R"({\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fcharset0 Arial;}{\f1\fcharset128 MS Mincho;}{\f2\fcharset161 Arial Greek;}})"
            R"(\f0 caf\'e9 \f1\'8eR\'93c\f2  \'c1\'eb\f0 .})",
            QStringLiteral("café 山田 Αλ.")},
    };
    // The list is built on the first call and lives until the program ends, so callers may hold on
    // to the reference.
    return fixtures;
}

// In the nested table each cell ends in a tab, and the \nonesttables text must not appear as it
// would repeat the inner cells. A \generator outside a group is dropped up to its semicolon, with
// the body text after it kept. Footnote bodies are left out with or without \*, while their marks
// in the main text count up as 1 and 2.
const QList<RtfFixture> &destinationFixtures()
{
    static const QList<RtfFixture> fixtures = {
        {"nested table with its text for older readers",
            R"({\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}}\pard Before\par)"
            "\n"
            R"(\trowd\cellx3000\cellx6000\pard\intbl Outer\cell)"
            "\n"
            R"(\pard\intbl\itap2 Inner 1\nestcell Inner 2\nestcell{\*\nesttableprops\trowd\cellx1000\cellx2000\nestrow})"
            R"({\nonesttables Inner 1, Inner 2\par}\pard\intbl\cell)"
            "\n"
            R"(\row\pard After\par})",
            QStringLiteral("Before\nOuter\tInner 1\tInner 2\t\t\nAfter")},
        {"generator written without its \\*",
            R"({\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}}{\generator Aspose.Words for .NET 13.9.0.0;}\pard Body text\par})",
            QStringLiteral("Body text")},
        {"generator written without its group",
            R"({\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}}\generator Aspose.Words for .NET 13.9.0.0;\pard Body {\b text}\par})",
            QStringLiteral("Body text")},
        {"footnote marks",
            R"({\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}}\pard See{\super\chftn}{\footnote\pard\plain{\super\chftn} First note.})"
            R"( here and{\super\chftn}{\*\footnote\pard\plain{\super\chftn} Second note.} there.\par})",
            QStringLiteral("See1 here and2 there.")},
    };
    return fixtures;
}

QByteArray pictureFile(const char *format)
{
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    // One blue corner in a red picture makes it lopsided, so a flipped or mirrored result can be
    // told apart. JPEG is lossy, so exact colours can be relied on only for PNG.
    image.setPixel(0, 0, qRgb(0, 0, 255));
    QByteArray data;
    // The buffer writes straight into data, which therefore holds the complete file once save
    // returns.
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return data;
}

QByteArray rtfWithPicture(const QByteArray &blipWord, const QByteArray &data, bool binary)
{
    // The three bytes "abc" become "\bin3 abc" or "616263". With \bin the count must be exact,
    // because raw bytes may include braces and backslashes that would otherwise be read as RTF.
    // The single space ends the control word and is not counted.
    const QByteArray encoded = binary ? "\\bin" + QByteArray::number(data.size()) + ' ' + data : data.toHex();
    // The literal ends in a backslash, so blipWord is passed without one. The goal sizes are in
    // twips, 1440 to the inch: 600 is 40 pixels at 96 dpi and 300 is 20. The \nonshppict group
    // carries a second picture for older readers, so a reader that took both would show two.
    return R"({\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}}\pard Photo: {\*\shppict{\pict{\*\picprop\shplid1025}\)" + blipWord
        + R"(\picw4\pich2\picwgoal600\pichgoal300 )" + encoded
        + R"(}}{\nonshppict{\pict\wmetafile8\picw100\pich50 0100090000}} end\par})";
}

} // namespace telkaro::testing
