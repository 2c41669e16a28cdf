#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringConverter>
#include <optional>

namespace telkaro::contacts {

// A character encoding that imported files come in: Qt's own (UTF-8,
// UTF-16, Latin-1), Windows-1252 through the platform's table, and every
// other one that ICU's converters know (Shift_JIS, KOI8-R, ISO-8859-*, ...).
class TextEncoding
{
public:
    static TextEncoding utf8();
    static TextEncoding windows1252();
    // Nothing when no converter knows the name.
    static std::optional<TextEncoding> named(const QString &name);

    const QString &name() const { return m_name; }
    // Bytes that are not valid in the encoding become U+FFFD; `invalid` is
    // set when there were any.
    QString decode(QByteArrayView bytes, bool *invalid = nullptr) const;

private:
    enum class Kind { Qt, Windows1252, Icu };
    TextEncoding(Kind kind, const QString &name, QStringConverter::Encoding qt = QStringConverter::Utf8);

    Kind m_kind;
    QString m_name;
    QStringConverter::Encoding m_qt;
};

// How a whole file is to be read, and what to tell the user about it.
struct FileEncoding
{
    TextEncoding encoding;
    qsizetype byteOrderMark = 0; // bytes to skip at the start
    QString note; // empty unless an encoding had to be assumed
};

// The encoding of a file: the one `requested` names when given (nothing
// when no converter knows it), else its byte-order mark (UTF-8, UTF-16),
// else UTF-8 when the bytes are valid UTF-8, else Windows-1252.
std::optional<FileEncoding> fileEncoding(QByteArrayView content, const QString &requested = {});

} // namespace telkaro::contacts
