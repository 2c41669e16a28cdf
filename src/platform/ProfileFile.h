#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace telkaro {

// A profile file: "[section]" lines and "key=value" lines, CR LF endings.
// Section and key names ignore letter case; a write of one key keeps every
// other byte of the file as it was.
class ProfileFile
{
public:
    explicit ProfileFile(QString path);

    QString readString(const QString &section, const QString &key, const QString &fallback) const;
    // False when the file cannot be written; the file is then unchanged.
    bool writeString(const QString &section, const QString &key, const QString &value) const;

private:
    struct Line
    {
        QByteArray content; // without its line ending
        QByteArray ending;
    };
    struct Location
    {
        qsizetype section = -1; // index of the section's header line
        qsizetype key = -1; // index of the key's line
        qsizetype end = -1; // index after the section's last entry
    };

    QList<Line> readLines() const;
    static Location locate(const QList<Line> &lines, const QString &section, const QString &key);

    QString m_path;
};

} // namespace telkaro
