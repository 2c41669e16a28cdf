#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace telkaro {

// The text of a profile file: "[section]" lines and "key=value" lines, CR LF
// (or LF) endings. Section and key names ignore the letter case of a-z; blanks
// around names and values and quotes around a value are dropped; a line that
// starts with ";" is a comment. The text is scanned where it lies, without a
// copy per line, so a file costs its own size and a scan is linear in it.
class ProfileText
{
public:
    explicit ProfileText(QByteArray content = {});

    // The value of the first `key` in the first `section`, or `fallback`.
    QString value(const QString &section, const QString &key, const QString &fallback) const;
    // Sets the key, changing only its own line: a missing key joins the end of
    // its section's entries, a missing section is appended. Every other byte
    // stays; a line end is added before the new line where the one before it
    // has none.
    void setValue(const QString &section, const QString &key, const QString &value);

    const QByteArray &content() const { return m_content; }

private:
    struct Location
    {
        bool sectionFound = false;
        qsizetype keyBegin = -1; // the key's line, without its line end
        qsizetype keyEnd = -1;
        qsizetype sectionEnd = -1; // just after the section's last entry and its line end
    };
    Location locate(QByteArrayView section, QByteArrayView key) const;
    void insert(qsizetype at, QByteArrayView lines);

    QByteArray m_content;
};

} // namespace telkaro
