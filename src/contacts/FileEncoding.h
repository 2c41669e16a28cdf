#pragma once

#include "contacts/TextEncoding.h"

#include <QByteArrayView>
#include <QString>
#include <optional>

namespace telkaro::contacts {

// How a whole file is to be read, and what to tell the user about it.
struct FileEncoding
{
    TextEncoding encoding;
    qsizetype byteOrderMark = 0; // bytes to skip at the start
    QString note; // empty unless an encoding had to be guessed or assumed
};

// The encoding of a file: the one `requested` names when given (nothing
// when no converter knows it), else byteOrderEncoding(), else
// guessedEncoding() of the whole file.
std::optional<FileEncoding> fileEncoding(QByteArrayView content, const QString &requested = {});

// UTF-8, UTF-16 or UTF-32 as a byte-order mark at the start says, or UTF-16
// without one when the first characters are ASCII letters with a zero byte
// beside each (Windows programs write vCards so); else nothing.
std::optional<FileEncoding> byteOrderEncoding(QByteArrayView content);

// UTF-8 when `sample` is valid UTF-8; else the guess of ICU's charset
// detector when it is confident of it, named with its confidence in the
// note; else Windows-1252 (said in the note).
FileEncoding guessedEncoding(QByteArrayView sample);

} // namespace telkaro::contacts
