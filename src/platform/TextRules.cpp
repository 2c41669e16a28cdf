/*
 * Folds, trims and compares text by character code alone, whatever the locale: a letter outside
 * A-Z and a-z passes unchanged, so "ä" and "Ä" stay different. The functions that change
 * characters work on a copy of the caller's text.
 */
#include "platform/TextRules.h"

namespace telkaro::text {
namespace {

QChar foldUp(QChar c) { return (c >= u'a' && c <= u'z') ? QChar(c.unicode() - 32) : c; }

} // namespace

QString upperAZ(QString text)
{
    for (QChar &c : text)
        c = foldUp(c);
    return text;
}

QString lowerAZ(QString text)
{
    for (QChar &c : text) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    }
    return text;
}

QString controlsAsBlanks(QString text)
{
    for (QChar &c : text) {
        if (c.unicode() < 32)
            c = QLatin1Char(' ');
    }
    return text;
}

QString trimBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    // Stopping at begin lets a text of blanks only end as an empty one.
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

bool equalsFolded(QStringView a, QStringView b)
{
    // Folding maps one character to one, so texts of different length cannot match.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (foldUp(a[i]) != foldUp(b[i]))
            return false;
    }
    return true;
}

} // namespace telkaro::text
