/*
 * Feeds bytes to rtf::load and compares what the QTextDocument then holds: markup with formatting,
 * bare text, pictures, font families, and the losses that load returns. Most tests are
 * table-driven: a _data slot declares columns and adds rows, and its namesake fetches them once
 * per row, so column names and types must agree between the two. Most rows go through loaded(),
 * which builds a fresh document, so rows share no state. The three long constants stand for whole
 * files of word processors and serve several tables; nearly all other rows are a few bytes that
 * pin down one rule.
 */
#include "DocumentMarkup.h"
#include "RtfFixtures.h"
#include "text/Rtf.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>
#include <QtTest>

using namespace telkaro;
using namespace telkaro::testing;

namespace {

// Shaped after what LibreOffice Writer saves: styles, page styles and the
// generator in the header, runs in groups, \uN followed by its \'hh stand-in.
const QByteArray kLibreOfficeFile = R"rtf({\rtf1\ansi\deff3\adeflang1025
{\fonttbl{\f0\froman\fprq2\fcharset0 Times New Roman;}{\f1\froman\fprq2\fcharset2 Symbol;}{\f2\fswiss\fprq2\fcharset0 Arial;}{\f3\froman\fprq2\fcharset0 Liberation Serif{\*\falt Times New Roman};}{\f4\fswiss\fprq2\fcharset0 Liberation Sans{\*\falt Arial};}}
{\colortbl;\red0\green0\blue0;\red0\green0\blue255;\red255\green0\blue0;}
{\stylesheet{\s0\snext0\dbch\af5\langfe2052\dbch\af6\afs24\alang1081\loch\f3\hich\af3\fs24\lang2057 Normal;}
{\s15\sbasedon0\snext16\ql\keepn\loch\f4\fs28 Heading;}
}{\*\generator LibreOffice/7.4.7.2$Linux_X86_64 LibreOffice_project/40$Build-2}{\info{\creatim\yr2024\mo3\dy1\hr10\min5}{\revtim\yr2024\mo3\dy1\hr10\min6}}{\*\userprops}\deftab709
\hyphauto1\viewscale100
{\*\pgdsctbl
{\pgdsc0\pgdscuse451\pgwsxn11906\pghsxn16838\pgdscnxt0 Default Page Style;}}
\formshade\paperh16838\paperw11906\margl1134\margr1134\margt1134\margb1134\sectd\sbknone\pgndec\sftnnar\saftnnrlc\sectunlocked1
{\*\ftnsep\chftnsep}\pgndec\pard\plain \s0\dbch\af5\langfe2052\dbch\af6\afs24\alang1081\loch\f3\hich\af3\fs24\lang2057{\rtlch \ltrch\loch
Caf\u233\'e9 costs 5 \u8364\'80 }{\b\rtlch \ltrch\loch
bold}{\rtlch \ltrch\loch
 and }{\i\rtlch \ltrch\loch
italic}
\par \pard\plain \s0\qc\dbch\af5\loch\f3\fs24{\cf3\rtlch \ltrch\loch\fs32
red}{\ul\ulc0\rtlch \ltrch\loch
 under}
\par })rtf";

// Shaped after what Word saves: theme and style tables, rsid marks, a header
// and a footer, a hyperlink field and a picture with its metafile twin.
const QByteArray kWordFile
    = R"rtf({\rtf1\adeflang1025\ansi\ansicpg1252\uc1\adeff31507\deff0\stshfdbch31505\stshfloch31506\stshfhich31506\stshfbi31507\deflang1033\deflangfe1033\themelang1033{\fonttbl{\f0\fbidi \froman\fcharset0\fprq2{\*\panose 02020603050405020304}Times New Roman;}
{\f37\fbidi \fswiss\fcharset0\fprq2{\*\panose 020f0502020204030204}Calibri;}{\flomajor\f31500\fbidi \froman\fcharset0\fprq2{\*\panose 02020603050405020304}Times New Roman;}}
{\colortbl;\red0\green0\blue0;\red0\green0\blue255;\red0\green255\blue255;\red0\green255\blue0;\red255\green0\blue255;\red255\green0\blue0;}
{\*\defchp \f31506\fs22 }{\*\defpap \ql \li0\ri0\sa160\sl259\slmult1\widctlpar\wrapdefault\aspalpha\aspnum\faauto\adjustright\rin0\lin0\itap0 }\noqfpromote
{\stylesheet{\ql \li0\ri0\sa160\sl259\slmult1\widctlpar\wrapdefault\rtlch\fcs1 \af31507\afs22\alang1025 \ltrch\fcs0 \f31506\fs22\lang1033\langfe1033 \snext0 \sqformat \spriority0 Normal;}{\*\cs10 \additive \ssemihidden \sunhideused \spriority1 Default Paragraph Font;}}
{\*\rsidtbl \rsid1337\rsid4242}{\mmathPr\mmathFont34\mbrkBin0}{\info{\title Note}{\author Someone}{\creatim\yr2024\mo1\dy2\hr3\min4}{\version2}{\nofpages1}}
{\*\xmlnstbl {\xmlns1 http://schemas.microsoft.com/office/word/2003/wordml}}\paperw12240\paperh15840\margl1440\margr1440\margt1440\margb1440\gutter0\ltrsect
\widowctrl\ftnbj\aenddoc\trackmoves0\trackformatting1\donotembedsysfont1\relyonvml0\formshade\horzdoc\dgmargin\dghspace180\dgvspace180\viewkind1\viewscale100\rsidroot1337 \fet0{\*\wgrffmtfilter 2450}\ltrpar \sectd \ltrsect\linex0\endnhere\sectlinegrid360\sectdefaultcl\sftnbj
{\header \ltrpar \pard\plain \ltrpar\s15\ql \li0\ri0\widctlpar\tqc\tx4680\tqr\tx9360\wrapdefault\rtlch\fcs1 \af31507\afs22\alang1025 \ltrch\fcs0 \f31506\fs22 {\rtlch\fcs1 \af31507 \ltrch\fcs0 \insrsid4242 Page header}{\rtlch\fcs1 \af31507 \ltrch\fcs0 \insrsid4242 \par }}
{\footerr \ltrpar \pard\plain \ltrpar\s16\ql {\rtlch\fcs1 \af31507 \ltrch\fcs0 \insrsid4242 Page footer\par }}{\*\pnseclvl1\pnucrm\pnstart1\pnindent720\pnhang {\pntxta .}}
\pard\plain \ltrpar\ql \li0\ri0\sa160\sl259\slmult1\widctlpar\wrapdefault\rtlch\fcs1 \af31507\afs22\alang1025 \ltrch\fcs0 \f37\fs22\lang1033\langfe1033\cgrid {\rtlch\fcs1 \af31507 \ltrch\fcs0 \insrsid1337 Hello }{\rtlch\fcs1 \ab\af31507 \ltrch\fcs0 \b\insrsid1337 world}{\rtlch\fcs1 \af31507 \ltrch\fcs0 \insrsid1337 , see }
{\field{\*\fldinst {\rtlch\fcs1 \af31507 \ltrch\fcs0 \insrsid1337 HYPERLINK "http://example.com/" }}{\fldrslt {\rtlch\fcs1 \af31507 \ltrch\fcs0 \cs15\ul\cf2\insrsid1337 example}}}\sectd \ltrsect\linex0\endnhere\sectlinegrid360\sectdefaultcl\sftnbj {\rtlch\fcs1 \af31507 \ltrch\fcs0 \insrsid1337 .\par }
\pard \ltrpar\qr \li0\ri0\sa160\sl259\slmult1\widctlpar\wrapdefault {\rtlch\fcs1 \af31507 \ltrch\fcs0 \insrsid1337 \'93Quoted\'94 \endash  }{\rtlch\fcs1 \af31507 \ltrch\fcs0 \insrsid1337 {\*\shppict{\pict{\*\picprop\shplid1025{\sp{\sn shapeType}{\sv 75}}}\picscalex100\picscaley100\picw529\pich529\picwgoal300\pichgoal300\pngblip\bliptag-1{\*\blipuid 7f1a2b3c}89504e470d0a1a0a0000000d49484452}}{\nonshppict{\pict\picscalex100\picscaley100\picw529\pich529\picwgoal300\pichgoal300\wmetafile8\bliptag-1 010009000003}}}{\rtlch\fcs1 \af31507 \ltrch\fcs0 \insrsid1337
\par }{\*\themedata 504b030414000600080000002100e9de0fbfff0000001c020000130000005b436f6e74656e745f54797065735d}{\*\colorschememapping 3c3f786d6c2076657273696f6e3d22312e30}{\*\latentstyles\lsdstimax376\lsdlockeddef0{\lsdlockedexcept \lsdqformat1 \lsdpriority0 \lsdlocked0 Normal;}}{\*\datastore 0105000002000000180000004d0073}})rtf";

// Shaped after what WordPad and rich-edit boxes save: toggles instead of
// groups, \uN? for characters beyond the code page, a bullet's fallback text.
const QByteArray kWordPadFile
    = QByteArray(
          R"rtf({\rtf1\ansi\ansicpg1252\deff0\nouicompat\deflang1033{\fonttbl{\f0\fnil\fcharset0 Calibri;}{\f1\fnil\fcharset2 Symbol;}}
{\colortbl ;\red255\green0\blue0;}
{\*\generator Riched20 10.0.19041}\viewkind4\uc1 
\pard\sa200\sl276\slmult1\f0\fs22\lang9 Plain \b bold\b0  \i italic\i0  \ul under\ulnone  \strike gone\strike0  \cf1 red\cf0  \u937?\u8364?\par
\pard\sa200\sl276\slmult1\qc centred\par
\pard{\pntext\f1\'B7\tab}{\*\pn\pnlvlblt\pnf1\pnindent0{\pntxtb\'B7}}\fi-360\li720\sa200\sl276\slmult1 bullet\par
}
)rtf")
    + '\0';

// Loads the data into a document of its own, which the caller owns. The losses that load returns
// are dropped here, so losses() calls load itself.
std::unique_ptr<QTextDocument> loaded(const QByteArray &data)
{
    auto document = std::make_unique<QTextDocument>();
    // The default font has to be there before loading, because the expected markup leaves out what
    // equals it: the \fs24 text of the LibreOffice file shows no size, while the \fs22 text of the
    // WordPad file shows 11pt.
    useTestDefaultFont(*document);
    rtf::load(data, *document);
    return document;
}

// Puts the inner text below depth open groups, besides the document's own. nested(2, "x", true)
// gives "{\rtf1 {{x}} after}", where the word behind the braces shows that the reader found its
// way out again. Without closed the data simply ends inside the innermost group.
QByteArray nested(int depth, const QByteArray &inner, bool closed)
{
    return "{\\rtf1 " + QByteArray(depth, '{') + inner + (closed ? QByteArray(depth, '}') + " after}" : QByteArray());
}

} // namespace

// Qt Test runs the private slots as tests in the order of their declaration. One whose name ends
// in _data is not a test but fills the table for its namesake just before that runs.
class TestRtfReader : public QObject
{
    Q_OBJECT

private slots:
    void fixtures_data();
    void fixtures();
    void handWrittenFixtures_data();
    void handWrittenFixtures();
    void losses_data();
    void losses();
    void pictures_data();
    void pictures();
    void fontFamilies_data();
    void fontFamilies();
    void malformedInput_data();
    void malformedInput();
    void garbageNeverPutsControlCharactersIntoText();
    void destinationsAfterABlank_data();
    void destinationsAfterABlank();
    void plainText_data();
    void plainText();
    void loadReplacesContentWithoutUndoStep();
};

// Expected values use the notation of documentMarkup: a run with formatting is written as
// attributes, a bar and the text in square brackets, with b, i, u, s first, then size, then
// colour. Paragraphs are parted by a newline, and an alignment other than left goes in front of
// its paragraph.
void TestRtfReader::fixtures_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("markup");

    QTest::newRow("LibreOffice") << kLibreOfficeFile
                                 << QStringLiteral("Café costs 5 € [b|bold] and [i|italic]\n"
                                                   "center:[16pt,#ff0000|red][u| under]");
    // Header, footer, field instruction and the picture leave nothing in the text, while the
    // field's result stays with its own blue underline. Of the two blanks after \endash the first
    // only ends the control word; the second is text.
    QTest::newRow("Word") << kWordFile
                          << QStringLiteral("[11pt|Hello ][b,11pt|world][11pt|, see ][u,11pt,#0000ff|example][11pt|.]\n"
                                            "right:[11pt|“Quoted” – ]");
    // The bullet's fallback text in the \pntext group is kept, the \*\pn group beside it is
    // dropped. A line end and a NUL byte follow the closing brace, and neither may show up in the
    // document.
    QTest::newRow("WordPad") << kWordPadFile
                             << QStringLiteral("[11pt|Plain ][b,11pt|bold][11pt| ][i,11pt|italic][11pt| ][u,11pt|under]"
                                               "[11pt| ][s,11pt|gone][11pt| ][11pt,#ff0000|red][11pt| Ω€]\n"
                                               "center:[11pt|centred]\n"
                                               "[11pt|·<tab>bullet]");

    // groups and character formatting
    QTest::newRow("groups scope formatting")
        << QByteArray(R"({\rtf1 a{\b b{\i c}d}e})") << QStringLiteral("a[b|b][b,i|c][b|d]e");
    // The parameter 0 switches a property off, and 1 switches it on just as the bare word does.
    QTest::newRow("toggles with parameters")
        << QByteArray(R"({\rtf1\b1 a\b0 b\i1 c\i0\ul1 d\ul0 e\strike1 f\strike0 g})")
        << QStringLiteral("[b|a]b[i|c][u|d]e[s|f]g");
    QTest::newRow("underline styles") << QByteArray(R"({\rtf1\uldb a\ulnone b\ulwave c\ul0 d})")
                                      << QStringLiteral("[u|a]b[u|c]d");
    // \plain drops size and colour along with bold and italic, so b falls back to the unmarked
    // default, not to the 20pt in force before.
    QTest::newRow("plain resets characters")
        << QByteArray(R"({\rtf1{\colortbl;\red0\green128\blue0;}\b\i\fs40\cf1 a\plain b})")
        << QStringLiteral("[b,i,20pt,#008000|a]b");
    // An odd number of half points keeps its fraction: 21 gives 10.5pt. A bare \fs returns to the
    // default size, which the markup leaves out.
    QTest::newRow("font size in half points") << QByteArray(R"({\rtf1\fs21 a\fs b})") << QStringLiteral("[10.5pt|a]b");
    // The numbers do not fit into 32 bits, so reading them must not wrap round. The size ends at
    // the nearest limit, 1638pt above and 1pt below.
    QTest::newRow("huge font size is capped")
        << QByteArray(R"({\rtf1\fs99999999999 a\fs-99999999999 b})") << QStringLiteral("[1638pt|a][1pt|b]");

    // colour table
    QTest::newRow("colour table with auto entry")
        << QByteArray(R"({\rtf1{\colortbl;\red255\green0\blue0;\red0\green0\blue255;}\cf2 a\cf1 b\cf0 c\cf9 d})")
        << QStringLiteral("[#0000ff|a][#ff0000|b]cd");
    // With no semicolon before the first colour, red itself is entry 0. \cf1 then points past the
    // table, which means no colour rather than the last valid one.
    QTest::newRow("colour table without auto entry")
        << QByteArray(R"({\rtf1{\colortbl\red255\green0\blue0;}\cf0 a\cf1 b})") << QStringLiteral("[#ff0000|a]b");

    // paragraphs
    QTest::newRow("last paragraph mark adds no paragraph") << QByteArray(R"({\rtf1 a\par})") << QStringLiteral("a");
    // Text that no \par closes still makes a paragraph. With the row above this means that \par
    // ends a paragraph and does not open the next one.
    QTest::newRow("unterminated last paragraph") << QByteArray(R"({\rtf1 a\par b})") << QStringLiteral("a\nb");
    // Three marks make three paragraphs: an empty one, a, and another empty one. Only the
    // paragraph that would follow the last mark is left out.
    QTest::newRow("empty paragraphs") << QByteArray(R"({\rtf1 \par a\par\par})") << QStringLiteral("\na\n");
    // The empty paragraph takes the size in force at its own \par, here 40 half points, so the
    // size is not lost for want of a character to carry it.
    QTest::newRow("empty paragraph keeps its mark's size")
        << QByteArray(R"({\rtf1 a\par\fs40\par b\par})") << QStringLiteral("a\n[20pt|]\n[20pt|b]");
    // The last paragraph sets \qc and then \pard, which puts the alignment back to left.
    QTest::newRow("alignments") << QByteArray(R"({\rtf1\qc a\par\qr b\par\qj c\par\ql d\par\qc\pard e\par})")
                                << QStringLiteral("center:a\nright:b\njustify:c\nd\ne");
    // The alignment has to reach the last paragraph even though no \par applies it.
    QTest::newRow("alignment of unterminated paragraph") << QByteArray(R"({\rtf1\qr a})") << QStringLiteral("right:a");
    // A backslash before a line end equals \par. The pair \r\n must be taken as one line end, or
    // an empty paragraph would come between a and b.
    QTest::newRow("backslash newline is a paragraph")
        << QByteArray("{\\rtf1 a\\\r\nb\\\nc}") << QStringLiteral("a\nb\nc");
    // A bare line end in any of its three forms only wraps the source and adds not even a blank.
    QTest::newRow("line ends in the source are no text")
        << QByteArray("{\\rtf1 a\r\nb\nc\rd}") << QStringLiteral("abcd");
    // \cell turns into a tab and \row into a paragraph end, so the last cell of a row also leaves
    // its tab behind.
    QTest::newRow("tables read as tabs and paragraphs")
        << QByteArray(R"({\rtf1\trowd\cellx1000\cellx2000\intbl a\cell b\cell\row c})")
        << QStringLiteral("a<tab>b<tab>\nc");

    // characters
    QTest::newRow("hex escapes") << QByteArray(R"({\rtf1 caf\'e9 \'80 \'FC})") << QStringLiteral("café € ü");
    QTest::newRow("unicode with one stand-in")
        << QByteArray(R"({\rtf1 \u8364?x \u937\'3fy})") << QStringLiteral("€x Ωy");
    QTest::newRow("unicode without stand-in") << QByteArray(R"({\rtf1\uc0\u8364 x})") << QStringLiteral("€x");
    QTest::newRow("unicode with two stand-ins")
        << QByteArray(R"({\rtf1\uc2\u8364\'80\'80x\u937 ab c})") << QStringLiteral("€xΩ c");
    // A control word counts as one unit and has no effect while it is skipped: \tab is the first,
    // x the second, and the blank before y is text.
    QTest::newRow("stand-in counts a control word")
        << QByteArray(R"({\rtf1\uc2\u8364\tab x y})") << QStringLiteral("€ y");
    // The closing brace stops the skipping although two of the three units are still due, so b and
    // c stay.
    QTest::newRow("stand-in ends with the group") << QByteArray(R"({\rtf1{\uc3\u8364 a}bc})") << QStringLiteral("€bc");
    QTest::newRow("stand-in length is scoped") << QByteArray(R"({\rtf1{\uc0}\u8364?x})") << QStringLiteral("€x");
    // Values are signed 16-bit numbers, so 65536 is added to negative ones: -3913 gives 61623,
    // which is U+F0B7. The other two give U+D83D and U+DCDE, a surrogate pair that must meet in
    // the text to form one character.
    QTest::newRow("negative unicode and surrogates")
        << QByteArray(R"({\rtf1\u-3913?\u-10179?\u-8994?})") << QStringLiteral(u"\uF0B7\U0001F4DE");
    QTest::newRow("control symbols") << QByteArray(R"({\rtf1 a\~b\-c\_d\\e\{f\}})")
                                     << QStringLiteral(u"a\u00A0b\u00ADc\u2011d\\e{f}");
    // \line breaks the line inside the paragraph. The single blank after each word ends that word
    // and is not text.
    QTest::newRow("named characters") << QByteArray(
        R"({\rtf1\lquote a\rquote\ldblquote b\rdblquote\emdash\endash\bullet\tab x\line y})")
                                      << QStringLiteral("‘a’“b”—–•<tab>x<br>y");
    // The same byte e8 gives č here, и in code page 1251 and è in 1252, so a wrong choice shows at
    // once.
    QTest::newRow("code page 1250") << QByteArray(R"({\rtf1\ansi\ansicpg1250 \'9a\'e8\'b9})") << QStringLiteral("ščą");
    QTest::newRow("code page 1251") << QByteArray(R"({\rtf1\ansi\ansicpg1251 \'cf\'f0\'e8\'e2\'e5\'f2})")
                                    << QStringLiteral("Привет");
    QTest::newRow("unknown code page reads as 1252")
        << QByteArray(R"({\rtf1\ansi\ansicpg4711 \'e9})") << QStringLiteral("é");
    // 8e opens a two-byte character in code page 932, and R is 52, the very byte that would
    // complete it to 山. The \b between them cuts the pair, so the half character is dropped and R
    // stays a letter.
    QTest::newRow("lead byte cut off by a format change")
        << QByteArray(R"({\rtf1\ansi\ansicpg932 \'8e\b R})") << QStringLiteral("[b|R]");
    // A lead byte whose second half never comes is dropped, not shown as some other character.
    QTest::newRow("lead byte at the end") << QByteArray(R"({\rtf1\ansi\ansicpg932 a\'8e})") << QStringLiteral("a");
    QTest::newRow("double-byte stand-in of unicode")
        << QByteArray(R"({\rtf1\ansi\ansicpg932\uc2\u23665\'8e\'52\u30000\'93c!})") << QStringLiteral("山田!");
    // One byte, e8, in four fonts: charset 0 gives è, 238 gives č, 204 gives и, and \cpg1251 gives
    // и without a charset. The code page must therefore change with \f.
    QTest::newRow("code page of the font's charset") << QByteArray(
        R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f0\fcharset0 A;}{\f1\fcharset238 B;}{\f2\fcharset204 C;}{\f3\cpg1251 D;}})"
        R"(\f0\'e8\f1\'e8\f2\'e8\f3\'e8})") << QStringLiteral("èčии");

    // destinations
    QTest::newRow("ignorable destinations")
        << QByteArray(R"({\rtf1 a{\*\unknown b{c}}{\*\fldinst d}e})") << QStringLiteral("ae");
    // Only the \* mark allows an unknown destination to be dropped. Without it the word is ignored
    // and the text of the group is kept.
    QTest::newRow("unknown destination keeps its text")
        << QByteArray(R"({\rtf1 a{\unknown b}c})") << QStringLiteral("abc");
    // These destinations are dropped by name, since none of them carries the \* mark.
    QTest::newRow("skipped destinations") << QByteArray(
        R"({\rtf1{\info{\title T}}{\stylesheet{\s1 Style;}}{\header H}{\footerl F}{\object{\objdata 0102}}a})")
                                          << QStringLiteral("a");
    // The six bytes after the blank are a closing brace, an opening brace, a backslash, a closing
    // brace, x and 01. They must be stepped over by count; read as RTF, the first of them would
    // end the picture too early.
    QTest::newRow("picture with binary data")
        << QByteArray("{\\rtf1 a{\\pict\\wmetafile8\\bin6 }{\\}x\x01}b}") << QStringLiteral("ab");
    QTest::newRow("field keeps its result")
        << QByteArray(R"({\rtf1{\field{\*\fldinst HYPERLINK "x"}{\fldrslt{\ul link}}}})") << QStringLiteral("[u|link]");
    // Tables inside a skipped group must not be read. If they were, \cf1 would find entry 1 and
    // colour the a with #010203.
    QTest::newRow("destination word in a skipped group")
        << QByteArray(R"({\rtf1{\*\x{\fonttbl{\f0 Arial;}}{\colortbl;\red1\green2\blue3;}}\cf1 a})")
        << QStringLiteral("a");
}

void TestRtfReader::fixtures()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, markup);
    const auto document = loaded(rtf);
    QCOMPARE(documentMarkup(*document), markup);
}

// Makes a row of each fixture in both lists. The lists are shared with the writer's LibreOffice
// test, so a fixture added there is tested in both programs.
void TestRtfReader::handWrittenFixtures_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    for (const QList<RtfFixture> &fixtures : {codePageFixtures(), destinationFixtures()}) {
        for (const RtfFixture &fixture : fixtures)
            QTest::newRow(fixture.name) << fixture.rtf << fixture.text;
    }
}

void TestRtfReader::handWrittenFixtures()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QCOMPARE(loaded(rtf)->toPlainText(), text);
}

// Expected losses are flags joined with the | operator and cast to int, which Qt Test can store
// and print without registering a type. 0 means that nothing was lost.
void TestRtfReader::losses_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<int>("losses");

    // Style sheet, page styles and generator are skipped in this file, yet none of that counts as
    // a loss.
    QTest::newRow("text and formatting") << kLibreOfficeFile << 0;
    QTest::newRow("WordPad") << kWordPadFile << 0;
    // The field counts although its result text is kept, because the link behind it is gone.
    QTest::newRow("Word: field, header, footer, damaged picture")
        << kWordFile << int(rtf::Loss::Fields | rtf::Loss::HeadersFooters | rtf::Loss::Pictures);
    // Takes whichever fixture stands last in the list, so it must be one that loads without loss.
    QTest::newRow("known code pages") << codePageFixtures().constLast().rtf << 0;
    // The byte e9 needs the unknown code page, so the guess is reported. The next row has the same
    // header but only ASCII, where nothing had to be guessed: the loss depends on use, not on the
    // declaration.
    QTest::newRow("unknown code page") << QByteArray(R"({\rtf1\ansi\ansicpg4711 caf\'e9})")
                                       << int(rtf::Loss::UnknownCodePage);
    QTest::newRow("unknown code page, only ASCII") << QByteArray(R"({\rtf1\ansi\ansicpg4711 cafe})") << 0;
    QTest::newRow("table") << QByteArray(R"({\rtf1\trowd\cellx1000\intbl a\cell\row})") << int(rtf::Loss::Tables);
    // Relies on the last destination fixture being the one with a footnote; a fixture added behind
    // it would change what this row tests.
    QTest::newRow("footnote") << destinationFixtures().constLast().rtf << int(rtf::Loss::Footnotes);
    QTest::newRow("comment") << QByteArray(R"({\rtf1 a{\*\atnid X}{\*\annotation note}})") << int(rtf::Loss::Comments);
    QTest::newRow("object") << QByteArray(R"({\rtf1 a{\object\objemb{\*\objdata 0102}{\result b}}})")
                            << int(rtf::Loss::Objects);
    QTest::newRow("metafile picture") << QByteArray(R"({\rtf1 a{\pict\wmetafile8 0100090000}})")
                                      << int(rtf::Loss::Pictures);
    QTest::newRow("PNG picture") << rtfWithPicture("pngblip", pictureFile("PNG")) << 0;
    // Twenty bytes are too few for a readable image, and this counts like a picture of an
    // unsupported kind.
    QTest::newRow("damaged PNG picture") << rtfWithPicture("pngblip", pictureFile("PNG").left(20))
                                         << int(rtf::Loss::Pictures);
    // Field and picture sit inside a group that is skipped anyway, so they must not set Fields or
    // Pictures.
    QTest::newRow("what skipped groups hold counts not")
        << QByteArray(R"({\rtf1{\info{\title T}}{\*\x{\field{\pict\wmetafile8 01}}}a})") << 0;
}

void TestRtfReader::losses()
{
    QFETCH(QByteArray, rtf);
    QFETCH(int, losses);
    // Does without loaded(), which would drop the return value under test. The default font plays
    // no part in it.
    QTextDocument document;
    QCOMPARE(int(rtf::load(rtf, document)), losses);
}

// With binary set, the picture's bytes follow \bin as they are; otherwise they are written as hex
// digits.
void TestRtfReader::pictures_data()
{
    QTest::addColumn<QByteArray>("blipWord");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("binary");
    QTest::newRow("PNG") << QByteArray("pngblip") << pictureFile("PNG") << false;
    QTest::newRow("JPEG") << QByteArray("jpegblip") << pictureFile("JPEG") << false;
    QTest::newRow("PNG after \\bin") << QByteArray("pngblip") << pictureFile("PNG") << true;
}

void TestRtfReader::pictures()
{
    QFETCH(QByteArray, blipWord);
    QFETCH(QByteArray, file);
    QFETCH(bool, binary);
    const auto document = loaded(rtfWithPicture(blipWord, file, binary));
    QCOMPARE(document->toPlainText(), QStringLiteral(u"Photo: \uFFFC end"));
    // The cursor's selection ends behind the picture, and charFormat() describes the character
    // before the position, so it gives the picture's own format. If nothing is found, the format
    // is no image format and the next check fails.
    const QTextCursor found = document->find(QString(QChar::ObjectReplacementCharacter));
    QVERIFY(found.charFormat().isImageFormat());
    const QTextImageFormat image = found.charFormat().toImageFormat();
    // At 1440 twips to the inch and 96 pixels to the inch a pixel is 15 twips, so 600 by 300
    // becomes 40 by 20.
    QCOMPARE(QSizeF(image.width(), image.height()), QSizeF(40, 20)); // 600 x 300 twips
    // The file's own bytes, so that saving writes them back unchanged.
    QCOMPARE(document->resource(QTextDocument::ImageResource, QUrl(image.name())).toByteArray(), file);
}

void TestRtfReader::fontFamilies_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("family"); // of the text's first character; empty: none set

    // The font's group also holds an alternative name in a nested group, which must not become
    // part of the family.
    QTest::newRow("LibreOffice") << kLibreOfficeFile << QStringLiteral("Liberation Serif");
    // \f37 stands in the paragraph's formatting. The run's own group has only \af31507, which must
    // not replace it.
    QTest::newRow("Word") << kWordFile << QStringLiteral("Calibri");
    QTest::newRow("WordPad") << kWordPadFile << QStringLiteral("Calibri");
    // No \f comes before the text, so the font named by \deff1 applies.
    QTest::newRow("default font") << QByteArray(R"({\rtf1\deff1{\fonttbl{\f0 Arial;}{\f1 Courier New;}}x})")
                                  << QStringLiteral("Courier New");
    QTest::newRow("chosen font") << QByteArray(R"({\rtf1\deff1{\fonttbl{\f0 Arial;}{\f1 Courier New;}}\f0 x})")
                                 << QStringLiteral("Arial");
    // \plain goes back to the font of \deff, neither to none nor to the first entry of the table.
    QTest::newRow("plain returns to the default font")
        << QByteArray(R"({\rtf1\deff1{\fonttbl{\f0 Arial;}{\f1 Courier New;}}\f0\plain x})")
        << QStringLiteral("Courier New");
    // Here the semicolon alone ends an entry, and the next \f opens another without a group of its
    // own.
    QTest::newRow("entries without groups")
        << QByteArray(R"({\rtf1{\fonttbl\f0\fswiss Helvetica;\f1\fmodern Courier;}\f1 x})")
        << QStringLiteral("Courier");
    QTest::newRow("alternative name left out")
        << QByteArray(R"({\rtf1{\fonttbl{\f0\froman Liberation Serif{\*\falt Times New Roman};}}x})")
        << QStringLiteral("Liberation Serif");
    QTest::newRow("escaped name") << QByteArray(R"({\rtf1{\fonttbl{\f0\fnil\fcharset0 Caf\'e9 Sans;}}x})")
                                  << QStringLiteral("Café Sans");
    // The name's bytes are read in the charset of its own entry, 204. In Windows-1252 they would
    // read as Ïðè.
    QTest::newRow("name in its own charset")
        << QByteArray(R"({\rtf1{\fonttbl{\f0\fnil\fcharset204 \'cf\'f0\'e8;}}x})") << QStringLiteral("При");
    // The closing brace has to store the name when no semicolon has done so.
    QTest::newRow("entry without semicolon")
        << QByteArray(R"({\rtf1{\fonttbl{\f0 Arial}}x})") << QStringLiteral("Arial");
    // A number missing from the table leaves the family unset; it does not fall back to Arial.
    QTest::newRow("unknown font") << QByteArray(R"({\rtf1{\fonttbl{\f0 Arial;}}\f7 x})") << QString();
    QTest::newRow("no font table") << QByteArray(R"({\rtf1 x})") << QString();
}

void TestRtfReader::fontFamilies()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, family);
    const auto document = loaded(rtf);
    // The first fragment of the first paragraph, so the text of a row must not begin with an empty
    // paragraph.
    const QTextCharFormat format = document->begin().begin().fragment().charFormat();
    // Reads the stored property and not font(), which would fill in the default family and hide
    // that none was set.
    const QStringList families = format.property(QTextFormat::FontFamilies).toStringList();
    // value(0) gives an empty string for an empty list, which matches the rows that expect no
    // family.
    QCOMPARE(families.value(0), family);
}

// Input that breaks off, nests too deeply or holds absurd numbers. The load must come to an end
// and keep the text that stood before the trouble.
void TestRtfReader::malformedInput_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    QTest::newRow("only the signature") << QByteArray(R"({\rtf)") << QString();
    // The end of the data closes open groups and the last paragraph.
    QTest::newRow("missing closing braces") << QByteArray(R"({\rtf1 {\b abc\par de)") << QStringLiteral("abc\nde");
    // The brace that closes the outermost group ends the document. Whatever follows is ignored,
    // even a well-formed group as in the next row.
    QTest::newRow("text after the last brace") << QByteArray(R"({\rtf1 abc}}} def)") << QStringLiteral("abc");
    QTest::newRow("document closed early") << QByteArray(R"({\rtf1 a}b{c})") << QStringLiteral("a");
    QTest::newRow("truncated control word") << QByteArray(R"({\rtf1 abc\)") << QStringLiteral("abc");
    // One digit is left where two are needed; the escape is dropped and nothing is read past the
    // end.
    QTest::newRow("truncated hex escape") << QByteArray(R"({\rtf1 abc\'e)") << QStringLiteral("abc");
    // Only the escape mark is dropped. The two characters that are no hex digits stay as text.
    QTest::newRow("hex escape without digits") << QByteArray(R"({\rtf1 a\'zz})") << QStringLiteral("azz");
    // The unfinished name stays a font name and does not spill into the text.
    QTest::newRow("truncated font table") << QByteArray(R"({\rtf1{\fonttbl{\f0 Arial)") << QString();
    QTest::newRow("truncated unicode stand-in") << QByteArray(R"({\rtf1 a\u8364)") << QStringLiteral("a€");
    QTest::newRow("huge numbers") << QByteArray(
        R"({\rtf1 a\f99999999999\cf-99999999999\uc99999999999 b\u99999999999 c}d)")
                                  << QStringLiteral("ab");
    // 70000 does not fit into 16 bits and -40000 lies below -32768. Neither gives a character, but
    // the ? after each is still dropped.
    QTest::newRow("unicode out of range") << QByteArray(R"({\rtf1 a\u70000?b\u-40000?c})") << QStringLiteral("abc");
    QTest::newRow("very long control word") << "{\\rtf1 a\\" + QByteArray(100000, 'x') + " b}" << QStringLiteral("ab");
    // The number must not overflow however many digits it has. Only the text is compared here, not
    // the size.
    QTest::newRow("very long parameter") << "{\\rtf1 a\\fs" + QByteArray(100000, '9') + " b}" << QStringLiteral("ab");
    // The length reaches past the data, so the rest is taken as binary and bc never becomes text.
    QTest::newRow("binary beyond the data") << QByteArray(R"({\rtf1 a\bin999999999 bc)") << QStringLiteral("a");
    QTest::newRow("binary at the very end") << QByteArray(R"({\rtf1 a\bin5)") << QStringLiteral("a");
    // A negative length skips nothing, so the reader must not step backwards.
    QTest::newRow("negative binary length") << QByteArray(R"({\rtf1 a\bin-5 b})") << QStringLiteral("ab");
    // A reader that called itself for each group could run out of stack at this depth.
    QTest::newRow("deep nesting") << nested(100000, "deep", true) << QStringLiteral("deep after");
    QTest::newRow("deep nesting, never closed") << nested(100000, "deep", false) << QStringLiteral("deep");
    // The skipping starts in the innermost group and must end exactly there, or the text after the
    // braces would be lost too.
    QTest::newRow("deep skipped nesting") << nested(100000, "\\*\\x hidden", true) << QStringLiteral(" after");
    // U+2029 (8233) and line feed would start new paragraphs in a QTextDocument. The raw bytes are
    // given with their length, because a NUL among them would otherwise end the string.
    QTest::newRow("control characters") << QByteArray(R"({\rtf1 a\'0a\'0d\'00\u8233?\u10?)")
            + QByteArray("\x01\0\x1f", 3)
            + "b}" << QStringLiteral("ab");
    // -560 and -559 are U+FDD0 and U+FDD1, which QTextDocument uses itself to mark where a frame
    // begins and ends. In the text they would upset its structure.
    QTest::newRow("frame characters") << QByteArray(R"({\rtf1 a\u-560?\u-559?b})") << QStringLiteral("ab");
}

void TestRtfReader::malformedInput()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    const auto document = loaded(rtf);
    QCOMPARE(document->toPlainText(), text);
}

// "{ \fonttbl" reads as "{\fonttbl": the font names, the colour table's
// semicolons and the other destinations stay out of the text, as they once did.
void TestRtfReader::destinationsAfterABlank_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    QTest::newRow("font table") << QByteArray(
        R"({\rtf1\ansi{ \fonttbl{\f0 Times New Roman;}{\f1 Tahoma (Thai);}}\f0 Hello})")
                                << QStringLiteral("Hello");
    // The blank may also stand before \f inside the table, where it must not become part of the
    // name.
    QTest::newRow("font table, a blank in a font's group")
        << QByteArray(R"({\rtf1{ \fonttbl{ \f0\fswiss Arial;}}Hello})") << QStringLiteral("Hello");
    QTest::newRow("colour table") << QByteArray(R"({\rtf1{ \colortbl;\red255\green0\blue0;}Hello})")
                                  << QStringLiteral("Hello");
    QTest::newRow("style sheet") << QByteArray(R"({\rtf1{ \stylesheet{ \s0 Normal;}}Hello})")
                                 << QStringLiteral("Hello");
    QTest::newRow("information") << QByteArray(R"({\rtf1{ \info{ \title A title}{ \author Anna}}Hello})")
                                 << QStringLiteral("Hello");
    // Here the blank stands before the \* mark, which must still make the whole group ignorable.
    QTest::newRow("ignorable destination")
        << QByteArray(R"({\rtf1{ \*\generator Riched20 10.0;}Hello})") << QStringLiteral("Hello");
    QTest::newRow("header") << QByteArray(R"({\rtf1{ \header Page}Hello})") << QStringLiteral("Hello");
    QTest::newRow("two blanks") << QByteArray(R"({\rtf1{  \fonttbl{\f0 Arial;}}Hello})") << QStringLiteral("Hello");
    // \b is formatting and no destination, so the blank before it is text. The blank can be judged
    // only once the word after it is known.
    QTest::newRow("a blank before text stays") << QByteArray(R"({\rtf1 a{ b}{ \b c}})") << QStringLiteral("a b c");
    // No control word follows at all, so the closing brace decides that the blank was text.
    QTest::newRow("a blank alone in a group stays") << QByteArray(R"({\rtf1 a{ }b})") << QStringLiteral("a b");
}

void TestRtfReader::destinationsAfterABlank()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    const auto document = loaded(rtf);
    QCOMPARE(document->toPlainText(), text);
}

void TestRtfReader::garbageNeverPutsControlCharactersIntoText()
{
    QByteArray garbage = "{\\rtf1 ";
    for (int round = 0; round < 64; ++round) {
        // 37 is odd, so byte * 37 runs through all 256 values once per round in a scattered order:
        // 0, 37, 74 and so on. Each round starts 11 further on, which changes the neighbours at
        // its edges. Nothing is random, so a failure can be repeated.
        for (int byte = 0; byte < 256; ++byte)
            garbage += static_cast<char>((byte * 37 + round * 11) & 0xFF);
    }
    const auto document = loaded(garbage);
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // Tab and line separator are the only characters below a blank or used for breaks that RTF
        // text may leave; paragraph ends are not part of block.text().
        for (const QChar c : block.text())
            QVERIFY2(c.unicode() >= 0x20 || c == u'\t' || c == QChar::LineSeparator, qPrintable(block.text()));
    }
}

// Data that does not begin with the signature is taken as plain text, and its encoding is found
// from the bytes.
void TestRtfReader::plainText_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("text");

    QTest::newRow("empty file") << QByteArray() << QString();
    QTest::newRow("ASCII lines") << QByteArray("first\nsecond") << QStringLiteral("first\nsecond");
    // All three kinds of line end give one break each. The last one leaves an empty paragraph,
    // unlike a final \par in RTF.
    QTest::newRow("Windows line ends") << QByteArray("a\r\nb\rc\n") << QStringLiteral("a\nb\nc\n");
    QTest::newRow("UTF-8") << QByteArray("caf\xc3\xa9 \xe2\x82\xac \xce\xa9 \xf0\x9f\x93\x9e")
                           << QStringLiteral("café € Ω 📞");
    // The literal is split because c, a and f are hex digits: unsplit, they would be read as part
    // of the escape \xbf.
    QTest::newRow("UTF-8 with byte order mark") << QByteArray("\xef\xbb\xbf"
                                                              "caf\xc3\xa9")
                                                << QStringLiteral("café");
    QTest::newRow("Windows-1252") << QByteArray("caf\xe9 \x80 \xfc") << QStringLiteral("café € ü");
    // c3 opens a two-byte sequence that never ends, so the data is not valid UTF-8 and is read as
    // Windows-1252.
    QTest::newRow("truncated UTF-8 reads as Windows-1252") << QByteArray("caf\xc3") << QStringLiteral("cafÃ");
    // The signature counts only in small letters and, as the next row shows, only at the very
    // first byte.
    QTest::newRow("signature in capitals is no RTF") << QByteArray(R"({\RTF1 x})") << QStringLiteral(R"({\RTF1 x})");
    QTest::newRow("signature after a blank is no RTF")
        << QByteArray(R"( {\rtf1 x})") << QStringLiteral(R"( {\rtf1 x})");
    QTest::newRow("braces and backslashes") << QByteArray(R"(a{b}\c)") << QStringLiteral(R"(a{b}\c)");
}

void TestRtfReader::plainText()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, text);
    const auto document = loaded(data);
    QCOMPARE(document->toPlainText(), text);
    // This comparison works only for rows without tabs and line breaks, since the markup spells
    // those out.
    QCOMPARE(documentMarkup(*document), text); // no formatting
}

void TestRtfReader::loadReplacesContentWithoutUndoStep()
{
    QTextDocument document;
    QTextCursor(&document).insertText(QStringLiteral("old text"));
    // Makes sure there is an undo step to lose; without it the check after loading would prove
    // nothing.
    QVERIFY(document.isUndoAvailable());

    rtf::load(R"({\rtf1\b new})", document);
    QCOMPARE(document.toPlainText(), QStringLiteral("new"));
    QVERIFY(!document.isUndoAvailable());
    // Undo must be working again and not merely switched off, which would pass the check above as
    // well.
    QVERIFY(document.isUndoRedoEnabled());

    // Loads into the same document again, so that the bold of the text before could leak into the
    // plain one.
    rtf::load("plain", document);
    QCOMPARE(document.toPlainText(), QStringLiteral("plain"));
    QVERIFY(!document.begin().begin().fragment().charFormat().font().bold());
}

QTEST_MAIN(TestRtfReader)
#include "test_rtf_reader.moc"
