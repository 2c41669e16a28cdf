#pragma once

#include "text/RtfLosses.h"

#include <QByteArray>

class QTextDocument;

namespace telkaro::rtf {

// Replaces the document's content with the bytes of an extra-text file: RTF
// when they begin with "{\rtf", else plain text (UTF-8 when the bytes are
// valid UTF-8, otherwise Windows-1252). The load leaves no undo step behind.
// Returns what of the file the document could not take in.
Losses load(const QByteArray &data, QTextDocument &document);

// The document as a complete RTF file.
QByteArray save(const QTextDocument &document);

} // namespace telkaro::rtf
