#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace telkaro::cp1252 {

// Windows-1252 as Windows itself maps it: the five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the C1 controls of the
// same value, so every byte 0-255 survives a round trip through text.
QChar decodeByte(unsigned char byte);
QString decode(QByteArrayView bytes);

// A character that Windows-1252 cannot hold becomes '?', one per character
// (a surrogate pair is one character).
QByteArray encode(QStringView text);

// True when every character of the text has a Windows-1252 byte.
bool canEncode(QStringView text);

} // namespace telkaro::cp1252
