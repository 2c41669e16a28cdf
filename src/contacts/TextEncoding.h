#pragma once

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
    // UTF-16 or UTF-32: a line end is more than one byte, so the text is to be
    // converted whole before it is split into lines.
    bool isWide() const;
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

} // namespace telkaro::contacts
