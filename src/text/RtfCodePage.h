#pragma once

#include <QByteArrayView>
#include <QString>

namespace telkaro::rtf {

// The 8-bit code pages an RTF file may name for its \'hh bytes. Windows-1250
// and 1251 are known besides 1252; any other code page reads as 1252.
constexpr int kWesternCodePage = 1252;

QChar decodeByte(int codePage, unsigned char byte);
QString decode(int codePage, QByteArrayView bytes);

// The code page of a font's \fcharset; charsets without one of their own
// follow the document's \ansicpg.
int codePageForCharset(int charset, int documentCodePage);

} // namespace telkaro::rtf
