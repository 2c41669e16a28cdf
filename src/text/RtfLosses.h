#pragma once

#include <QFlags>

namespace telkaro::rtf {

// What an RTF file held that a document cannot: written back, the file loses it.
enum class Loss {
    Pictures = 0x01, // other than PNG and JPEG, or damaged
    Objects = 0x02,
    Fields = 0x04, // their results stay as text
    Tables = 0x08, // their cells stay as text
    Footnotes = 0x10,
    HeadersFooters = 0x20,
    Comments = 0x40,
    UnknownCodePage = 0x80, // its text reads garbled
};
Q_DECLARE_FLAGS(Losses, Loss)

} // namespace telkaro::rtf

Q_DECLARE_OPERATORS_FOR_FLAGS(telkaro::rtf::Losses)
