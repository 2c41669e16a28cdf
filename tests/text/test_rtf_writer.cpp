/*
 * Tests rtf::save in three ways: what is saved must load again unchanged, the bytes must hold
 * given pieces or match exactly, and LibreOffice must read the same text. Load and save could
 * share a mistake that a round trip does not show, which is why the bytes and LibreOffice are
 * checked too. The source documents come from plain text, HTML, a cursor or RTF and start out in
 * newDocument(), so that original and copy have the same default font. The two tests that run
 * LibreOffice are skipped where it is not installed.
 */
#include "DocumentMarkup.h"
#include "RtfFixtures.h"
#include "support/TempWorkDir.h"
#include "text/Rtf.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>
#include <QtTest>

using namespace telkaro;
using namespace telkaro::testing;

namespace {

// The default font is set before any content. Text without a font of its own is saved under its
// name and size, TestDefault and \fs24.
std::unique_ptr<QTextDocument> newDocument()
{
    auto document = std::make_unique<QTextDocument>();
    useTestDefaultFont(*document);
    return document;
}

std::unique_ptr<QTextDocument> fromHtml(const QString &html)
{
    auto document = newDocument();
    document->setHtml(html);
    return document;
}

// Loads into a document with the same default font as the originals; with another one, equal files
// would give different markup.
std::unique_ptr<QTextDocument> reloaded(const QByteArray &rtf)
{
    auto document = newDocument();
    rtf::load(rtf, *document);
    return document;
}

// Compares both the markup and the bytes. A failed QCOMPARE leaves only this function and not the
// test that called it, so callers make it their last step.
void verifyRoundTrip(const QTextDocument &original)
{
    const QByteArray saved = rtf::save(original);
    const auto copy = reloaded(saved);
    QCOMPARE(documentMarkup(*copy), documentMarkup(original));
    // The second save also catches what the markup does not name, such as font families, and shows
    // that repeated saving does not keep changing the file.
    QCOMPARE(rtf::save(*copy), saved);
}

QString manyParagraphs()
{
    QStringList lines;
    for (int i = 0; i < 1000; ++i)
        lines << QStringLiteral("line %1 é").arg(i);
    return lines.join(u'\n');
}

// Has LibreOffice convert the files of the directory to the format, beside
// them, in one run; fails the test when it cannot.
void convertWithLibreOffice(const TempWorkDir &dir, const QStringList &files, const QString &format)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A home and, below, a profile inside the test's own directory keep the user's settings out
    // and stop soffice from handing the job to an instance that is already running.
    environment.insert(QStringLiteral("HOME"), dir.path());
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(dir.path());
    QStringList arguments = {QStringLiteral("--headless"), QStringLiteral("--norestore"),
        QStringLiteral("-env:UserInstallation=")
            + QUrl::fromLocalFile(dir.filePath(QStringLiteral("profile"))).toString(),
        QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), dir.path()};
    for (const QString &file : files)
        arguments << dir.filePath(file);
    // findExecutable gives an empty path when there is no soffice, so callers check for it and
    // skip beforehand.
    process.start(QStandardPaths::findExecutable(QStringLiteral("soffice")), arguments);
    // Waits up to four minutes instead of the default 30 seconds. It is also false if the process
    // never started. As a failure returns only from this function, callers check that the
    // converted file exists.
    QVERIFY2(process.waitForFinished(240000), "soffice did not finish");
    QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
}

// The text LibreOffice's plain-text export gives: no byte order mark, no line end after the last line.
QString libreOfficeText(const QByteArray &utf8)
{
    QString text = QString::fromUtf8(utf8);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // Line ends are made equal first, so that the last one is a single character when it is cut
    // off below.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Cuts one line end at most, so an empty last paragraph still shows in the comparison.
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

// Formatted text in the shape WordPad writes, of about `size` bytes.
QByteArray wordPadText(qsizetype size, const QByteArray &codePage, const QByteArray &charset, const QByteArray &word)
{
    // The word goes into the file as it is, so the caller must have escaped it as RTF in the given
    // code page.
    QByteArray rtf = R"({\rtf1\ansi\ansicpg)" + codePage + R"(\deff0{\fonttbl{\f0\fnil\fcharset)" + charset
        + R"( Calibri;}}{\colortbl ;\red255\green0\blue0;})"
          "\n"
          R"(\viewkind4\uc1\pard\f0\fs22 )";
    // Adds whole paragraphs only, so the result may exceed the size by up to one paragraph and the
    // closing brace.
    while (rtf.size() < size) {
        rtf += word
            + R"( plain text \b bold\b0  \i italic\i0  \cf1 red\cf0  and some more words)"
              "\\par\n";
    }
    return rtf + "}";
}

// The format of the first character of the word, which must be in the text.
QTextCharFormat formatOfWord(QTextDocument &document, const QString &word)
{
    QTextCursor cursor = document.find(word);
    // An empty format looks the same as that of unformatted text, so a test that expects something
    // not to be set has to make sure first that the word is there.
    if (cursor.isNull())
        return QTextCharFormat();
    // charFormat() describes the character before the cursor. At the start itself that would be
    // the one before the word, hence one step further.
    cursor.setPosition(cursor.selectionStart() + 1);
    return cursor.charFormat();
}

} // namespace

class TestRtfWriter : public QObject
{
    Q_OBJECT

private slots:
    void roundTripOfText_data();
    void roundTripOfText();
    void roundTripOfFormatting_data();
    void roundTripOfFormatting();
    void emptyParagraphKeepsItsFormat();
    void fontFamiliesSurvive();
    void output_data();
    void output();
    void completeOutput_data();
    void completeOutput();
    void openedByLibreOffice();
    void picturesWrittenBack_data();
    void picturesWrittenBack();
    void imageWithoutFileWrittenAsPng();
    void keepsItsSizeAcrossLoadAndSave_data();
    void keepsItsSizeAcrossLoadAndSave();
    void writtenBackFixturesReadByLibreOffice();
};

void TestRtfWriter::roundTripOfText_data()
{
    QTest::addColumn<QString>("text");

    // The rows are characters and positions that the RTF syntax could swallow or change.
    QTest::newRow("plain text") << QStringLiteral("Hello, world");
    QTest::newRow("accents") << QStringLiteral("é ü ß Ä ñ Ø");
    QTest::newRow("euro sign") << QStringLiteral("5 € and 3 £");
    QTest::newRow("Windows-1252 punctuation") << QStringLiteral("“quotes” – dash … ‰ Œ š Ÿ ™");
    QTest::newRow("Greek") << QStringLiteral("Καλημέρα κόσμε");
    QTest::newRow("Cyrillic") << QStringLiteral("Привет");
    QTest::newRow("CJK") << QStringLiteral("電話帳");
    QTest::newRow("emoji") << QStringLiteral("call 📞 now 😀");
    QTest::newRow("question marks after unicode") << QStringLiteral("Ω? 電?? ?");
    // Text that looks like RTF must come back as text, which takes an escape for every backslash
    // and brace.
    QTest::newRow("characters RTF escapes") << QStringLiteral(R"(a\b{c}d \par {\b x})");
    QTest::newRow("tab") << QStringLiteral("a\tb\t");
    QTest::newRow("line break") << QStringLiteral(u"a\u2028b");
    // A reader drops one blank after a control word, so the writer has to add its own before the
    // first blank of the text.
    QTest::newRow("blanks at both ends") << QStringLiteral("  x  ");
    // Without a blank after the control word the digits would join its number: \fs24 and 2024
    // would read as \fs242024.
    QTest::newRow("digits first") << QStringLiteral("2024");
    QTest::newRow("non-breaking space and soft hyphen") << QStringLiteral(u"a\u00A0b\u00ADc");
    QTest::newRow("empty document") << QString();
    QTest::newRow("empty paragraphs") << QStringLiteral("a\n\n\nb");
    QTest::newRow("empty first paragraph") << QStringLiteral("\na");
    // Loading adds no paragraph after the last \par, so the empty one at the end needs a mark of
    // its own.
    QTest::newRow("trailing empty paragraph") << QStringLiteral("a\n");
    QTest::newRow("many paragraphs") << manyParagraphs();
}

void TestRtfWriter::roundTripOfText()
{
    QFETCH(QString, text);
    const auto original = newDocument();
    original->setPlainText(text);
    // Compares raw text because toPlainText() turns no-break spaces into blanks and line
    // separators into newlines, which would hide their loss. In raw text paragraphs are parted by
    // U+2029, so the expected string is changed to match, on a copy.
    QCOMPARE(reloaded(rtf::save(*original))->toRawText(), QString(text).replace(u'\n', QChar::ParagraphSeparator));
    verifyRoundTrip(*original);
}

void TestRtfWriter::roundTripOfFormatting_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("markup"); // what the document holds before saving

    QTest::newRow("bold") << QStringLiteral("<b>bold</b> plain") << QStringLiteral("[b|bold] plain");
    QTest::newRow("italic") << QStringLiteral("x <i>italic</i>") << QStringLiteral("x [i|italic]");
    QTest::newRow("underline") << QStringLiteral("<u>under</u>") << QStringLiteral("[u|under]");
    QTest::newRow("strike-out") << QStringLiteral("<s>gone</s>") << QStringLiteral("[s|gone]");
    // 7.5pt is 15 half points, the smallest step RTF can hold.
    QTest::newRow("font sizes") << QStringLiteral(
        "<span style='font-size:20pt'>big</span> <span style='font-size:7.5pt'>small</span>")
                                << QStringLiteral("[20pt|big] [7.5pt|small]");
    QTest::newRow("colours") << QStringLiteral(
        "<span style='color:#ff0000'>red</span> <span "
        "style='color:#123456'>blue</span> <span style='color:#ff0000'>again</span>")
                             << QStringLiteral("[#ff0000|red] [#123456|blue] [#ff0000|again]");
    QTest::newRow("all attributes at once")
        << QStringLiteral("<b><i><u><s><span style='font-size:14pt; color:#00ff00'>all</span></s></u></i></b>")
        << QStringLiteral("[b,i,u,s,14pt,#00ff00|all]");
    QTest::newRow("alignments") << QStringLiteral(
        "<p align=center>c</p><p align=right>r</p><p align=justify>j</p><p>l</p>")
                                << QStringLiteral("center:c\nright:r\njustify:j\nl");
    QTest::newRow("formatted characters beyond ASCII")
        << QStringLiteral("<b>é € Ω 📞 {}\\</b>") << QStringLiteral("[b|é € Ω 📞 {}\\]");
    // The break lies inside the bold run and must not end the bold or start a paragraph.
    QTest::newRow("line break in bold") << QStringLiteral("<b>a<br>b</b>") << QStringLiteral("[b|a<br>b]");
    QTest::newRow("mixed paragraphs") << QStringLiteral("<p align=center><b>Title</b></p><p>Text with <i>one</i> "
                                                        "<span style='color:#0000ff'>blue</span> word</p>")
                                      << QStringLiteral("center:[b|Title]\nText with [i|one] [#0000ff|blue] word");
}

void TestRtfWriter::roundTripOfFormatting()
{
    QFETCH(QString, html);
    QFETCH(QString, markup);
    const auto original = fromHtml(html);
    // Shows that the HTML really gave the formatting. If Qt had dropped it, the round trip would
    // pass with plain text and prove nothing.
    QCOMPARE(documentMarkup(*original), markup);
    verifyRoundTrip(*original);
}

void TestRtfWriter::emptyParagraphKeepsItsFormat()
{
    const auto original = newDocument();
    QTextCursor cursor(original.get());
    cursor.insertText(QStringLiteral("a"));
    QTextCharFormat big;
    big.setFontPointSize(20);
    big.setFontWeight(QFont::Bold);
    // The character format belongs to the new paragraph itself, which stays empty and has no text
    // that could carry it.
    cursor.insertBlock(QTextBlockFormat(), big);
    // Starts the third paragraph with an empty format, so that b does not inherit size and bold.
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    cursor.insertText(QStringLiteral("b"));
    QCOMPARE(documentMarkup(*original), QStringLiteral("a\n[b,20pt|]\nb"));
    verifyRoundTrip(*original);
}

// The markup does not show families, so they are looked up word by word. Text without a family
// must come back in the default font and not in that of its neighbour.
void TestRtfWriter::fontFamiliesSurvive()
{
    const auto original = fromHtml(QStringLiteral("<span style=\"font-family:'Courier New'\">mono</span> plain "
                                                  "<span style=\"font-family:'Caf\u00e9 Sans'\">cafe</span>"));
    const auto copy = reloaded(rtf::save(*original));
    QCOMPARE(formatOfWord(*copy, QStringLiteral("mono")).font().family(), QStringLiteral("Courier New"));
    QCOMPARE(formatOfWord(*copy, QStringLiteral("plain")).font().family(), QStringLiteral("TestDefault"));
    QCOMPARE(formatOfWord(*copy, QStringLiteral("cafe")).font().family(), QStringLiteral("Café Sans"));
}

void TestRtfWriter::output_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QByteArrayList>("pieces"); // each must appear in the file

    QTest::newRow("Windows-1252 letters as hex") << QStringLiteral("é ü") << QByteArrayList{R"(\'e9 \'fc)"};
    QTest::newRow("euro sign as hex") << QStringLiteral("€") << QByteArrayList{R"(\'80)"};
    // Both letters exist in Windows-1253, so the file takes that code page with charset 161 and
    // writes one byte each, d9 and f9. The blank between the escapes is text.
    QTest::newRow("Greek in its code page") << QStringLiteral(
        "Ω ω") << QByteArrayList{R"(\ansicpg1253)", R"(\fcharset161 TestDefault;)", R"(\fs24 \'d9 \'f9\par)"};
    QTest::newRow("Greek among more Western letters as unicode")
        << QStringLiteral("é è Ω") << QByteArrayList{R"(\ansicpg1252)", R"(\'e9 \'e8 \u937?\par)"};
    // 電 is U+96FB, 38651. RTF numbers are signed 16-bit, so it is written as 38651 - 65536 =
    // -26885.
    QTest::newRow("CJK as negative unicode") << QStringLiteral("電") << QByteArrayList{R"(\u-26885?)"};
    QTest::newRow("emoji as surrogate pair") << QStringLiteral("📞") << QByteArrayList{R"(\u-10179?\u-8994?)"};
    QTest::newRow("backslash and braces") << QStringLiteral("a\\b{c}") << QByteArrayList{R"( a\\b\{c\}\par)"};
    // The style keeps the tab, which HTML would otherwise turn into a blank before it reaches the
    // document.
    QTest::newRow("tab") << QStringLiteral("<p style='white-space:pre'>a\tb</p>") << QByteArrayList{R"(a\tab b)"};
    QTest::newRow("line break") << QStringLiteral("a<br>b") << QByteArrayList{R"(a\line b)"};
    // Only the formatted run gets a group. The text around it relies on the font and size set once
    // at the start.
    QTest::newRow("plain runs as they are")
        << QStringLiteral("a <b>x</b> b") << QByteArrayList{R"(\fs24 a {\b x} b\par)"};
    QTest::newRow("italic, underline, strike-out")
        << QStringLiteral("<i><u><s>x</s></u></i>") << QByteArrayList{R"({\i\ul\strike x})"};
    QTest::newRow("superscript and subscript")
        << QStringLiteral("x<sup>2</sup>y<sub>i</sub>") << QByteArrayList{R"(x{\super 2}y{\sub i})"};
    QTest::newRow("size in half points") << QStringLiteral("plain <span style='font-size:10.5pt'>x</span>")
                                         << QByteArrayList{R"({\fs21 x})"};
    // Colours are numbered by first use from 1 on, as the empty first entry is the automatic
    // colour 0. The d reuses number 1 and adds no second entry.
    QTest::newRow("colour table") << QStringLiteral(
        "<span style='color:#ff8000'>a</span>b<span "
        "style='color:#0000ff'>c</span><span style='color:#ff8000'>d</span>")
                                  << QByteArrayList{R"({\colortbl ;\red255\green128\blue0;\red0\green0\blue255;})",
                                         R"({\cf1 a}b{\cf2 c}{\cf1 d}\par)"};
    // The second centred paragraph has no \qc, because the alignment lasts until changed. For the
    // same reason the left one needs \ql once another came before it.
    QTest::newRow("alignment only where it changes") << QStringLiteral(
        "<p align=center>c</p><p align=center>c</p><p align=right>r</p><p>l</p><p align=justify>j</p>")
                                                     << QByteArrayList{R"(\fs24 \qc c\par)"
                                                                       "\n"
                                                                       R"(c\par)"
                                                                       "\n"
                                                                       R"(\qr r\par)"
                                                                       "\n"
                                                                       R"(\ql l\par)"
                                                                       "\n"
                                                                       R"(\qj j\par)"};
    // TestDefault covers two letters and Courier New one, so it becomes \f0 although the text
    // begins with the other. As the default font it needs no \f at bc.
    QTest::newRow("font of most of the text first")
        << QStringLiteral("<span style=\"font-family:'Courier New'\">a</span>bc")
        << QByteArrayList{R"({\fonttbl{\f0\fnil\fcharset0 TestDefault;}{\f1\fnil\fcharset0 Courier New;}})",
               R"(\fs24 {\f1 a}bc\par)", R"(\deff0)"};
    QTest::newRow("font name beyond ASCII") << QStringLiteral("<span style=\"font-family:'Caf\u00e9'\">a</span>bc")
                                            << QByteArrayList{R"({\f1\fnil\fcharset0 Caf\'e9;})"};
}

void TestRtfWriter::output()
{
    QFETCH(QString, html);
    QFETCH(QByteArrayList, pieces);
    const QByteArray saved = rtf::save(*fromHtml(html));
    // Looks for each piece on its own, so their order in the file is not checked. A failure prints
    // the whole file.
    for (const QByteArray &piece : pieces)
        QVERIFY2(saved.contains(piece), saved.constData());
}

// The whole file byte for byte, so an intended change to the output has to be made here as well.
void TestRtfWriter::completeOutput_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("rtf");

    const QByteArray header = R"({\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fnil\fcharset0 TestDefault;}}{\colortbl ;})"
                              "\n";
    // Even an empty document has one paragraph and therefore gets one \par.
    QTest::newRow("empty document") << QString()
                                    << header
            + R"(\pard\plain\f0\fs24 \par)"
              "\n}";
    // The second paragraph repeats neither \pard nor font and size, since nothing has changed.
    QTest::newRow("two paragraphs") << QStringLiteral("a\nb")
                                    << header
            + R"(\pard\plain\f0\fs24 a\par)"
              "\n"
              R"(b\par)"
              "\n}";
}

void TestRtfWriter::completeOutput()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, rtf);
    const auto document = newDocument();
    document->setPlainText(text);
    QCOMPARE(rtf::save(*document), rtf);
}

// What we save must open in a word processor with its text and formatting.
// LibreOffice converts it to HTML, which QTextDocument reads back.
void TestRtfWriter::openedByLibreOffice()
{
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        QSKIP("LibreOffice (soffice) is not installed");

    const auto document = newDocument();
    document->setDefaultFont(QFont(QStringLiteral("Liberation Sans"), 12));
    document->setHtml(QStringLiteral("<p>Plain <b>bold</b> <i>italic</i> <u>under</u> <s>gone</s> "
                                     "<span style='color:#ff0000'>red</span> é ü € Ω 電話</p>"
                                     "<p align=center><span style='font-size:20pt'>big</span></p>"));
    TempWorkDir dir;
    dir.writeFile(QStringLiteral("extra.rtf"), rtf::save(*document));
    convertWithLibreOffice(dir, {QStringLiteral("extra.rtf")}, QStringLiteral("html"));
    // A failure in the helper does not end this test, so the file is checked before it is read.
    QVERIFY(dir.hasFile(QStringLiteral("extra.html")));

    // LibreOffice writes strike-out as <strike>, which Qt knows as <s>.
    const QString html = QString::fromUtf8(dir.readFile(QStringLiteral("extra.html")))
                             .replace(QStringLiteral("<strike>"), QStringLiteral("<s>"))
                             .replace(QStringLiteral("</strike>"), QStringLiteral("</s>"));
    QTextDocument converted;
    converted.setHtml(html);
    // The text is checked before the formats, because formatOfWord() gives an empty format for a
    // missing word.
    QVERIFY2(converted.toPlainText().contains(QStringLiteral("Plain bold italic under gone red é ü € Ω 電話")),
        qPrintable(converted.toPlainText()));
    QVERIFY(!formatOfWord(converted, QStringLiteral("Plain")).font().bold());
    QVERIFY(formatOfWord(converted, QStringLiteral("bold")).font().bold());
    QVERIFY(formatOfWord(converted, QStringLiteral("italic")).font().italic());
    QVERIFY(formatOfWord(converted, QStringLiteral("under")).font().underline());
    QVERIFY(formatOfWord(converted, QStringLiteral("gone")).font().strikeOut());
    QCOMPARE(formatOfWord(converted, QStringLiteral("red")).foreground().color(), QColor(255, 0, 0));
    // Qt lets the <font size> that LibreOffice adds win over its font-size style.
    QVERIFY2(html.contains(QRegularExpression(QStringLiteral("font-size: 20pt\"[^>]*>big<"))), qPrintable(html));
    // The alignment may carry vertical flags too; the mask leaves only the horizontal part to
    // compare.
    QCOMPARE(converted.find(QStringLiteral("big")).block().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
        Qt::AlignHCenter);
}

void TestRtfWriter::picturesWrittenBack_data()
{
    QTest::addColumn<QByteArray>("blipWord");
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("PNG") << QByteArray("pngblip") << pictureFile("PNG");
    QTest::newRow("JPEG") << QByteArray("jpegblip") << pictureFile("JPEG");
}

void TestRtfWriter::picturesWrittenBack()
{
    QFETCH(QByteArray, blipWord);
    QFETCH(QByteArray, file);
    const QByteArray saved = rtf::save(*reloaded(rtfWithPicture(blipWord, file)));
    // \picw and \pich hold the picture's own size, the goal values its size in the text in twips:
    // 40 by 20 pixels at 15 twips each.
    QVERIFY2(saved.contains(R"({\pict\)" + blipWord + R"(\picw4\pich2\picwgoal600\pichgoal300)"), saved.constData());
    // The hex digits may be broken into lines, so the line ends are removed first, on a copy
    // because replace() changes its object.
    QVERIFY(QByteArray(saved).replace('\n', "").contains(file.toHex()));

    const auto copy = reloaded(saved);
    QCOMPARE(copy->toPlainText(), QStringLiteral(u"Photo: \uFFFC end"));
    const QTextImageFormat image = copy->find(QString(QChar::ObjectReplacementCharacter)).charFormat().toImageFormat();
    QCOMPARE(copy->resource(QTextDocument::ImageResource, QUrl(image.name())).toByteArray(), file);
    QCOMPARE(QSizeF(image.width(), image.height()), QSizeF(40, 20));
    QCOMPARE(rtf::save(*copy), saved);
}

// The document holds only a decoded image here and no bytes of a file, so saving has to encode it.
void TestRtfWriter::imageWithoutFileWrittenAsPng()
{
    const auto document = newDocument();
    // Width and height differ, so that swapping them would show.
    QImage image(3, 5, QImage::Format_RGB32);
    image.fill(Qt::green);
    document->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("pasted")), image);
    QTextCursor cursor(document.get());
    cursor.insertText(QStringLiteral("a"));
    // The name must equal the address of the resource above, through which the image is found. No
    // size is given, so the image's own is used.
    cursor.insertImage(QStringLiteral("pasted"));

    const QByteArray saved = rtf::save(*document);
    // Without a size in the text the goal follows from the pixels: 3 x 15 = 45 and 5 x 15 = 75
    // twips.
    QVERIFY2(saved.contains(R"({\pict\pngblip\picw3\pich5\picwgoal45\pichgoal75)"), saved.constData());
    const auto copy = reloaded(saved);
    const QTextImageFormat format = copy->find(QString(QChar::ObjectReplacementCharacter)).charFormat().toImageFormat();
    const QImage read
        = QImage::fromData(copy->resource(QTextDocument::ImageResource, QUrl(format.name())).toByteArray());
    QCOMPARE(read.size(), QSize(3, 5));
    // PNG keeps colours exactly, so the pixel can be compared without tolerance.
    QCOMPARE(read.pixel(1, 1), qRgb(0, 255, 0));
}

void TestRtfWriter::keepsItsSizeAcrossLoadAndSave_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::newRow("English") << wordPadText(100000, "1252", "0", "Caf\\'e9");
    // The escapes are Greek letters in Windows-1253, matching the code page and charset given
    // before them.
    QTest::newRow("Greek") << wordPadText(100000, "1253", "161", R"(\'c1\'eb\'dd\'ee\'e1\'ed\'e4\'f1\'ef\'f2)");
}

void TestRtfWriter::keepsItsSizeAcrossLoadAndSave()
{
    QFETCH(QByteArray, rtf);
    const QByteArray saved = rtf::save(*reloaded(rtf));
    // Allows ten percent of growth, so 110000 bytes for 100000. The product comes before the
    // division, since 11 / 10 in whole numbers would be 1.
    QVERIFY2(saved.size() <= rtf.size() * 11 / 10, QByteArray::number(saved.size()).constData());
    QVERIFY(!saved.contains("\\u"));
}

// Every hand-written fixture, loaded and saved, opens in LibreOffice with the
// text the program shows (LibreOffice's text export leaves pictures out).
void TestRtfWriter::writtenBackFixturesReadByLibreOffice()
{
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        QSKIP("LibreOffice (soffice) is not installed");

    QList<RtfFixture> fixtures = codePageFixtures() + destinationFixtures();
    // The text stays empty in both picture fixtures, because the expected text below is taken from
    // the loaded document.
    fixtures << RtfFixture{"PNG", rtfWithPicture("pngblip", pictureFile("PNG")), QString()};
    fixtures << RtfFixture{"JPEG", rtfWithPicture("jpegblip", pictureFile("JPEG")), QString()};
    TempWorkDir dir;
    QStringList files;
    QStringList texts;
    for (const RtfFixture &fixture : fixtures) {
        // Numbered by position, so that files, texts and fixtures share one index in the loop at
        // the end.
        files << QStringLiteral("fixture%1.rtf").arg(files.size());
        const auto document = reloaded(fixture.rtf);
        dir.writeFile(files.last(), rtf::save(*document));
        // Takes out the character that stands for a picture, as LibreOffice's export has nothing
        // in its place.
        texts << document->toPlainText().remove(QChar::ObjectReplacementCharacter);
    }
    // Names the text filter and its encoding outright, because libreOfficeText() reads the result
    // as UTF-8. One run converts all files.
    convertWithLibreOffice(dir, files, QStringLiteral("txt:Text (encoded):UTF8"));

    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString converted = QString(files[i]).replace(QStringLiteral(".rtf"), QStringLiteral(".txt"));
        // Names the fixture in the message, since the numbered file name alone would not tell
        // which one failed.
        QVERIFY2(dir.hasFile(converted), fixtures[i].name);
        QCOMPARE(libreOfficeText(dir.readFile(converted)), texts[i]);
    }
}

QTEST_MAIN(TestRtfWriter)
#include "test_rtf_writer.moc"
