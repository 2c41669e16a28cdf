#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace telkaro::contacts {

// Appends the UTF-8 form of Windows-1252 bytes, a byte at a time through a
// table, so that exporting a million records costs no text conversions.
void appendUtf8(QByteArray &out, QByteArrayView cp1252Bytes);

} // namespace telkaro::contacts
