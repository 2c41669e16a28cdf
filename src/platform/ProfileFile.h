#pragma once

#include "platform/ProfileText.h"

#include <QString>

namespace telkaro {

// A profile file on disk (its format: ProfileText). Each call reads the file
// afresh; a missing or unreadable file reads as empty.
class ProfileFile
{
public:
    explicit ProfileFile(QString path);

    // The whole file, read once for every value asked of it.
    ProfileText read() const;
    // False when the file cannot be written; the file is then unchanged.
    bool writeString(const QString &section, const QString &key, const QString &value) const;

private:
    QString m_path;
};

} // namespace telkaro
