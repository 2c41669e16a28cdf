/*
 * Joins two texts into one file name and replaces the characters or whole names that a path would
 * read specially.
 */
#include "core/ExtraTextName.h"

namespace telkaro {
namespace {

constexpr char16_t kSlashLookAlike = u'\u2215';
constexpr char16_t kNulLookAlike = u'\u2400';
constexpr char16_t kOneDotLookAlike = u'\u2024';
constexpr char16_t kTwoDotsLookAlike = u'\u2025';

} // namespace

QString extraTextFileName(const QString &name, const QString &surname)
{
    QString fileName = name + surname;
    // Only the whole name counts here: "a." or "..." passes unchanged.
    if (fileName == QLatin1String("."))
        return QString(kOneDotLookAlike);
    if (fileName == QLatin1String(".."))
        return QString(kTwoDotsLookAlike);
    fileName.replace(u'/', kSlashLookAlike);
    fileName.replace(QChar(u'\0'), kNulLookAlike);
    return fileName;
}

} // namespace telkaro
