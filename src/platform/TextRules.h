#pragma once

#include <QString>

// The program's own text rules: only the letters a-z fold, and "blank" means
// any character with a code of 32 or less.
namespace telkaro::text {

constexpr int kNameCapacity = 50; // every file-name text the program builds

inline bool isBlank(QChar c) { return c.unicode() <= 32; }

QString upperAZ(QString text);
QString lowerAZ(QString text);
QString trimBlanks(const QString &text);
// Control characters (codes below 32) as blanks, for a value shown on one line.
QString controlsAsBlanks(QString text);
inline QString cut(const QString &text, int capacity) { return text.left(capacity); }

// a-z fold only; used for file names and patterns
bool equalsFolded(QStringView a, QStringView b);

} // namespace telkaro::text
