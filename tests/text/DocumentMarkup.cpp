/*
 * Turns a QTextDocument into one comparable string by walking its blocks and, inside each, its
 * text fragments. Each fragment's format becomes an attribute list, and neighbouring fragments
 * with the same list are joined into one run. Attributes are measured against the document's
 * default font, so that font has to be set before the markup is taken.
 */
#include "DocumentMarkup.h"

#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>

namespace telkaro::testing {
namespace {

QString alignmentPrefix(Qt::Alignment alignment)
{
    // Masking drops the vertical bits and AlignAbsolute, so right-aligned text matches whether or
    // not it is marked absolute. Left and unset alignment both fall to the empty prefix.
    switch (alignment & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute) {
    case Qt::AlignHCenter:
        return QStringLiteral("center:");
    case Qt::AlignRight:
        return QStringLiteral("right:");
    case Qt::AlignJustify:
        return QStringLiteral("justify:");
    default:
        return QString();
    }
}

QString attributes(const QTextCharFormat &format, const QTextDocument &document)
{
    // resolve fills in what the format leaves unset from the default font, so a size that was
    // never set is not reported as a difference.
    const QFont font = format.font().resolve(document.defaultFont());
    QStringList list;
    if (font.bold())
        list << QStringLiteral("b");
    if (font.italic())
        list << QStringLiteral("i");
    if (font.underline())
        list << QStringLiteral("u");
    if (font.strikeOut())
        list << QStringLiteral("s");
    if (font.pointSizeF() != document.defaultFont().pointSizeF())
        list << QString::number(font.pointSizeF()) + QStringLiteral("pt");
    // A foreground without a brush means no colour was set, which differs from text explicitly set
    // to black.
    if (format.foreground().style() != Qt::NoBrush)
        list << format.foreground().color().name();
    return list.join(u',');
}

QString visibleText(QString text)
{
    return text.replace(u'\t', QStringLiteral("<tab>")).replace(QChar::LineSeparator, QStringLiteral("<br>"));
}

QString run(const QString &attrs, const QString &text)
{
    return attrs.isEmpty() ? visibleText(text) : u'[' + attrs + u'|' + visibleText(text) + u']';
}

QString blockMarkup(const QTextBlock &block, const QTextDocument &document)
{
    QString markup = alignmentPrefix(block.blockFormat().alignment());
    // A block's length counts its paragraph separator, so 1 means an empty paragraph. It has no
    // fragments to ask, so the format comes from the block itself.
    if (block.length() == 1)
        return markup + run(attributes(block.charFormat(), document), QString());
    // Adjacent fragments that look alike are one run, whatever hidden properties split them.
    QString attrs;
    QString text;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QString next = attributes(it.fragment().charFormat(), document);
        // The pending run is written only when the look changes: bold "ab", bold "cd" and plain
        // "e" give "[b|abcd]e".
        if (next != attrs && !text.isEmpty()) {
            markup += run(attrs, text);
            text.clear();
        }
        attrs = next;
        text += it.fragment().text();
    }
    // The loop writes a run when the next one starts, so the last run is still pending here.
    return markup + run(attrs, text);
}

} // namespace

QString documentMarkup(const QTextDocument &document)
{
    QStringList blocks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        blocks << blockMarkup(block, document);
    return blocks.join(u'\n');
}

void useTestDefaultFont(QTextDocument &document) { document.setDefaultFont(QFont(QStringLiteral("TestDefault"), 12)); }

} // namespace telkaro::testing
