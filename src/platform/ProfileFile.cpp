#include "platform/ProfileFile.h"

#include "platform/IoStatus.h"
#include "platform/SafeSave.h"

namespace telkaro {

ProfileFile::ProfileFile(QString path)
    : m_path(std::move(path))
{}

ProfileText ProfileFile::read() const
{
    QByteArray content;
    if (files::readAll(m_path, content) != 0)
        return ProfileText();
    return ProfileText(std::move(content));
}

bool ProfileFile::writeString(const QString &section, const QString &key, const QString &value) const
{
    QByteArray content;
    // A file that is there but cannot be read must not be replaced by the one key.
    if (const int code = files::readAll(m_path, content); code != 0 && code != io::code::FileNotFound)
        return false;
    ProfileText text(std::move(content));
    text.setValue(section, key, value);
    return files::saveAtomically(m_path, text.content()) == 0;
}

} // namespace telkaro
