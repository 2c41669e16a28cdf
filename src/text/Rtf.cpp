/*
 * Picks the RTF reader or plain text by the first bytes of the data, but saves through RtfWriter
 * alone, so a plain-text file that is loaded and saved comes back as RTF.
 */
#include "text/Rtf.h"

#include "platform/Cp1252.h"
#include "text/RtfReader.h"
#include "text/RtfWriter.h"

#include <QStringDecoder>
#include <QTextDocument>

namespace telkaro::rtf {
namespace {

QString decodePlainText(const QByteArray &data)
{
    // Stateless, so that a sequence cut off at the end counts as an error.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(data);
    return utf8.hasError() ? cp1252::decode(data) : text;
}

} // namespace

Losses load(const QByteArray &data, QTextDocument &document)
{
    const bool undoRedo = document.isUndoRedoEnabled();
    // Switching undo off also empties the document's undo stack.
    document.setUndoRedoEnabled(false);
    Losses losses;
    if (data.startsWith("{\\rtf")) {
        losses = RtfReader(data, document).read();
    } else {
        QString text = decodePlainText(data);
        // The pair goes first: with "\r" replaced before it, each "\r\n" would end as two line
        // breaks.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        document.setPlainText(text);
    }
    document.setUndoRedoEnabled(undoRedo);
    return losses;
}

QByteArray save(const QTextDocument &document) { return RtfWriter(document).write(); }

} // namespace telkaro::rtf
